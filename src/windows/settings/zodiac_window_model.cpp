/*
 * Runs the editing of one sidereal zodiac at a time as plain state that a window can show. The
 * texts sit in boxes; display_zodiac_state turns them into controls, while zodiac_bookmark tells
 * whether they belong to a stored record. Commands that would replace the zodiac shown first pass
 * settle_changes, which asks only while boxes.zodiac_changed is set and reports through
 * zodiac_save_ok whether to go on. choose and new_zodiac reset zodiac_changed as their last step,
 * so that filling the boxes does not count as an edit.
 */
#include "windows/settings/zodiac_window_model.h"

#include "data/record_writes.h"
#include "data/zodiac_table.h"
#include "windows/shell/program.h"

#include <algorithm>

namespace velmorak {

// Starts from the defaults, where only the name box and DELETE are on, and adds controls as the
// texts qualify. "Unequal" with "Epoch" gives the sign starts, the date boxes, the vernal point
// label, the position and SAVE; "Unequal" with an empty definition gives none of these.
ZodiacControls zodiac_control_states(const ZodiacEditor& e, const std::vector<std::string>& protected_names) {
    ZodiacControls c;
    const bool fixed = std::find(protected_names.begin(), protected_names.end(), e.z_name) != protected_names.end();
    c.name_enabled = !fixed;
    c.delete_visible = !fixed;
    if (e.z_constellation != "Equal" && e.z_constellation != "Unequal") return c;
    c.unequal_frame = e.z_constellation == "Unequal";
    if (e.z_defined == "Star") {
        c.star = c.position_label = true;
    } else if (e.z_defined == "Epoch") {
        c.epoch = c.vernal_point_label = true;
    } else {
        // The frame was switched on above from the constellation kind alone; without a valid
        // definition it has to go again.
        c.unequal_frame = false;
        return c;
    }
    c.position = c.save = true;
    return c;
}

ZodiacWindowModel::ZodiacWindowModel(Program& program, ZodiacWindowHooks hooks)
    : program_(program), hooks_(std::move(hooks)) {}

std::vector<std::string> ZodiacWindowModel::protected_names() const {
    std::vector<std::string> names{kStandardSiderealZodiac};
    // The zodiacs now chosen for charts, ephemeris pages and listings; a Null field names
    // none. The zodiac of the star-only listing is not protected.
    auto add = [&names](const db::Value& value) {
        if (!value.is_null()) names.push_back(value.text_or_empty());
    };
    // Either recordset may be absent; its fields are then skipped, and the list still holds the
    // standard zodiac.
    if (program_.chart_options.recordset)
        for (const char* field : {"zodiac", "zodiac_ephemeris"})
            add(program_.chart_options.field(field));
    if (program_.program_options.recordset) add(program_.program_options.field("listings_zodiac"));
    return names;
}

void ZodiacWindowModel::display_zodiac_state() {
    controls = zodiac_control_states(boxes, protected_names());
    // With "Unequal" both boxes of the first sign are put back to 0 each time the controls are
    // worked out.
    if (boxes.z_constellation == "Unequal") {
        set_zodiac_box(boxes, zodiac_sign_box(1, false), "0");
        set_zodiac_box(boxes, zodiac_sign_box(1, true), "0");
    }
}

void ZodiacWindowModel::open() { zodiac_frame = false; }

void ZodiacWindowModel::activate() {
    day_first = program_.program_options.option_date_format();
    edit_zodiac_text.clear();
}

void ZodiacWindowModel::query_save_zodiac() {
    // A call that arrives while the question or its save is still running asks nothing more.
    if (asking_) return;
    asking_ = true;
    const MessageAnswer answer =
        program_.messages.show("ZODIAC HAS CHANGED!", "Zodiac has changed. Do you want to save it ?",
                               MessageIcon::Question, MessageButtons::YesNo);
    if (answer == MessageAnswer::Yes) {
        save();
    } else {
        // No gives up the edits: the flag is cleared so that the next command does not ask again,
        // and zodiac_save_ok lets the waiting one go on.
        boxes.zodiac_changed = false;
        zodiac_save_ok = true;
    }
    asking_ = false;
}

bool ZodiacWindowModel::settle_changes() {
    if (!boxes.zodiac_changed) return true;
    query_save_zodiac();
    return zodiac_save_ok;
}

void ZodiacWindowModel::fill_list() {
    // A zodiac whose offered save failed stays marked changed, so the next choice asks
    // again instead of dropping the edits.
    settle_changes();
    zodiac_list = stored_name_list(program_.messages, "EDIT ZODIAC-GOT FOCUS", "QZ28-Error ", kNoZodiacsToEdit,
                                   [this] { return stored_zodiac_names(*program_.chart_options.zodiac_recordset); });
}

void ZodiacWindowModel::choose(const std::string& name) {
    if (!settle_changes()) return;
    if (name == kNoZodiacsToEdit) return;
    db::Recordset& zodiacs = *program_.chart_options.zodiac_recordset;
    zodiacs.set_index("zodiac_name");
    zodiacs.seek(db::SeekOp::Equal, {db::Value(name)});
    // A name deleted since the list was filled: the list is filled afresh.
    if (zodiacs.no_match()) {
        fill_list();
        return;
    }
    zodiac_bookmark = zodiacs.bookmark();
    load_zodiac_record(read_zodiac_record(zodiacs), boxes);
    edit_zodiac_text = name;
    zodiac_frame = true;
    display_zodiac_state();
    focus = "z_defined";
    // Loading the record and display_zodiac_state both write into the boxes, so the flag is
    // cleared only after them.
    boxes.zodiac_changed = false;
}

void ZodiacWindowModel::type(ZodiacBox box, std::string text) {
    set_zodiac_box(boxes, box, std::move(text));
    if (box == ZodiacBox::z_defined || box == ZodiacBox::z_constellation) display_zodiac_state();
}

bool ZodiacWindowModel::leave(ZodiacBox box) {
    const bool back = leave_zodiac_box(boxes, box, program_.messages);
    if (back) {
        focus = std::string(zodiac_box_info(box).control);
    } else if (box == ZodiacBox::z_defined || box == ZodiacBox::z_constellation) {
        display_zodiac_state();
    }
    return back;
}

void ZodiacWindowModel::new_zodiac() {
    if (!settle_changes()) return;
    // No stored record belongs to the boxes from here on, and save passes this empty bookmark
    // along.
    zodiac_bookmark.reset();
    zodiac_frame = true;
    display_zodiac_state();
    // z_name is emptied before z_defined, whose type call works out the controls again: a
    // protected name still in place would keep the new zodiac's name box disabled.
    for (ZodiacBox box : {ZodiacBox::z_name, ZodiacBox::z_star, ZodiacBox::z_defined, ZodiacBox::z_constellation,
                          ZodiacBox::z_day, ZodiacBox::z_month, ZodiacBox::z_year})
        type(box, "");
    type(ZodiacBox::z_gj, "G");
    for (ZodiacBox box : {ZodiacBox::z_deg, ZodiacBox::z_min, ZodiacBox::z_sec}) type(box, "0");
    for (int sign = 1; sign <= 12; ++sign) {
        type(zodiac_sign_box(sign, false), "0");
        type(zodiac_sign_box(sign, true), "0");
    }
    focus = "z_defined";
    boxes.zodiac_changed = false;
}

void ZodiacWindowModel::save() {
    // Faulty fields stop the save before the database is touched, and the boxes stay marked as
    // changed.
    const std::vector<std::string> faults = check_zodiac_fields(boxes);
    if (!faults.empty()) {
        if (hooks_.show_errors) hooks_.show_errors(faults);
        zodiac_save_ok = false;
        focus = "z_defined";
        return;
    }
    const bool stored = save_record(
        *program_.chart_options.zodiac_recordset, zodiac_bookmark,
        [this](db::Recordset& zodiacs) { add_zodiac_record(zodiacs, boxes); }, program_.messages,
        duplicate_name_text("ZODIAC", "Zodiac"));
    zodiac_save_ok = stored;
    if (stored) boxes.zodiac_changed = false;
}

void ZodiacWindowModel::delete_zodiac() {
    Messages& messages = program_.messages;
    if (boxes.z_name == kStandardSiderealZodiac) {
        messages.show("Sidereal SVP cannot be deleted", "You can't delete the standard sidereal zodiac",
                      MessageIcon::None, MessageButtons::Ok);
        return;
    }
    if (messages.show("DELETE ZODIAC ?", "Are you sure you want to delete this Zodiac", MessageIcon::Question,
                      MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // A zodiac that was never stored has no bookmark and is merely taken off the screen. A delete
    // that fails leaves the frame and the bookmark as they are.
    if (zodiac_bookmark &&
        !delete_record_at(*program_.chart_options.zodiac_recordset, *zodiac_bookmark, messages))
        return;
    zodiac_frame = false;
    // Nothing is shown any more: no later command offers to save the deleted zodiac.
    boxes.zodiac_changed = false;
    zodiac_bookmark.reset();
}

void ZodiacWindowModel::exit() {
    settle_changes();
    if (hooks_.leave) hooks_.leave();
}

}  // namespace velmorak
