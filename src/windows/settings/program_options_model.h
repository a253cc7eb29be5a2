#pragma once
// The rules of "CHART DISPLAY AND PRINT OPTIONS", the program options window: its
// fifty switches, each writing one field of the preferences record ("option_name") or
// of the chart options record ("options") the moment it is clicked, and its eight text
// boxes (name, address, telephone, the two minimum line widths), each written when the
// focus leaves it. Every activation shows what the two records hold. The Qt window
// shows this model and forwards the clicks and focus changes.

#include "platform/db/recordset.h"
#include "windows/shell/option_lists.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmorak {

class Program;

inline constexpr const char* kProgramOptionsCaption = "CHART DISPLAY AND PRINT OPTIONS";

enum class SwitchKind {
    option_button,  // one of a frame's exclusive buttons; writes its code
    boolean_check,  // writes True (-1) when ticked, else False (0)
    state_check,    // writes its state: 0 clear, 1 ticked
};

struct OptionSwitch {
    std::string_view frame;    // the frame's control name
    std::string_view control;
    std::string_view caption;
    SwitchKind kind;
    OptionRecord record;
    std::string_view field;
    int code;                  // an option button's value (-1 True, 0 False on a Yes/No field)
};

inline constexpr int kOptionSwitchCount = 50;
const std::array<OptionSwitch, kOptionSwitchCount>& option_switches();

// The frames in the window's order, column by column (0 left, 1 middle, 2 right):
// control name and caption (an empty caption: no frame line drawn).
struct OptionFrame {
    std::string_view control, caption;
    int column;
};
const std::array<OptionFrame, 21>& option_frames();

// How a stored value selects a button of a field's frame: the button whose code
// equals it (any non-zero value for the True button when nonzero_is_true), else
// other_code's button; a Null selects null_code's button. kKeep selects none, leaving
// the frame as it was.
inline constexpr int kKeep = -99;
struct ButtonRead {
    std::string_view field;
    bool yes_no;          // a Yes/No field: the codes are -1 and 0
    bool nonzero_is_true;
    int other_code;
    int null_code;
};
const std::array<ButtonRead, 14>& option_button_reads();

enum class OptionTextKind { text, line_width };

struct OptionTextBox {
    std::string_view frame, control, label, field;
    int width;                  // the most characters it takes
    std::string_view null_text; // shown for a Null field
    OptionTextKind kind;
    std::string_view error_title, error_text;  // a line width out of range
};
inline constexpr int kOptionTextBoxCount = 8;
const std::array<OptionTextBox, kOptionTextBoxCount>& option_text_boxes();

// The code of the button a stored value selects in the frame of `field`; nullopt
// when it selects none.
std::optional<int> selected_button_code(std::string_view field, const db::Value& stored);

// The state a check box shows for a stored value: a Yes/No box ticked (1) for True,
// clear for anything else; a state box the value itself when it is 0, 1 or 2, nullopt
// (the box keeps its state) for a Null or any other value.
std::optional<std::int16_t> check_box_state(SwitchKind kind, const db::Value& stored);

struct ProgramOptionsHooks {
    // The chart-stars switch: the star catalogue is read again with the new setting.
    std::function<void()> load_star_catalogue;
    // EXIT: hide the window, set the main window's menus, show the main window.
    std::function<void()> leave;
};

class ProgramOptionsModel {
public:
    ProgramOptionsModel(Program& program, ProgramOptionsHooks hooks);

    // Each activation: every switch and box from the records. A field that cannot be
    // shown leaves its own switches as they were; the others are set.
    void activate();
    // A click on switch `index` of option_switches(); `state` is a check box's new
    // state (an option button is selected by its click). A store the database refuses
    // is told and the switch shows the stored value again.
    void click(int index, std::int16_t state);
    // Box `index` of option_text_boxes(): its text changed; the focus leaves it (true:
    // the focus goes back, the width was refused).
    void type(int index, std::string text);
    bool leave(int index);
    void exit();

    std::array<std::int16_t, kOptionSwitchCount> states{};
    std::array<std::string, kOptionTextBoxCount> texts;
    std::string focus;  // the control that takes the focus next ("" none)

private:
    db::Recordset& record(OptionRecord which) const;
    void show_field(OptionRecord which, std::string_view field);
    void show_box(int index);
    void refresh_preferences();

    Program& program_;
    ProgramOptionsHooks hooks_;
};

}  // namespace velmorak
