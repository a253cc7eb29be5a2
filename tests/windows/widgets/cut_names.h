#pragma once
// Whether a window's lists and trees show their names whole: a row narrower than its text
// draws the name cut short ("velm…"), a list narrower than a name cuts it at its edge
// ("élan.zod.m") unless the list scrolls sideways to the rest, and a list scrolled sideways
// past the names' beginnings shows none of them. Each row in view is measured as
// the view's own delegate sizes it, in the view's font now.

#include "windows/widgets/overlapping_controls.h"
#include "windows/widgets/text_width.h"

#include <QAbstractItemView>
#include <QListView>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <string>
#include <vector>

namespace velmorak::test {

// "VIEW: \"name\" ..." for each row in view of each shown list or tree of `window` whose name
// is cut: narrower than its text, or past the view's edge where the view does not scroll
// sideways to it. Empty when every name in view is whole.
inline std::vector<std::string> cut_names(QWidget* window) {
    std::vector<std::string> cut;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (!qobject_cast<QListView*>(view) && !qobject_cast<QTreeView*>(view)) continue;
        if (view->window() != window || !view->isVisible() || shown_rect(view, window).isEmpty()) continue;
        if (view->model() == nullptr) continue;
        QStyleOptionViewItem option = row_options(*view);
        const QRect inside = view->viewport()->rect();
        const QScrollBar* sideways = view->horizontalScrollBar();
        const int can_scroll = sideways->isVisible() ? sideways->maximum() - sideways->value() : 0;
        for (QModelIndex index = view->indexAt(QPoint(1, 1)); index.isValid();) {
            const QRect row = view->visualRect(index);
            if (row.top() > inside.bottom()) break;
            const QString text = index.data(Qt::DisplayRole).toString();
            if (!text.isEmpty() && row.height() > 0) {
                option.rect = row;
                const int needed = view->itemDelegateForIndex(index)->sizeHint(option, index).width();
                const char* fault = nullptr;
                if (row.left() < 0)
                    fault = "begins left of the list's edge, the list scrolled sideways past it";
                else if (row.width() < needed)
                    fault = "is cut short in its row";
                else if (row.left() + needed > inside.right() + 1 + can_scroll)
                    fault = "runs past the list's edge, which does not scroll to it";
                if (fault != nullptr)
                    cut.push_back(control_name(view).toStdString() + ": \"" + text.toStdString() + "\" " + fault +
                                  " (" + std::to_string(needed) + " pixels wide, the row " +
                                  std::to_string(row.width()) + ", the list " + std::to_string(inside.width()) + ")");
            }
            if (auto* tree = qobject_cast<QTreeView*>(view))
                index = tree->indexBelow(index);
            else
                index = index.sibling(index.row() + 1, index.column());
        }
    }
    return cut;
}

}  // namespace velmorak::test
