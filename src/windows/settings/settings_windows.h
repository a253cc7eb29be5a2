#pragma once
// The settings editors as the main window opens them: the sidereal zodiacs, the
// aspect and orb sets, the screen and printer colour sets and the program options.
// Their buttons are rows of the main window's tool commands; each editor is made at its
// first opening and shows the main window again when it is left.

#include <cstdint>
#include <functional>
#include <memory>

namespace velmorak {

class Shell;
class ZodiacWindow;
class AspectWindow;
class ColourWindow;
class ProgramOptionsWindow;
class SettingsWindow;

class SettingsWindows {
public:
    explicit SettingsWindows(Shell& shell);
    ~SettingsWindows();
    SettingsWindows(const SettingsWindows&) = delete;
    SettingsWindows& operator=(const SettingsWindows&) = delete;

    // Gives the shell the editors' openers, which enable their buttons.
    void register_openers();

    // The main window's commands, as its buttons run them.
    void open_zodiacs();                      // "ZODIAC"
    void open_aspects();                      // "ASPECT / ORB SET"
    void open_colours(std::int16_t device);   // "DISPLAY COLOURS" (1), "PRINTER COLOURS" (0)
    void open_program_options();              // "DISPLAY OPTIONS"

    ZodiacWindow& zodiacs();
    AspectWindow& aspects();
    ColourWindow& colours();
    ProgramOptionsWindow& program_options();

private:
    // The editor's information buttons show their texts in the information window.
    void show_information_of(SettingsWindow& editor);

    Shell& shell_;
    std::unique_ptr<ZodiacWindow> zodiacs_;
    std::unique_ptr<AspectWindow> aspects_;
    std::unique_ptr<ColourWindow> colours_;
    std::unique_ptr<ProgramOptionsWindow> program_options_;
};

}  // namespace velmorak
