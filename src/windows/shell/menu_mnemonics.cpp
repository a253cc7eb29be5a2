/*
 * Marks a menu tree one level at a time: each level's captions go to with_mnemonics as one list,
 * and each submenu then goes back through assign_mnemonics until no deeper menu is left.
 */
#include "windows/shell/menu_mnemonics.h"

#include "common/mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <string>
#include <vector>

namespace velmorak {

namespace {

// The items of one menu level (separators have no caption to mark).
void assign(const QList<QAction*>& actions) {
    // Both lists skip separators together, so marked[i] belongs to items[i].
    std::vector<QAction*> items;
    std::vector<std::string> captions;
    for (QAction* action : actions) {
        if (action->isSeparator()) continue;
        items.push_back(action);
        captions.push_back(action->text().toStdString());
    }
    const std::vector<std::string> marked = with_mnemonics(captions);
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i]->setText(QString::fromStdString(marked[i]));
        if (QMenu* sub = items[i]->menu()) assign_mnemonics(*sub);
    }
}

}  // namespace

void assign_mnemonics(QMenuBar& bar) { assign(bar.actions()); }

void assign_mnemonics(QMenu& menu) { assign(menu.actions()); }

}  // namespace velmorak
