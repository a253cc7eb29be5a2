/*
 * Drives the place window's model against the places table: it fills the boxes and the search list
 * from records, checks and saves edited boxes, and prepares the answer for a window that asked for
 * a place. Paging, stepping, showing and saving all move the one shared recordset, so paging and
 * showing go back to a stored bookmark before they read. Filling a box through set_text raises
 * place_changed, so commands that load boxes themselves clear it afterwards. Stepping, copying and
 * cancelling first settle pending edits. An empty place_bookmark marks a new place, and save_place
 * adds a record for it instead of editing one.
 */
#include "data/place_editor.h"

#include "data/record_writes.h"

#include "common/entry_validation.h"
#include "common/field_validators.h"
#include "common/seconds_display.h"
#include "core/legacy_numeric.h"
#include "platform/runtime_error.h"

#include <cctype>

namespace velmorak {

namespace {

using B = PlaceBox;

// Indexed by the value of PlaceBox. The same index also picks the title in kBoxTitles and the
// column in kPlaceFields, so a change of order here must be made in all of them.
constexpr std::array<std::string PlaceEntry::*, kPlaceBoxCount> kBoxMembers = {
    &PlaceEntry::ll_place_name, &PlaceEntry::ll_region,   &PlaceEntry::ll_country,
    &PlaceEntry::ll_lat_deg,    &PlaceEntry::ll_lat_ns,   &PlaceEntry::ll_lat_min,
    &PlaceEntry::ll_lat_sec,    &PlaceEntry::ll_long_deg, &PlaceEntry::ll_long_ew,
    &PlaceEntry::ll_long_min,   &PlaceEntry::ll_long_sec};

constexpr const char* kSearchIndexTitle = "SEARCH INDEX ERROR";

// The name a line gives each box.
constexpr std::array<const char*, kPlaceBoxCount> kBoxTitles = {
    "PLACE NAME", "REGION", "COUNTRY", "DEGREES OF LATITUDE", "LATITUDE NORTH/SOUTH",
    "MINUTES OF LATITUDE", "SECONDS OF LATITUDE", "DEGREES OF LONGITUDE", "LONGITUDE EAST/WEST",
    "MINUTES OF LONGITUDE", "SECONDS OF LONGITUDE"};

// An empty text counts as blank too; a tab does not.
bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// Characters of a UTF-8 text.
std::size_t char_count(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so a two-byte "é"
        // adds 1.
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

std::string duplicate_place_text(const PlaceEntry& p) {
    std::string text = "DUPLCATE PLACE\n";
    text += "\n";
    text += "Place Name already exists for:-\n";
    text += "     PLACE      = " + p.ll_place_name + "\n";
    text += "     REGION     = " + p.ll_region + "\n";
    text += "     COUNTRY    = " + p.ll_country + "\n";
    text += "\n";
    text += "This event Place will not be saved\n";
    text += "To save it you must first change one of the three above fields";
    return text;
}

}  // namespace

const std::string& PlaceWindowModel::text(PlaceBox box) const {
    return boxes.*kBoxMembers[static_cast<std::size_t>(box)];
}

bool PlaceWindowModel::seconds_shown() const {
    return seconds_on_show(seconds_option, boxes.ll_lat_sec, boxes.ll_long_sec);
}

// Rows are matched by bookmark and not by text, so two places that read alike in the list are
// still told apart.
int PlaceWindowModel::shown_row() const {
    const auto shown = db::Bookmark::from_text(place_bookmark);
    if (!detail_shown || !shown) return -1;
    // The bookmarks are not cleared with the list, so entries past the list's size can belong to
    // an earlier page; the list's size bounds the search.
    for (std::size_t row = 0; row < search.ll_search_list.size() && row < search.place_search_bookmarks.size(); ++row)
        if (search.place_search_bookmarks[row] == *shown) return static_cast<int>(row);
    return -1;
}

void PlaceWindowModel::set_text(PlaceBox box, std::string value) {
    std::string& current = boxes.*kBoxMembers[static_cast<std::size_t>(box)];
    // Setting the text a box already holds is no change and raises no question about saving later.
    if (current == value) return;
    current = std::move(value);
    place_changed = true;
}

std::string place_hand_over_text(const PlaceEntry& place) {
    std::string text = place.ll_place_name;
    for (const std::string* part : {&place.ll_region, &place.ll_country}) {
        if (blank(*part)) continue;
        // The ", " is left out of the sum. A name of 10 characters and a region of 17 give 27, so
        // the region is added and the text grows to 29, after which no country fits. A region that
        // is too long is passed over, and a shorter country may still be added.
        if (char_count(text) + char_count(*part) < 28) text += ", " + *part;
    }
    return text;
}

// Callers get an error they can report when no table is open, instead of reading through an empty
// pointer.
db::Recordset& PlaceEditor::places() const {
    if (!db_.places_recordset) {
        throw RuntimeError(error_number::object_not_found, "The place table is not open.");
    }
    return *db_.places_recordset;
}

void PlaceEditor::load() {
    m_.ll_search_index = "Place";
    choose_index(m_.ll_search_index);
    m_.place_changed = false;
}

// The details stay on show only while they hold unsaved edits. The heading follows places_index,
// the index last set on the table, and is left alone when that is neither of the two names.
void PlaceEditor::activate(bool lat_long_secs) {
    if (!m_.place_changed) m_.detail_shown = false;
    m_.seconds_option = lat_long_secs;
    if (db_.places_index == "Place") m_.ll_search_heading = "Enter first few letters of Place";
    if (db_.places_index == "Country") m_.ll_search_heading = "Enter first few letters of Country";
}

// A refused name stays in ll_search_index, while the heading, the table's index and places_index
// keep their former values.
bool PlaceEditor::choose_index(const std::string& text) {
    m_.ll_search_index = text;
    if (text == "Place") {
        m_.ll_search_heading = "Enter first few letters of Place";
    } else if (text == "Country") {
        m_.ll_search_heading = "Enter first few letters of Country";
    } else {
        messages_.show(kSearchIndexTitle, "Invalid Index Name");
        return false;
    }
    // places_index is recorded only after set_index has returned, so an error there leaves the old
    // name in place.
    places().set_index(text);
    db_.places_index = text;
    return true;
}

void PlaceEditor::search() { search_place_name(m_.search, places(), messages_); }

// Lists rows from the current record onwards, which must exist, because its bookmark is read
// before the end is tested. Callers therefore position the recordset first.
void PlaceEditor::fill_page() {
    db::Recordset& rs = places();
    m_.search.ll_search_list.clear();
    for (int i = 0;;) {
        m_.search.place_search_bookmarks[static_cast<std::size_t>(i)] = rs.bookmark();
        m_.search.ll_search_list.push_back(place_list_text(rs));
        ++i;
        // Leaving before the move keeps the last row listed as the current record when the page is
        // full.
        if (i >= kPlaceSearchEntries) break;
        rs.move_next();
        if (rs.eof()) break;
    }
}

// The last row listed becomes the first of the new page, so consecutive pages share one row. Near
// the end of the table the page gets shorter, down to the last record alone.
void PlaceEditor::scroll_down() {
    if (m_.search.ll_search_list.empty()) return;
    const std::size_t last = m_.search.ll_search_list.size() - 1;
    // Taken as a copy before fill_page overwrites the bookmarks.
    const db::Bookmark from = m_.search.place_search_bookmarks[last];
    m_.search.ll_search_list.clear();
    places().go_to(from);
    fill_page();
}

// Goes back one row less than a page, so the old first row ends up last on the new page.
void PlaceEditor::scroll_up() {
    if (m_.search.ll_search_list.empty()) return;
    const db::Bookmark from = m_.search.place_search_bookmarks[0];
    m_.search.ll_search_list.clear();
    db::Recordset& rs = places();
    rs.go_to(from);
    for (int i = 0; i < kPlaceSearchEntries - 1; ++i) {
        rs.move_previous();
        // With fewer rows before the page than a full step, the page starts at the first record.
        // If the top row is record 6, five moves reach record 1, the sixth runs off the start, and
        // the page is filled from record 1.
        if (rs.bof()) {
            rs.move_first();
            break;
        }
    }
    fill_page();
}

void PlaceEditor::show_row(int row) {
    if (row < 0 || row >= static_cast<int>(m_.search.ll_search_list.size())) return;
    m_.place_bookmark = m_.search.place_search_bookmarks[static_cast<std::size_t>(row)].text();
    m_.detail_shown = true;
    display_place();
    // display_place raised the flag by filling the boxes; a place just read has no edits.
    m_.place_changed = false;
}

// Shows the record named by place_bookmark, which the caller must have set. It moves the recordset
// there, so a later step starts from this place.
void PlaceEditor::display_place() {
    db::Recordset& rs = places();
    const std::optional<db::Bookmark> mark = db::Bookmark::from_text(m_.place_bookmark);
    if (!mark) throw RuntimeError(error_number::invalid_bookmark, "Not a valid bookmark.");
    rs.go_to(*mark);
    // Kept in the order of kPlaceFields: entries 0 to 2 are the name, region and country, and 3 to
    // 10 are the eight coordinate parts that read_place_point expects.
    std::array<db::Value, kPlaceBoxCount> values;
    for (std::size_t i = 0; i < kPlaceFields.size(); ++i) {
        values[i] = rs.get(kPlaceFields[i]);
        m_.set_text(static_cast<B>(i), values[i].text_or_empty());
    }
    // A point another program stored that the window's check refuses is named here, where
    // SAVE PLACE NAME puts it right (the atlas leaves such a place out), once a run in this
    // window whatever the atlas told.
    const PlacePointReading point = read_place_point(std::span<const db::Value>(values).subspan(3));
    if (point.point) return;
    shown_faults_.note(place_point_fault(values, mark->row, point));
    shown_faults_.tell(messages_, kPlaceShownToBePutRight);
}

// The check works on a copy of the boxes, and only the two seconds are taken back from it. Faults
// of content and of length are gathered first and shown together in one list.
bool PlaceEditor::validate() {
    PlaceEntryBoxes boxes{m_.boxes.ll_place_name, m_.boxes.ll_region,  m_.boxes.ll_country,
                          m_.boxes.ll_lat_deg,    m_.boxes.ll_lat_ns,  m_.boxes.ll_lat_min,
                          m_.boxes.ll_lat_sec,    m_.boxes.ll_long_deg, m_.boxes.ll_long_ew,
                          m_.boxes.ll_long_min,   m_.boxes.ll_long_sec};
    std::vector<std::string> lines = validate_place_entry(boxes);
    // The check fills empty seconds boxes with "0".
    m_.set_text(B::ll_lat_sec, boxes.ll_lat_sec);
    m_.set_text(B::ll_long_sec, boxes.ll_long_sec);
    for (int i = 0; i < kPlaceBoxCount; ++i) {
        // A width of 0 means there is no limit to test. Lengths are compared in characters, so
        // "Orléans" counts as 7 although it takes 8 bytes.
        const int width = box_width(static_cast<B>(i));
        if (width > 0 && static_cast<int>(char_count(m_.text(static_cast<B>(i)))) > width) {
            lines.push_back(std::string(kBoxTitles[static_cast<std::size_t>(i)]) + " - Cannot be longer than " +
                          std::to_string(width) + " characters");
        }
    }
    if (lines.empty()) return true;
    show_errors_(lines);
    return false;
}

int PlaceEditor::box_width(PlaceBox box) const {
    // Returns 0 here instead of calling places(), which would throw without a table.
    if (!db_.places_recordset) return 0;
    const std::string_view name = kPlaceFields[static_cast<std::size_t>(box)];
    for (const db::FieldDef& field : db_.places_recordset->fields()) {
        // Equal lengths are settled first, so the loop below can index both names with k. Letter
        // case is ignored in the comparison.
        if (field.name.size() != name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(field.name[k])) == std::tolower(static_cast<unsigned char>(name[k]));
        if (same) return field.type == db::FieldType::Text ? field.size : 0;
    }
    return 0;
}


// Returns true when the calling command may go on.
bool PlaceEditor::settle_pending_changes() {
    if (!m_.place_changed) return true;
    const MessageAnswer answer =
        messages_.show("PLACE DETAILS HAVE CHANGED", "Place details have changed. Do you want to save then?",
                       MessageIcon::Question, MessageButtons::YesNo);
    // Any answer but Yes lets the command go on with nothing stored; the boxes and place_changed
    // stay as they are.
    if (answer != MessageAnswer::Yes) return true;
    // Boxes that fail the check stop the command, so the user stays on the place and can correct
    // it.
    if (!validate()) {
        m_.focus = B::ll_place_name;
        return false;
    }
    save_place();
    m_.place_changed = false;
    return true;
}

// Moves from the recordset's current record, not from place_bookmark; searching and paging move
// that record as well.
void PlaceEditor::step(bool forward) {
    if (!settle_pending_changes()) return;
    db::Recordset& rs = places();
    try {
        if (forward) {
            rs.move_next();
            // A step past the end comes back to the last record, so the last place stays on show.
            // Stepping back does the same at the first.
            if (rs.eof()) rs.move_last();
        } else {
            rs.move_previous();
            if (rs.bof()) rs.move_first();
        }
        // An empty table, or no current record to step from: nothing to show.
        if (rs.eof() || rs.bof()) return;
        m_.place_bookmark = rs.bookmark().text();
    } catch (const RuntimeError&) {
        // An error while moving leaves the boxes as they were. display_place stands outside the
        // try, so its errors reach the caller.
        return;
    }
    display_place();
    m_.place_changed = false;
}

void PlaceEditor::next_place() { step(true); }
void PlaceEditor::previous_place() { step(false); }

void PlaceEditor::new_place() {
    m_.detail_shown = true;
    // The empty bookmark is what makes save_place add a record instead of writing over the place
    // shown before.
    m_.place_bookmark.clear();
    const std::array<const char*, kPlaceBoxCount> defaults = {"", "", "", "0", "N", "0", "0",
                                                              "0", "W", "0", "0"};
    for (std::size_t i = 0; i < defaults.size(); ++i) m_.set_text(static_cast<B>(i), defaults[i]);
    m_.focus = B::ll_place_name;
    // Cleared last, because setting the defaults above may have raised it.
    m_.place_changed = false;
}

void PlaceEditor::save_button() {
    if (!validate()) return;
    save_place();
    m_.place_changed = false;
    // During a look-up the place stays in the boxes so it can be copied to the asking window;
    // otherwise the window is made ready for the next entry.
    if (!m_.place_lookup_active) new_place();
}

// Both successful paths return from inside the try, so everything after the handlers runs only
// when storing failed.
void PlaceEditor::save_place() {
    db::Recordset& rs = places();
    std::string failure;
    std::string title = "VELMORAK";
    try {
        // The file at place.mdb's name is the one written, and the place shown is written
        // over only as the save rule allows (prepare_record_write).
        if (!m_.place_bookmark.empty()) {
            const std::optional<db::Bookmark> mark = db::Bookmark::from_text(m_.place_bookmark);
            if (!mark) throw RuntimeError(error_number::invalid_bookmark, "Not a valid bookmark.");
            prepare_record_write(rs, &*mark);
            rs.edit();
            write_place_record(rs, m_.boxes);
            rs.update();
            // The record's bookmark is taken afresh after the update, so place_bookmark names the
            // record as stored.
            m_.place_bookmark = rs.last_modified().text();
            return;
        }
        prepare_record_write(rs, nullptr);
        // Without an index the new record comes last.
        rs.set_index("");
        rs.add_new();
        write_place_record(rs, m_.boxes);
        rs.update();
        rs.go_to(rs.last_modified());
        m_.place_bookmark = rs.bookmark().text();
        // Held across the change of index and used right after it, so the new record is current
        // whatever set_index does to the position.
        const db::Bookmark added = rs.bookmark();
        rs.set_index("Place");
        rs.go_to(added);
        return;
    } catch (const FatalError&) {
        // This handler must stand before the general one, so that a fatal error leaves the method
        // and is not turned into a save message.
        throw;
    } catch (const RuntimeError& e) {
        // Only a duplicate key gets the text that names the three boxes to change; other errors
        // are shown by their own description.
        if (e.number() == error_number::duplicate_key) {
            failure = duplicate_place_text(m_.boxes);
            title = "DUPLICATE PLACE NAME";
        } else {
            failure = e.description();
        }
    }
    // Nothing stored: the edit or the new record begun is dropped.
    try {
        // An error while dropping the edit is swallowed, so the message below still tells the
        // failure that came first.
        if (rs.editing()) rs.cancel_update();
    } catch (const RuntimeError&) {
    }
    messages_.show(title, failure, MessageIcon::None, MessageButtons::Ok);
    try {
        // The failure may have come while a new record was being added with no index set.
        rs.set_index("Place");
    } catch (const RuntimeError&) {
    }
}

// Returns true when the box is refused. The name, region and country are not checked on leaving.
bool PlaceEditor::leave_box(PlaceBox box) {
    const std::string& text = m_.text(box);
    switch (box) {
        case B::ll_lat_deg:
            return check_latitude_degrees_field(text, true, messages_);
        case B::ll_long_deg:
            return check_longitude_degrees_field(text, true, messages_);
        case B::ll_lat_min: case B::ll_lat_sec: case B::ll_long_min: case B::ll_long_sec:
            return check_minutes_field(text, true, messages_);
        case B::ll_lat_ns:
        case B::ll_long_ew: {
            const std::string upper = upper_case(text);
            const bool error = box == B::ll_lat_ns ? check_north_south_field(upper, true, messages_)
                                                   : check_east_west_field(upper, true, messages_);
            // The upper-case text is stored even when the check refuses it, so "n" becomes "N" and
            // "x" becomes "X".
            m_.set_text(box, upper);
            return error;
        }
        default:
            return false;
    }
}

void PlaceEditor::ask_for_place(double target, const std::string& own_place_text) {
    m_.place_lookup_target = target;
    m_.place_lookup_active = true;
    m_.exit_visible = true;
    m_.search.ll_search_list.clear();
    // search_place_name refuses an empty name, so a blank text from the asking window is replaced
    // by "A" and the list opens with something in it.
    m_.search.ll_search_name = blank(own_place_text) ? std::string("A") : own_place_text;
    // The index must be set before the search, which seeks by it.
    choose_index("Place");
    search();
}

void PlaceEditor::open_for_maintenance() {
    m_.place_lookup_target = place_target::maintenance;
    m_.place_lookup_active = false;
    m_.exit_visible = false;
    m_.search.ll_search_list.clear();
    m_.search.ll_search_name.clear();
    // Keeps the index last used, or takes "Place" when none has been set. The list stays empty
    // until the user searches.
    choose_index(db_.places_index.empty() ? std::string("Place") : db_.places_index);
}

// Builds the answer from the boxes, which both callers have checked just before. A target other
// than the four asking windows, such as maintenance, only hides this window and delivers nothing.
PlaceAnswer PlaceEditor::hand_over(PlaceAnswerFocus focus) {
    PlaceAnswer answer;
    answer.hide_window = true;
    answer.target = m_.place_lookup_target;
    const bool known = answer.target == place_target::event_entry ||
                       answer.target == place_target::epoch_options ||
                       answer.target == place_target::predictive_print ||
                       answer.target == place_target::ab_events;
    if (!known) return answer;
    answer.deliver = true;
    answer.place = place_hand_over_text(m_.boxes);
    // The coordinates start at box 3, after the name, region and country: i = 4 reads box 7, the
    // degrees of longitude.
    for (std::size_t i = 0; i < 8; ++i) answer.coordinates[i] = m_.text(static_cast<B>(3 + i));
    answer.focus = focus;
    return answer;
}

// An answer left at its defaults keeps the window open. Outside a look-up the command only hides
// the window.
PlaceAnswer PlaceEditor::copy_to_chart() {
    if (!settle_pending_changes()) return {};
    if (!m_.place_lookup_active) {
        PlaceAnswer answer;
        answer.hide_window = true;
        return answer;
    }
    // Settling checks the boxes only when the user chooses to save, so they are checked here
    // before they go out.
    if (!validate()) return {};
    return hand_over(PlaceAnswerFocus::after_copy);
}

// Outside a look-up this only shows the row. In a look-up, a stored place that fails the check
// stays in the window with its faults listed.
PlaceAnswer PlaceEditor::double_click(int row) {
    show_row(row);
    if (!m_.place_lookup_active) return {};
    if (!validate()) return {};
    return hand_over(PlaceAnswerFocus::after_double_click);
}

PlaceAnswer PlaceEditor::cancel() {
    if (!settle_pending_changes()) return {};
    PlaceAnswer answer;
    answer.hide_window = true;
    answer.target = m_.place_lookup_target;
    // The range is tested before the cast, so the conversion to int cannot overflow. Only a whole
    // target from 1 to 4 returns to an asking window: 0 or 2.5 brings up the main window. deliver
    // stays false either way.
    if (answer.target >= 1 && answer.target <= 4 && answer.target == static_cast<int>(answer.target)) {
        answer.focus = PlaceAnswerFocus::after_cancel;
    } else {
        answer.show_main_window = true;
    }
    return answer;
}

}  // namespace velmorak
