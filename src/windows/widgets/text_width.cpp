#include "windows/widgets/text_width.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStringList>
#include <QTreeView>

#include <algorithm>
#include <climits>

namespace velmorak {

namespace {

// The room a line box keeps beside its text on each side: the margin it draws inside its
// frame, and a pixel more for the cursor after the last letter.
constexpr int kLineBoxTextMargin = 2;
constexpr int kCursorWidth = 1;

// Applies a rule to its widget now and again whenever the widget's font changes.
class OnFontChange : public QObject {
public:
    OnFontChange(QWidget& widget, std::function<void()> apply) : QObject(&widget), widget_(widget), apply_(std::move(apply)) {
        widget.installEventFilter(this);
        apply_();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_ && event->type() == QEvent::FontChange) apply_();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& widget_;
    std::function<void()> apply_;
};

// The caption of `control` over lines within half its screen's width, at its font now (its
// text as it is where no screen is known).
QString caption_within_screen(const QWidget& control, const QString& caption, const QString& shown_now) {
    QScreen* screen = control.screen() != nullptr ? control.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return shown_now;
    const QFontMetrics metrics = control.fontMetrics();
    const std::vector<QString> lines =
        caption_lines(caption, screen->availableGeometry().width() / 2,
                      [&](const QString& line) { return metrics.size(Qt::TextShowMnemonic, line).width(); });
    return QStringList(lines.begin(), lines.end()).join('\n');
}

// A command, check box or label whose caption is kept within the screen.
template <class Control>
void keep_within_screen(Control& control) {
    new OnFontChange(control, [&control, caption = control.text()] {
        const QString shown = caption_within_screen(control, caption, control.text());
        if (control.text() != shown) control.setText(shown);
    });
}

}  // namespace

void keep_width_for_text(QLineEdit& box, const QString& widest) {
    const int designed_maximum = box.maximumWidth();
    new OnFontChange(box, [&box, widest, designed_maximum] {
        const int frame = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box);
        const QMargins text = box.textMargins();
        const QMargins contents = box.contentsMargins();
        const int width = box.fontMetrics().horizontalAdvance(widest) + 2 * (frame + kLineBoxTextMargin) +
                          kCursorWidth + text.left() + text.right() + contents.left() + contents.right();
        box.setMinimumWidth(width);
        box.setMaximumWidth(std::max(designed_maximum, width));
    });
}

void keep_width_for_names(QAbstractItemView& view, const QString& typical) {
    view.setTextElideMode(Qt::ElideNone);
    auto* tree = qobject_cast<QTreeView*>(&view);
    if (tree != nullptr) {
        tree->header()->setStretchLastSection(false);
        tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    }
    new OnFontChange(view, [&view, tree, typical] {
        const QStyle* style = view.style();
        // The room a row keeps beside its text: the focus frame's margin on each side.
        const int row = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
        int in_tree = 0;
        if (tree != nullptr)
            in_tree = 2 * tree->indentation() + style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view) +
                      2 * kLineBoxTextMargin;
        view.setMinimumWidth(view.fontMetrics().horizontalAdvance(typical) + row + in_tree + 2 * view.frameWidth() +
                             style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view));
    });
}

void keep_column_widths(QTreeView& view, std::vector<int> characters) {
    new OnFontChange(view, [&view, characters] {
        const int character = view.fontMetrics().averageCharWidth();
        for (std::size_t column = 0; column < characters.size(); ++column)
            view.setColumnWidth(static_cast<int>(column), characters[column] * character);
    });
}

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

void keep_caption_within_screen(QAbstractButton& button) { keep_within_screen(button); }

void keep_caption_within_screen(QLabel& label) { keep_within_screen(label); }

}  // namespace velmorak
