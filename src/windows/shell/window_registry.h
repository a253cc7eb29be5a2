#pragma once
// The windows (and window parts) the program has, by name, with how each is opened, and
// the commands that open them. A command is offered only once its window is registered:
// a window not built yet leaves its menu items and buttons greyed, never enabled and
// silent. A new window only registers its opener here and its commands come alive.
//
// Window names are those the program gives its windows ("infosclose", "LAT_LONG", ...);
// a command is named by the control name of its menu item or button. The main window's
// tool commands keep their own table (tool_commands.h); the windows they open are known
// here by name as well, registered by the shell with them.

#include "windows/shell/tool_commands.h"

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

class WindowRegistry {
public:
    // argument: what the command hands the window (the information window's text
    // file); empty for most.
    using Opener = std::function<void(const std::string& argument)>;

    void register_window(std::string name, Opener open) { windows_[std::move(name)] = std::move(open); }
    bool has(std::string_view name) const { return windows_.find(name) != windows_.end(); }
    // Opens a registered window; false (and nothing happens) when there is none.
    bool open(std::string_view name, const std::string& argument = {}) const;
    // The names of the registered windows, in name order.
    std::vector<std::string> names() const;

private:
    std::map<std::string, Opener, std::less<>> windows_;
};

// A command and the window it needs.
struct CommandWindow {
    std::string_view command;  // control name of the menu item or button
    std::string_view window;   // the window it opens (or, for a chart command, shows)
};

// The commands outside the tool table that wait for a window, in no particular order.
std::span<const CommandWindow> command_windows();

// The window a command needs; empty when it needs none.
std::string_view window_of_command(std::string_view command);

// True when the command's window is registered, or it needs none.
bool command_built(std::string_view command, const WindowRegistry& windows);

// The name of a window the tool commands open.
std::string_view tool_window_name(ToolWindowId window);

}  // namespace velmorak
