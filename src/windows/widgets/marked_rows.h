#pragma once
// Rows of lists and trees, and labels showing a name, tall enough for the marks over capital
// letters ("Ömer", "Ágnes"): the style makes a row or label as high as its font's ascent and
// descent, which the accents of capitals pass in many fonts, and each is drawn clipped to its
// height (a framed label to the inside of its frame), so the marks were cut off. The rows and
// labels made here are centred on the text as before, with room above it for the highest
// mark, measured for the font they are drawn in now: a font the user chooses later (a larger
// desktop font) gets rows and labels as high as its own marks reach.

#include <QFont>
#include <QLabel>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace velmorak {

// The height a row needs for text of `font` with its marks over capitals.
int marked_row_height(const QFont& font);

// A delegate whose rows are at least marked_row_height of the font they are drawn in; a view
// that paints its cells itself derives its delegate from this one.
class MarkedRowsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The last font measured and its height: the option carries the view's font, the same
    // for every row, so the height is measured once a font rather than once a row.
    mutable QFont font_;
    mutable int height_ = -1;
};

// A label for a name the program shows (a database, a table, a place), at least
// marked_row_height of its font high inside its frame.
class MarkedLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// The view's rows are made at least marked_row_height of their font (a MarkedRowsDelegate
// of the view's own, replacing the default one).
void fit_rows_to_marks(QAbstractItemView& view);

}  // namespace velmorak
