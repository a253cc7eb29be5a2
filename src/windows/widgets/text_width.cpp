#include "windows/widgets/text_width.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStringList>

#include <algorithm>
#include <climits>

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

// Lays its control's caption over lines as the control's font changes.
class CaptionWithinScreen : public QObject {
public:
    CaptionWithinScreen(QWidget& control, QString caption, std::function<void(const QString&)> show)
        : QObject(&control), control_(control), caption_(std::move(caption)), show_(std::move(show)) {
        control.installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &control_ && event->type() == QEvent::FontChange) apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply() {
        QScreen* screen = control_.screen() != nullptr ? control_.screen() : QGuiApplication::primaryScreen();
        if (screen == nullptr) return;
        const QFontMetrics metrics = control_.fontMetrics();
        const std::vector<QString> lines =
            caption_lines(caption_, screen->availableGeometry().width() / 2,
                          [&](const QString& line) { return metrics.size(Qt::TextShowMnemonic, line).width(); });
        show_(QStringList(lines.begin(), lines.end()).join('\n'));
    }

    QWidget& control_;
    QString caption_;
    std::function<void(const QString&)> show_;
};

}  // namespace

void keep_width_for_text(QLineEdit& box, const QString& widest) { new TextWidth(box, widest); }

std::vector<QString> caption_lines(const QString& caption, int room, const std::function<int(const QString&)>& width) {
    if (width(caption) <= room) return {caption};
    // Laid anew, a caption's own line breaks give way to the room's.
    const QStringList words = caption.simplified().split(' ', Qt::SkipEmptyParts);
    const std::size_t n = static_cast<std::size_t>(words.size());
    if (n <= 1) return {caption};
    const auto line = [&](std::size_t from, std::size_t to) {
        return QStringList(words.mid(static_cast<qsizetype>(from), static_cast<qsizetype>(to - from))).join(' ');
    };
    // widest[k][i]: the narrowest widest line the first i words can be laid in over k lines;
    // begins[k][i]: where the last of those lines begins.
    std::vector<std::vector<int>> widest(n + 1, std::vector<int>(n + 1, INT_MAX));
    std::vector<std::vector<std::size_t>> begins(n + 1, std::vector<std::size_t>(n + 1, 0));
    widest[0][0] = 0;
    for (std::size_t k = 1; k <= n; ++k) {
        for (std::size_t i = k; i <= n; ++i) {
            for (std::size_t from = k - 1; from < i; ++from) {
                if (widest[k - 1][from] == INT_MAX) continue;
                const int here = std::max(widest[k - 1][from], width(line(from, i)));
                if (here < widest[k][i]) {
                    widest[k][i] = here;
                    begins[k][i] = from;
                }
            }
        }
        // The fewest lines that keep within the room; where a word alone is wider than the
        // room, no count of lines does, and each word has a line of its own.
        if (widest[k][n] > room && k < n) continue;
        std::vector<QString> lines(k);
        for (std::size_t i = n, j = k; j > 0; --j) {
            lines[j - 1] = line(begins[j][i], i);
            i = begins[j][i];
        }
        return lines;
    }
    return {caption};
}

void keep_caption_within_screen(QAbstractButton& button) {
    new CaptionWithinScreen(button, button.text(), [&button](const QString& shown) {
        if (button.text() != shown) button.setText(shown);
    });
}

void keep_caption_within_screen(QLabel& label) {
    new CaptionWithinScreen(label, label.text(), [&label](const QString& shown) {
        if (label.text() != shown) label.setText(shown);
    });
}

}  // namespace velmorak
