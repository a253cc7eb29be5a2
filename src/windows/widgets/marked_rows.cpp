#include "windows/widgets/marked_rows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

#include <algorithm>

namespace velmorak {

namespace {

// Capitals with the highest marks of the Latin letters the event and place names use.
const QString kMarkedCapitals = QStringLiteral("ÁÂÅÉÊÍÎÓÔÖÚÛÜŠŽ");

// The most row sizes a delegate keeps: past them it forgets those it kept and keeps anew, so
// that a list of many names costs no more memory and the names shown lately are kept.
constexpr qsizetype kKeptSizes = 4096;

}  // namespace

int marked_row_height(const QFont& font) {
    const QFontMetrics metrics(font);
    // How far the marks reach above the font's ascent; the text is centred in its row, so
    // the row grows by that twice (and a pixel for the rounding of the centre).
    const int over = std::max(0, -metrics.boundingRect(kMarkedCapitals).top() - metrics.ascent());
    return metrics.height() + 2 * over + (over > 0 ? 1 : 0);
}

QSize MarkedRowsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    if (height_ < 0 || option.font != font_ || style != style_) {
        font_ = option.font;
        style_ = style;
        height_ = marked_row_height(font_);
        sizes_.clear();
    }
    QSize size;
    if (const QVariant given = index.data(Qt::SizeHintRole); given.isValid()) {
        size = given.toSize();
    } else {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // The size of a row whose text is laid over lines depends on the row's width, and that
        // of a row in a font of its own on that font: those are measured each time.
        const bool kept = !(item.features & QStyleOptionViewItem::WrapText) && item.font == option.font;
        const Shown shown{item.text, item.features.toInt(), item.decorationSize,
                          static_cast<int>(item.decorationPosition), item.displayAlignment.toInt()};
        const auto known = kept ? sizes_.constFind(shown) : sizes_.cend();
        if (known != sizes_.cend()) {
            size = *known;
        } else {
            size = style->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), option.widget);
            if (kept) {
                if (sizes_.size() >= kKeptSizes) sizes_.clear();
                sizes_.insert(shown, size);
            }
        }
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
