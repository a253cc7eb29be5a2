#pragma once
// The rules of "ASPECTS WINDOW", the editor of the aspect and orb sets (table
// "aspects" of the option database): choosing or starting a set, its name with the
// renaming of a stored set, the list of its aspects, one aspect's angle, digraph,
// aspectogram tick and five orbs, its glyph, SAVE, DELETE, EXIT and the question
// "ASPECT HAS CHANGED!". The Qt window shows this model and forwards the user's actions.

#include "common/aspect_editor_rules.h"
#include "platform/db/recordset.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmorak {

class Program;

inline constexpr const char* kAspectWindowCaption = "ASPECTS WINDOW";
inline constexpr const char* kNoAspectSetsToEdit = "NO ASPECT SETS TO EDIT";

// The glyph shown for an angle and whether the aspectogram box shows.
struct AspectSigil {
    std::string sigil;           // one character of the chart glyph font, or " "
    bool aspectogram_visible = false;
    bool clears_aspectogram = true;  // the tick is cleared (hidden box, and the conjunction)
};

// The glyph of the angle in the boxes (their leading numbers, an empty box 0): the 17
// standard angles show their glyph; the box shows for all of them but 0°0′.
AspectSigil aspect_sigil(const std::string& angle_degs, const std::string& angle_mins);

struct AspectWindowHooks {
    std::function<void(const std::vector<std::string>&)> show_errors;
    // The main window's lists and the zodiac set-up brought up to date.
    std::function<void()> apply_display_options;
    // EXIT: hide the window and show the main window.
    std::function<void()> leave;
};

class AspectWindowModel {
public:
    AspectWindowModel(Program& program, AspectWindowHooks hooks);

    // The main window's "ASPECT / ORB SET": both frames hidden, the set in force shown
    // in the set list, which is filled.
    void open(const std::string& current_aspect_set);
    // edit_aspect gets the focus: the stored set names, once each.
    void fill_set_list();
    // A set chosen in edit_aspect.
    void choose_set(const std::string& name);
    void add_new_set();
    // aspect_set_name gets / loses the focus (the listing; the trimming and renaming).
    void name_focus_in();
    void name_focus_out();
    // A line of list_of_aspects chosen.
    void choose_aspect(const std::string& line);
    void add_new_aspect();
    void save();
    void delete_aspect();
    void exit();
    // Another window of the program became the active one.
    void deactivate();

    // A box's text changed; the focus leaves a box (true: it goes back).
    void type(AspectBox box, std::string text);
    bool leave(AspectBox box);
    // A click in angle_mins, or on the aspectogram box (its new tick).
    void click_angle_minutes();
    void click_aspectogram(std::int16_t tick);
    // asp_digraph gets the focus.
    void digraph_focus_in();
    // The line of list_of_aspects that the list marks: that of the aspect shown, -1 where
    // no stored aspect of the list is shown.
    int chosen_line() const;

    // The window's state.
    AspectEditor boxes;
    std::vector<std::string> set_list;
    std::string edit_aspect_text;
    bool aspect_set_frame = false;
    bool aspect_frame = false;
    std::vector<std::string> list_of_aspects;
    std::string listed_set_name;
    std::optional<db::Bookmark> aspect_bookmark;
    std::string chosen_aspect_line;  // the line of list_of_aspects whose aspect is shown
    bool aspect_save_ok = false;
    bool aspectogram_visible = false;
    std::string sigil = " ";
    std::string focus;  // the control that takes the focus next ("" none)

private:
    void query_save_aspect();
    // The question before the aspect shown is left: true when the command may go on (no
    // changes, No, or a save that stored them).
    bool settle_changes();
    // The set frame with the set of that name ("" a new set), the details hidden.
    void show_set(const std::string& name);
    // After a save or a deletion: the set listed again, the details hidden, nothing changed.
    void back_to_list();
    void list_aspect_angles();
    void show_sigil();

    Program& program_;
    AspectWindowHooks hooks_;
    bool busy_ = false;  // a save or the question is running
};

}  // namespace velmorak
