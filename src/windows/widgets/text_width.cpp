#include "windows/widgets/text_width.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>

namespace velmorak {

namespace {

// The room a line box keeps beside its text on each side: the margin it draws inside its
// frame, and a pixel more for the cursor after the last letter.
constexpr int kLineBoxTextMargin = 2;
constexpr int kCursorWidth = 1;

// Sizes its box again as the box's font changes.
class TextWidth : public QObject {
public:
    TextWidth(QLineEdit& box, QString widest)
        : QObject(&box), box_(box), widest_(std::move(widest)), designed_maximum_(box.maximumWidth()) {
        box.installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && event->type() == QEvent::FontChange) apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply() {
        const int frame = box_.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box_);
        const QMargins text = box_.textMargins();
        const QMargins contents = box_.contentsMargins();
        const int width = box_.fontMetrics().horizontalAdvance(widest_) + 2 * (frame + kLineBoxTextMargin) +
                          kCursorWidth + text.left() + text.right() + contents.left() + contents.right();
        box_.setMinimumWidth(width);
        box_.setMaximumWidth(std::max(designed_maximum_, width));
    }

    QLineEdit& box_;
    QString widest_;
    int designed_maximum_;
};

}  // namespace

void keep_width_for_text(QLineEdit& box, const QString& widest) { new TextWidth(box, widest); }

}  // namespace velmorak
