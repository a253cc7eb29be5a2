#pragma once
// Boxes wide enough for the longest text they are meant to show, in the font they are drawn
// in now: a box laid out at a fixed width in pixels, or squeezed by its row, shows at a large
// desktop font only the end of its text (the Year box held "ʼ000" for 2000, its 2 cut by the
// edge). The width is measured again whenever the box's font changes, so a font the user
// chooses while the window is open is shown whole too.

#include <QString>

class QLineEdit;

namespace velmorak {

// Keeps `box` at least as wide as it takes to show `widest` whole, and lets it grow to that
// width where the maximum width it has now is less.
void keep_width_for_text(QLineEdit& box, const QString& widest);

}  // namespace velmorak
