/*
 * Holds the state of the aspect set editor and changes it in answer to the user's actions; the
 * public fields say what is shown and which control takes the focus next. Choosing a set lists its
 * aspects, choosing a line loads one aspect with its bookmark, and saving or deleting works
 * through that bookmark and returns to the list. boxes.aspect_set_changed marks unsaved edits,
 * settle_changes() puts the question about them, and aspect_save_ok carries the outcome back.
 * busy_ stops a deactivation caused by a message from asking a second time.
 */
#include "windows/settings/aspect_window_model.h"

#include "core/legacy_numeric.h"
#include "data/aspect_table.h"
#include "data/record_writes.h"
#include "windows/shell/program.h"

#include <algorithm>

namespace velmorak {

namespace {

// Sets a flag for the scope and gives it back its value however the scope ends.
struct BusyScope {
    // The earlier value is kept because scopes nest: query_save_aspect() sets the flag and may
    // call save(), which sets it again. When the inner scope ends the flag stays true until the
    // question is finished too.
    explicit BusyScope(bool& flag) : flag(flag), before(flag) { flag = true; }
    ~BusyScope() { flag = before; }
    bool& flag;
    bool before;
};

}  // namespace

AspectSigil aspect_sigil(const std::string& angle_degs, const std::string& angle_mins) {
    const double degs = val(angle_degs);
    const double mins = val(angle_mins);
    const int index = aspect_glyph_index(degs, mins);
    AspectSigil s;
    s.sigil = aspect_glyph(degs, mins);
    // The two flags are opposites: index 1 and above shows the box and keeps the tick, anything
    // lower hides the box and clears the tick, so that a tick nobody can see is not saved.
    s.aspectogram_visible = index >= 1;
    s.clears_aspectogram = index < 1;
    return s;
}

AspectWindowModel::AspectWindowModel(Program& program, AspectWindowHooks hooks)
    : program_(program), hooks_(std::move(hooks)) {}

void AspectWindowModel::open(const std::string& current_aspect_set) {
    aspect_set_frame = false;
    aspect_frame = false;
    edit_aspect_text = current_aspect_set;
    boxes.aspect_set_changed = false;
    // Must come before the search below, which looks for the set in force in the fresh list.
    fill_set_list();
    // The set in force is shown with its aspects at once; the choice of set keeps the focus.
    if (std::find(set_list.begin(), set_list.end(), current_aspect_set) != set_list.end()) show_set(current_aspect_set);
    // Set last, because show_set() leaves the focus on the name box.
    focus = "edit_aspect";
}

void AspectWindowModel::fill_set_list() {
    set_list = stored_name_list(program_.messages, "EDIT ASPECT-GOT FOCUS", "QZ29-Error ", kNoAspectSetsToEdit,
                                [this] { return aspect_set_list(*program_.aspect_set.aspects_recordset); });
}

void AspectWindowModel::query_save_aspect() {
    // No second question while a save or a question is on the screen (its error list
    // or message box takes the activation away from the window).
    if (busy_) return;
    BusyScope busy(busy_);
    const MessageAnswer answer =
        program_.messages.show("ASPECT HAS CHANGED!", "Aspect has changed. Do you want to save it ?",
                               MessageIcon::Question, MessageButtons::YesNo);
    if (answer == MessageAnswer::Yes) {
        save();
    } else {
        // No gives the edits up: the flag is cleared so that they are not asked about again, and
        // the success value lets the waiting command go on.
        boxes.aspect_set_changed = false;
        aspect_save_ok = true;
    }
}

bool AspectWindowModel::settle_changes() {
    if (!boxes.aspect_set_changed) return true;
    query_save_aspect();
    return aspect_save_ok;
}

void AspectWindowModel::list_aspect_angles() {
    // Lists by listed_set_name, not by the name box, whose text may be a new name that is not
    // stored yet.
    list_of_aspects = aspect_angle_lines(*program_.aspect_set.aspects_recordset, listed_set_name);
}

void AspectWindowModel::show_sigil() {
    const AspectSigil s = aspect_sigil(boxes.angle_degs, boxes.angle_mins);
    sigil = s.sigil;
    aspectogram_visible = s.aspectogram_visible;
    if (s.clears_aspectogram) boxes.set_aspectogram(0);
}

void AspectWindowModel::choose_set(const std::string& name) {
    if (!settle_changes()) return;
    // The line shown when there are no sets can be picked like a name, but it names no set.
    if (name == kNoAspectSetsToEdit) return;
    edit_aspect_text = name;
    show_set(name);
}

void AspectWindowModel::add_new_set() {
    if (!settle_changes()) return;
    show_set("");
}

void AspectWindowModel::show_set(const std::string& name) {
    aspect_set_frame = true;
    aspect_frame = false;
    boxes.aspect_set_name = name;
    // The name box takes the focus, which lists the set's aspects (none for a new set).
    focus = "aspect_set_name";
    // Called directly, so the listing does not wait for the widget to receive the focus.
    name_focus_in();
}

void AspectWindowModel::name_focus_in() {
    // Remembers the name before any editing. If the box held "Wide" here and holds "Narrow" when
    // the focus leaves, name_focus_out() renames Wide to Narrow.
    listed_set_name = boxes.aspect_set_name;
    aspect_frame = false;
    list_aspect_angles();
}

void AspectWindowModel::name_focus_out() {
    leave_aspect_box(boxes, AspectBox::aspect_set_name, program_.messages);
    // Read after leave_aspect_box(), which may have altered the text.
    const std::string name = boxes.aspect_set_name;
    if (name.empty()) return;
    // A set with no listed aspects has no records to rename; its name simply stays in the box for
    // the first save.
    if (!list_of_aspects.empty() && name != listed_set_name) {
        const std::string old_name = listed_set_name;
        const AspectSetRename outcome = rename_aspect_set(
            *program_.program_options.option_database, *program_.aspect_set.aspects_recordset,
            program_.chart_options, program_.program_options, old_name, name, program_.messages);
        if (outcome == AspectSetRename::renamed) {
            // The list now shows the set under its new name.
            listed_set_name = name;
            // The option set in force refers to the aspect set by name, so it has to follow the
            // renaming or it would point to a name no longer stored.
            if (program_.current_option_set.current_aspect_set == old_name)
                program_.current_option_set.current_aspect_set = name;
        } else {
            boxes.aspect_set_name = old_name;
        }
    }
    if (!list_of_aspects.empty() && hooks_.apply_display_options) hooks_.apply_display_options();
    focus = "list_of_aspects";
}

void AspectWindowModel::choose_aspect(const std::string& line) {
    // The user chose to save and the save did not go through: the edits stay.
    if (!settle_changes()) return;
    const auto [degs, mins] = aspect_list_item_angle(line);
    const std::optional<db::Bookmark> found =
        find_aspect(*program_.aspect_set.aspects_recordset, boxes.aspect_set_name, degs, mins);
    if (!found) {
        // The line is gone (its aspect was changed by the save just offered): the list
        // is filled afresh.
        aspect_frame = false;
        list_aspect_angles();
        return;
    }
    aspect_frame = true;
    focus = "angle_degs";
    aspect_bookmark = found;
    chosen_aspect_line = line;
    // Reads the record on which find_aspect() left the recordset, so nothing may move the
    // recordset in between.
    show_aspect_record(read_aspect_record(*program_.aspect_set.aspects_recordset), boxes);
    show_sigil();
    // Cleared last, since filling the boxes and working out the glyph are not edits by the user.
    boxes.aspect_set_changed = false;
}

int AspectWindowModel::chosen_line() const {
    if (!aspect_frame || !aspect_bookmark) return -1;
    const auto line = std::find(list_of_aspects.begin(), list_of_aspects.end(), chosen_aspect_line);
    return line == list_of_aspects.end() ? -1 : static_cast<int>(line - list_of_aspects.begin());
}

void AspectWindowModel::add_new_aspect() {
    settle_changes();
    aspect_frame = true;
    aspectogram_visible = false;
    focus = "angle_degs";
    // Without a bookmark save() stores a new record; a bookmark left from the aspect shown before
    // would direct the save to that one.
    aspect_bookmark.reset();
    boxes.set(&AspectEditor::angle_degs, "0");
    boxes.set(&AspectEditor::angle_mins, "0");
    sigil.clear();
    boxes.set(&AspectEditor::asp_digraph, "");
    boxes.set_aspectogram(0);
    // Relies on the orb boxes being the last values of AspectBox, from sun_degs to the end.
    for (int b = static_cast<int>(AspectBox::sun_degs); b < kAspectBoxCount; ++b)
        set_aspect_box(boxes, static_cast<AspectBox>(b), "0");
    boxes.aspect_set_changed = false;
}

void AspectWindowModel::save() {
    // Covers the error list as well as the database messages, either of which can deactivate the
    // window.
    BusyScope busy(busy_);
    const std::vector<std::string> faults = check_aspect_fields(boxes);
    if (!faults.empty()) {
        if (hooks_.show_errors) hooks_.show_errors(faults);
        focus = "angle_degs";
        aspect_save_ok = false;
        return;
    }
    const bool stored = save_record(
        *program_.aspect_set.aspects_recordset, aspect_bookmark,
        [this](db::Recordset& aspects) { write_aspect_record(aspects, boxes); }, program_.messages,
        duplicate_name_text("ASPECT SET", "aspect"));
    if (!stored) {
        // Refused: the aspect stays in the details frame with the user's edits.
        focus = "angle_degs";
        aspect_save_ok = false;
        return;
    }
    back_to_list();
}

void AspectWindowModel::delete_aspect() {
    Messages& messages = program_.messages;
    if (messages.show("DELETE ASPECT ?", "Are you sure you want to delete this Aspect", MessageIcon::Question,
                      MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // An aspect never stored has nothing to delete.
    if (!aspect_bookmark) return;
    if (!delete_record_at(*program_.aspect_set.aspects_recordset, *aspect_bookmark, messages)) return;
    aspect_bookmark.reset();
    back_to_list();
}

void AspectWindowModel::back_to_list() {
    // Taken from the name box, so the first aspect of a new set is listed under the name just
    // typed.
    listed_set_name = boxes.aspect_set_name;
    aspect_frame = false;
    focus = "list_of_aspects";
    list_aspect_angles();
    boxes.aspect_set_changed = false;
    aspect_save_ok = true;
}

void AspectWindowModel::exit() {
    settle_changes();
    if (hooks_.leave) hooks_.leave();
}

void AspectWindowModel::deactivate() {
    if (boxes.aspect_set_changed && !busy_) query_save_aspect();
}

void AspectWindowModel::type(AspectBox box, std::string text) { set_aspect_box(boxes, box, std::move(text)); }

bool AspectWindowModel::leave(AspectBox box) {
    if (box == AspectBox::aspect_set_name) {
        name_focus_out();
        // The name box is never sent the focus back: name_focus_out() has already named the next
        // control where one is wanted.
        return false;
    }
    const bool back = leave_aspect_box(boxes, box, program_.messages);
    if (back) focus = std::string(aspect_box_info(box).control);
    return back;
}

void AspectWindowModel::click_angle_minutes() { boxes.aspect_set_changed = true; }

void AspectWindowModel::click_aspectogram(std::int16_t tick) {
    boxes.aspectogram = tick;
    boxes.aspect_set_changed = true;
}

void AspectWindowModel::digraph_focus_in() { show_sigil(); }

}  // namespace velmorak
