#pragma once
// Rows of lists and trees tall enough for the marks over capital letters ("Ömer", "Ágnes"):
// the style makes a row as high as its font's ascent and descent, which the accents of
// capitals pass in many fonts, and each row is drawn clipped to its height, so the marks
// were cut off. The rows made here are centred on the text as before, with room above it
// for the highest mark.

class QAbstractItemView;
class QFont;

namespace velmorak {

// The height a row needs for text of `font` with its marks over capitals.
int marked_row_height(const QFont& font);

// The view's rows are made at least marked_row_height of their font (a delegate of the view's
// own, replacing the default one).
void fit_rows_to_marks(QAbstractItemView& view);

}  // namespace velmorak
