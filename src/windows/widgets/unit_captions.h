#pragma once
// Unit captions over rows of entry boxes ("Degs", "Mins", "Secs" over the boxes of a
// latitude, "Hour", "Mins" over a clock time): each word is a label of its own in the
// grid column of the box it names, centred over it, so it stays over that box
// whatever widths the grid gives its columns. A caption is shown only while its box
// is: when a window switches a seconds box off, its "Secs" goes with it.

#include <QString>

#include <vector>

class QGridLayout;
class QLabel;
class QWidget;

namespace velmorak {

// A word and the box it stands over; the box must already be in the grid.
struct UnitCaption {
    QString text;
    QWidget* box = nullptr;
};

// Set on every caption label, so that it can be told from other labels.
inline constexpr const char* kUnitCaptionProperty = "unit_caption";

// Puts one label per caption into row of grid, each in its box's column. The label's
// buddy is its box. Returns the labels in the order given.
std::vector<QLabel*> add_unit_captions(QGridLayout& grid, int row, const std::vector<UnitCaption>& captions);

}  // namespace velmorak
