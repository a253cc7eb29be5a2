#pragma once
// The harmonics pages: 25 small wheels, the harmonics 1 to 25 of the displayed chart
// in a grid of five by five, each with its zodiac ring and the body glyphs at the
// longitudes multiplied by the harmonic's number.

#include "display/chart_page_context.h"

namespace velmorak {

// Where the wheel of harmonic k (1..25) stands on a page of working width w whose
// grid begins at (left, top).
struct HarmonicWheel {
    float cx;
    float cy;
    float radius;
};
HarmonicWheel harmonic_wheel(int k, float left, float top, float width);


void display_geo_harmonics(ChartPageContext& page);
void display_helio_harmonics(ChartPageContext& page);
void display_lemni_harmonics(ChartPageContext& page);

}  // namespace velmorak
