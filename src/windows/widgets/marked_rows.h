#pragma once
// Rows of lists and trees, and labels showing a name, tall enough for the marks over capital
// letters ("Ömer", "Ágnes"): the style makes a row or label as high as its font's ascent and
// descent, which the accents of capitals pass in many fonts, and each is drawn clipped to its
// height (a framed label to the inside of its frame), so the marks were cut off. The rows and
// labels made here are centred on the text as before, with room above it for the highest
// mark, measured for the font they are drawn in now: a font the user chooses later (a larger
// desktop font) gets rows and labels as high as its own marks reach.

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QSize>
#include <QString>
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
    // What decides the size the style gives a row, besides the font and the style.
    struct Shown {
        QString text;
        unsigned features = 0;
        QSize decoration;
        int decoration_position = 0;
        unsigned alignment = 0;
        bool operator==(const Shown&) const = default;
        friend size_t qHash(const Shown& shown, size_t seed = 0) {
            return qHashMulti(seed, shown.text, shown.features, shown.decoration.width(), shown.decoration.height(),
                              shown.decoration_position, shown.alignment);
        }
    };

    // The last font and style measured, the height of the font's marks and the sizes the style
    // gave the rows measured in them: the option carries the view's font, the same for every
    // row, so the height is measured once a font rather than once a row; and a view asks the
    // size of a row again each time it lays its rows out, which laid out each name's text
    // anew (a folder tree, at every change the file system reported).
    mutable QFont font_;
    mutable const QStyle* style_ = nullptr;
    mutable int height_ = -1;
    mutable QHash<Shown, QSize> sizes_;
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
