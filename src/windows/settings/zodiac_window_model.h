#pragma once
// The rules of "SIDEREAL ZODIAC OPTIONS", the editor of the user's sidereal zodiacs
// (table "zodiac" of the option database): choosing a zodiac from the list, the boxes
// with their change and leave rules, which controls a definition shows, NEW, SAVE,
// DELETE and EXIT, and the question "ZODIAC HAS CHANGED!". The Qt window shows this
// model and turns the user's actions into its commands.

#include "common/zodiac_editor_rules.h"
#include "platform/db/recordset.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmorak {

class Program;

inline constexpr const char* kZodiacWindowCaption = "SIDEREAL ZODIAC OPTIONS";
inline constexpr const char* kNoZodiacsToEdit = "NO SIDEREAL ZODIACS TO EDIT";
inline constexpr const char* kStandardSiderealZodiac = "Sidereal SVP";

// What the window shows and enables inside "Sidereal Zodiac Details" for the texts of
// its boxes.
struct ZodiacControls {
    bool name_enabled = true;     // z_name
    bool delete_visible = true;   // z_delete
    bool unequal_frame = false;   // f_unequal, the twelve sign starts
    bool star = false;            // l_star, z_star
    bool epoch = false;           // l_epoch, l_epoch_date, z_day, z_month, z_year, z_gj
    bool position_label = false;  // l_position "Position in Zodiac" (a star zodiac)
    bool vernal_point_label = false;  // l_vp "Vernal Point" (an epoch zodiac)
    bool position = false;        // l_degs, z_deg, z_min, z_sec
    bool save = false;            // z_save
    bool operator==(const ZodiacControls&) const = default;
};

// The controls for the editor's texts. A zodiac is protected (its name fixed, no
// DELETE) when its name is exactly one of protected_names. SAVE and the definition's
// boxes show only while the constellation kind and the definition hold one of their
// two values; the sign starts only for "Unequal".
ZodiacControls zodiac_control_states(const ZodiacEditor& editor, const std::vector<std::string>& protected_names);

struct ZodiacWindowHooks {
    // The error list "PLEASE CORRECT THE FOLLOWING ERRORS", shown until the user has read it.
    std::function<void(const std::vector<std::string>&)> show_errors;
    // EXIT: hide the window, show the main window and set up the zodiac in force again.
    std::function<void()> leave;
};

class ZodiacWindowModel {
public:
    ZodiacWindowModel(Program& program, ZodiacWindowHooks hooks);

    // The main window's "ZODIAC": the details are hidden until a zodiac is chosen.
    void open();
    // Each activation: the date boxes in the order of the date format, the list's
    // text emptied.
    void activate();
    // Edit_zodiac gets the focus: a changed zodiac is offered for saving, then the
    // list is filled with the stored names.
    void fill_list();
    // A name chosen in Edit_zodiac.
    void choose(const std::string& name);
    // A box's text changed (typing or the program).
    void type(ZodiacBox box, std::string text);
    // The focus leaves a box; true sends it back.
    bool leave(ZodiacBox box);
    void new_zodiac();
    void save();
    void delete_zodiac();
    void exit();

    // The window's state, as the Qt window shows it.
    ZodiacEditor boxes;
    std::vector<std::string> zodiac_list;
    std::string edit_zodiac_text;
    bool zodiac_frame = false;
    ZodiacControls controls;
    bool day_first = true;  // the day box before the month box
    bool zodiac_save_ok = false;
    std::optional<db::Bookmark> zodiac_bookmark;
    std::string focus;  // the control that takes the focus next ("" none)

private:
    void query_save_zodiac();
    // The question before the zodiac shown is left: true when the command may go on (no
    // changes, No, or a save that stored them).
    bool settle_changes();
    void display_zodiac_state();
    std::vector<std::string> protected_names() const;

    Program& program_;
    ZodiacWindowHooks hooks_;
    bool asking_ = false;  // the question or its save is running
};

}  // namespace velmorak
