#pragma once
// Keyboard mnemonics for the captions of one menu or menu bar: Alt (or the menu's own
// letter once it is open) plus the marked character chooses the item. One rule for every
// menu of the program, so menus built from tables get theirs without anyone writing them.

#include <string>
#include <vector>

namespace velmorak {

// The captions with an '&' before the character each is reached by, none twice within
// the list (letters compare without case). A caption that already marks one keeps it,
// and its character is taken before the others choose. The others take, in the order of
// the list, the first free first letter of their words; those left then the first free
// letter or digit anywhere in them; a caption still without one may take a character
// from another that can move to a free one, so that as many captions as the characters
// allow are reached. The rest are left without one.
// Captions are written as the window system takes them: "&&" stands for an ampersand.
std::vector<std::string> with_mnemonics(const std::vector<std::string>& captions);

// The character a caption marks ('\0' when it marks none), as typed (not lower-cased).
char mnemonic_of(const std::string& caption);

}  // namespace velmorak
