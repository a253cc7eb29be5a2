#pragma once
// Escape leaves every window the way its own close command does. A window that has no
// use of its own for the key (no Escape shortcut, no dialog's reject) gets it here: the
// application hands an Escape nobody took to the window, which presses its EXIT (or
// CLOSE, CANCEL ...) button, so that leaving by key runs the same steps as leaving by
// mouse (the question about unsaved edits, the main window shown again).

#include <optional>
#include <span>
#include <string>

class QWidget;

namespace velmorak {

// Which of a window's command captions ("E&XIT", "CANCEL", "DISPLAY" ...) is its close
// command: the first EXIT, else CLOSE, CANCEL, QUIT, DONE, in that order; none when the
// window has none of them. OK never counts, as it may carry out what the window is for.
std::optional<std::size_t> close_command(std::span<const std::string> captions);

// An Escape that no widget of `window` took: presses the window's shown and enabled
// close command. False when the window has none (the key then does nothing).
bool close_by_escape(QWidget& window);

}  // namespace velmorak
