/*
 * Fills the list of fixed points, shows a chosen one and writes each changed field back to its
 * record. activate comes first; show_point then takes a line of the list, makes its bookmark
 * current and reads the details. The leave, choose and click methods go through store, which needs
 * a current point and a visible frame. They share one record set, so it is moved back to the
 * current point wherever a step depends on its position.
 */
#include "stars/fixed_points_editor.h"

#include "common/field_validators.h"
#include "data/option_values.h"
#include "platform/runtime_error.h"
#include "stars/record_store.h"

#include <algorithm>

namespace velmorak {

namespace {

std::string text_of(const db::Recordset& rs, std::string_view field) {
    const db::Value v = rs.get(field);
    return v.is_null() ? std::string() : shown_text(rs, field, v);
}

}  // namespace

// An empty stored text counts as missing too: before a point is shown, world_view_items gives the
// four views and a blank fifth item.
std::vector<std::string> items_showing(std::vector<std::string> items, const std::string& stored) {
    if (std::find(items.begin(), items.end(), stored) == items.end()) items.push_back(stored);
    return items;
}

void FixedPointsEditor::update_fixed_list() {
    names_.clear();
    bookmarks_.clear();
    fixed_.set_index("");
    // Each pass adds one name and one bookmark, so a line number fits both lists; show_point
    // relies on that.
    for (fixed_.move_first(); !fixed_.eof() && names_.size() < kFixedPointRecords; fixed_.move_next()) {
        names_.push_back(fixed_.get("Name").text_or_empty());
        bookmarks_.push_back(fixed_.bookmark());
    }
}

void FixedPointsEditor::activate() {
    frame_visible_ = false;
    current_.reset();
    update_fixed_list();
}

void FixedPointsEditor::show_point(std::size_t line) {
    if (line >= bookmarks_.size()) return;
    current_ = bookmarks_[line];
    fixed_.go_to(*current_);
    details_.active = fixed_.get("active").is_number() && fixed_.get("active").as_double() == 1;
    details_.name = text_of(fixed_, "Name");
    details_.degs = text_of(fixed_, "degs");
    details_.mins = text_of(fixed_, "mins");
    details_.world_view = text_of(fixed_, "world_view");
    details_.zodiac = text_of(fixed_, "zodiac");
    details_.sigil = text_of(fixed_, "sigil");
    frame_visible_ = true;
}

// shown is the caller's text for the field. It takes the typed text on success; on a refusal it
// takes the field read back from the record, or stays as it was if that read fails too.
FixedPointsEditor::Leave FixedPointsEditor::store(std::string_view field, const db::Value& value, std::string& shown,
                                                  const std::string& text) {
    if (!current_ || !frame_visible_) return Leave::refused_by_database;
    if (!store_record_field(fixed_, *current_, field, value, messages_)) {
        try {
            fixed_.go_to(*current_);
            shown = text_of(fixed_, field);
        } catch (const RuntimeError&) {
        }
        return Leave::refused_by_database;
    }
    shown = text;
    return Leave::stored;
}

FixedPointsEditor::Leave FixedPointsEditor::leave_name(const std::string& text) {
    const Leave result = store("Name", db::Value(text), details_.name, text);
    if (result == Leave::stored) {
        update_fixed_list();
        // Refilling the list moved the record set through the table. current_ is a copy, so it
        // outlives the cleared bookmarks and leads back to the edited point.
        fixed_.go_to(*current_);
    }
    return result;
}

FixedPointsEditor::Leave FixedPointsEditor::leave_degrees(const std::string& text) {
    // The check has to come first: std::stoi throws on text that does not begin with a number.
    if (check_degrees_359_field(text, false, messages_)) return Leave::refused_by_check;
    return store("degs", db::Value(std::stoi(text)), details_.degs, text);
}

FixedPointsEditor::Leave FixedPointsEditor::leave_minutes(const std::string& text) {
    if (check_minutes_field(text, false, messages_)) return Leave::refused_by_check;
    return store("mins", db::Value(std::stoi(text)), details_.mins, text);
}

FixedPointsEditor::Leave FixedPointsEditor::choose_world_view(const std::string& text) {
    return store("world_view", db::Value(text), details_.world_view, text);
}

FixedPointsEditor::Leave FixedPointsEditor::choose_zodiac(const std::string& text) {
    return store("zodiac", db::Value(text), details_.zodiac, text);
}

FixedPointsEditor::Leave FixedPointsEditor::click_active(bool ticked) {
    // Starts from the old state, so a store refused for want of a current point leaves the box
    // alone. If unticking an active point is refused by the database, the field reads back as 1
    // and the box stays ticked.
    std::string shown = details_.active ? "1" : "0";
    const Leave result = store("active", db::Value(ticked ? 1 : 0), shown, ticked ? "1" : "0");
    details_.active = shown == "1";
    return result;
}

std::vector<std::string> FixedPointsEditor::world_view_items() const {
    return items_showing(std::vector<std::string>(kFixedPointWorldViews.begin(), kFixedPointWorldViews.end()),
                         details_.world_view);
}

}  // namespace velmorak
