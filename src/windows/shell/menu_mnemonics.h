#pragma once
// Gives every menu of a menu bar, and every item of every menu below it, its keyboard
// mnemonic by the one rule of common/mnemonics.h. Run after the menus are built.

class QMenu;
class QMenuBar;

namespace velmorak {

void assign_mnemonics(QMenuBar& bar);
void assign_mnemonics(QMenu& menu);

}  // namespace velmorak
