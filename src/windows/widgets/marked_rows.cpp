#include "windows/widgets/marked_rows.h"

#include <QAbstractItemView>
#include <QFontMetrics>

#include <algorithm>

namespace velmorak {

namespace {

// Capitals with the highest marks of the Latin letters the event and place names use.
const QString kMarkedCapitals = QStringLiteral("ÁÂÅÉÊÍÎÓÔÖÚÛÜŠŽ");

}  // namespace

int marked_row_height(const QFont& font) {
    const QFontMetrics metrics(font);
    // How far the marks reach above the font's ascent; the text is centred in its row, so
    // the row grows by that twice (and a pixel for the rounding of the centre).
    const int over = std::max(0, -metrics.boundingRect(kMarkedCapitals).top() - metrics.ascent());
    return metrics.height() + 2 * over + (over > 0 ? 1 : 0);
}

QSize MarkedRowsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (height_ < 0 || option.font != font_) {
        font_ = option.font;
        height_ = marked_row_height(font_);
    }
    size.setHeight(std::max(size.height(), height_));
    return size;
}

namespace {

QSize with_room_for_marks(QSize size, const QLabel& label) {
    const int around = 2 * label.frameWidth() + 2 * label.margin();
    size.setHeight(std::max(size.height(), marked_row_height(label.font()) + around));
    return size;
}

}  // namespace

QSize MarkedLabel::sizeHint() const { return with_room_for_marks(QLabel::sizeHint(), *this); }

QSize MarkedLabel::minimumSizeHint() const { return with_room_for_marks(QLabel::minimumSizeHint(), *this); }

void fit_rows_to_marks(QAbstractItemView& view) { view.setItemDelegate(new MarkedRowsDelegate(&view)); }

}  // namespace velmorak
