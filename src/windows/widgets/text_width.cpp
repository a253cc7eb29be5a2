#include "windows/widgets/text_width.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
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

// A tree's first column as wide as the widest name it has shown at its font, each row measured
// as the tree's own delegate sizes it, beside the indentation of its level. The header fitting
// the column to its contents measured every loaded row again at each change the model
// reported (a folder's row added, sorted, its details read), so a program writing beside the
// folder shown kept an open window busy; here a change measures the rows it brings, and only
// a new font all of them.
class NameColumn : public QObject {
public:
    explicit NameColumn(QTreeView& tree) : QObject(&tree), tree_(tree) {
        tree.header()->setStretchLastSection(false);
        tree.header()->setSectionResizeMode(0, QHeaderView::Fixed);
        const QAbstractItemModel* model = tree.model();
        if (model == nullptr) return;
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex& parent, int first, int last) { widen(parent, first, last, false); });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& top_left, const QModelIndex& bottom_right, const QList<int>& roles) {
                    if (top_left.column() > 0 || !changes_width(roles)) return;
                    widen(top_left.parent(), top_left.row(), bottom_right.row(), false);
                });
        connect(model, &QAbstractItemModel::modelReset, this, &NameColumn::fit_all);
        // A folder expanded shows its rows, and those of the folders in it left expanded.
        connect(&tree, &QTreeView::expanded, this, [this](const QModelIndex& folder) {
            if (const QAbstractItemModel* rows = tree_.model(); rows != nullptr)
                widen(folder, 0, rows->rowCount(folder) - 1, true);
        });
    }

    // The column as wide as the widest name shown now, narrower too (at a new font).
    void fit_all() {
        const QAbstractItemModel* model = tree_.model();
        if (model == nullptr) return;
        QStyleOptionViewItem option = row_options(tree_);
        set_width(widest(tree_.rootIndex(), 0, model->rowCount(tree_.rootIndex()) - 1, 0, true, option), true);
    }

private:
    static bool changes_width(const QList<int>& roles) {
        if (roles.isEmpty()) return true;
        for (const int role : {Qt::DisplayRole, Qt::DecorationRole, Qt::FontRole, Qt::SizeHintRole})
            if (roles.contains(role)) return true;
        return false;
    }

    // The column widened to rows `first` to `last` of `parent` where the tree shows them, and
    // with `deeper` to the rows of the folders among them left expanded.
    void widen(const QModelIndex& parent, int first, int last, bool deeper) {
        const int level = level_of_rows(parent);
        if (level < 0 || first > last) return;
        QStyleOptionViewItem option = row_options(tree_);
        set_width(widest(parent, first, last, level, deeper, option), false);
    }

    // The level of the rows of `parent` in the tree (0 for its root's), or -1 where the tree
    // does not show them: in a folder not expanded, or outside its root.
    int level_of_rows(const QModelIndex& parent) const {
        int level = 0;
        for (QModelIndex folder = parent; folder != tree_.rootIndex(); folder = folder.parent()) {
            if (!folder.isValid() || !tree_.isExpanded(folder)) return -1;
            ++level;
        }
        return level;
    }

    int widest(const QModelIndex& parent, int first, int last, int level, bool deeper,
               QStyleOptionViewItem& option) const {
        const QAbstractItemModel* model = tree_.model();
        const int indentation = (level + (tree_.rootIsDecorated() ? 1 : 0)) * tree_.indentation();
        int most = 0;
        for (int row = first; row <= last; ++row) {
            if (tree_.isRowHidden(row, parent)) continue;
            const QModelIndex index = model->index(row, 0, parent);
            most = std::max(most, indentation + tree_.itemDelegateForIndex(index)->sizeHint(option, index).width());
            if (deeper && tree_.isExpanded(index))
                most = std::max(most, widest(index, 0, model->rowCount(index) - 1, level + 1, true, option));
        }
        return most;
    }

    void set_width(int width, bool narrower) {
        QHeaderView* header = tree_.header();
        width = std::max(width, header->minimumSectionSize());
        if (width > header->sectionSize(0) || (narrower && width != header->sectionSize(0)))
            header->resizeSection(0, width);
    }

    QTreeView& tree_;
};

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
    NameColumn* column = tree != nullptr ? new NameColumn(*tree) : nullptr;
    new OnFontChange(view, [&view, tree, column, typical] {
        const QStyle* style = view.style();
        // The room a row keeps beside its text: the focus frame's margin on each side.
        const int row = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
        int in_tree = 0;
        if (tree != nullptr)
            in_tree = 2 * tree->indentation() + style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view) +
                      2 * kLineBoxTextMargin;
        view.setMinimumWidth(view.fontMetrics().horizontalAdvance(typical) + row + in_tree + 2 * view.frameWidth() +
                             style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view));
        if (column != nullptr) column->fit_all();
    });
}

QStyleOptionViewItem row_options(const QAbstractItemView& view) {
    // A protected member of every view, reached as C++ lets a member be named through a class
    // that makes it public.
    struct Options : QAbstractItemView {
        using QAbstractItemView::initViewItemOption;
    };
    QStyleOptionViewItem option;
    (view.*(&Options::initViewItemOption))(&option);
    return option;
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
