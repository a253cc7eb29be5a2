#pragma once
// A page that shows every glyph of the chart glyph font with its code and name,
// every line style and width, circles, sectors and glyphs turned round a wheel:
// for checking the fonts and the output devices by eye.

#include "display/canvas.h"

namespace velmorak {

// Prepares the drawing area of the current device and draws the page.
void display_test_page(Canvas& canvas);

}  // namespace velmorak
