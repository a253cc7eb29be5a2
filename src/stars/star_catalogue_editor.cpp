/*
 * Drives the star window's model: load fills the constellation and group lists, a choice from
 * either fills the star list, show_star puts one star in the frame, and the edit methods write
 * single fields of that star. The star list and its bookmarks run in parallel, so a line number
 * leads to a record. Edits go through store, which does nothing unless a star is shown in a
 * visible frame; after a database refusal it reads the whole star again, which undoes what the
 * edit method had already put in the details.
 */
#include "stars/star_catalogue_editor.h"

#include "core/angle_text.h"
#include "core/legacy_numeric.h"
#include "data/option_values.h"
#include "data/program_options.h"
#include "data/row_faults.h"
#include "platform/runtime_error.h"
#include "stars/record_store.h"
#include "stars/star_groups.h"

#include <algorithm>
#include <optional>

namespace velmorak {

namespace {

constexpr std::string_view kStarIndex = "star";

// A stored value as the frame shows it: Singles with 7 significant digits, a Null as
// `when_null`.
std::string text_of(const db::Recordset& rs, std::string_view field, std::string_view when_null = "") {
    const db::Value v = rs.get(field);
    return v.is_null() ? std::string(when_null) : shown_text(rs, field, v);
}

// A field that may be Null, shown as a single blank then.
std::string blank_if_null(const db::Recordset& rs, std::string_view field) { return text_of(rs, field, " "); }

// A Null or a value that is no number counts as clear. The group fill also uses this as its test
// on each flag.
bool is_one(const db::Value& v) { return v.is_number() && v.as_double() == 1.0; }

// These names are the columns that store writes to, so they have to match the table's fields.
std::string_view field_name(StarText field) {
    switch (field) {
        case StarText::star_name: return "star_name";
        case StarText::star_name_meaning: return "star_name_meaning";
        case StarText::Description: return "Description";
    }
    return "";
}

std::string_view field_name(StarLine field) {
    switch (field) {
        case StarLine::line_to: return "line_to";
        case StarLine::line_to_2: return "line_to_2";
        case StarLine::line_to_hd: return "line_to_hd";
    }
    return "";
}

// Strips blanks alone; tabs and other white space stay. A text of nothing but blanks comes back
// empty, which leave_text turns into a single blank.
std::string trimmed_blanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

void append_unless_null(std::string& line, const db::Value& v) {
    if (v.is_null()) return;
    line += ' ';
    line += v.as_text();
}

}  // namespace

int max_length(StarText field) {
    switch (field) {
        case StarText::star_name: return 40;
        case StarText::star_name_meaning: return 50;
        case StarText::Description: return 60;
    }
    return 0;
}

int max_length(StarLine field) { return field == StarLine::line_to_hd ? 6 : 3; }

// Reads whatever record the set stands on, so callers move to the star first.
StarDetails star_details(const db::Recordset& rs) {
    StarDetails d;
    d.star_constellation = text_of(rs, "constellation");
    d.star_greek_letter = blank_if_null(rs, "greek_letter");
    d.star_greek_text = blank_if_null(rs, "greek_text");
    d.star_number = text_of(rs, "star_number");
    d.star_name = blank_if_null(rs, "star_name");
    d.star_glyph = blank_if_null(rs, "glyph");
    d.star_description = blank_if_null(rs, "Description");
    d.star_name_meaning = blank_if_null(rs, "star_name_meaning");
    d.hd_number = text_of(rs, "hd_number");
    d.in_zodiac = is_one(rs.get("in_zodiac"));
    d.star_line_to = text_of(rs, "line_to");
    // A field holding no number (another program's value, told as the star catalogue loads)
    // reads as none (usable_number): the frame shows the stored text.
    const db::Value line_to_2 = rs.get("line_to_2");
    d.star_line_to_2 = usable_number(line_to_2).value_or(0.0) > 0 ? text_of(rs, "line_to_2") : "0";
    d.star_line_to_hd = blank_if_null(rs, "line_to_hd");
    d.sel_1 = is_one(rs.get("sel_1"));
    for (std::size_t k = 0; k < 12; ++k) d.user_groups[k] = is_one(rs.get(kUserGroupFlags[k]));
    d.sel_4 = is_one(rs.get("sel_4"));

    const db::Value magnitude = rs.get("magnitude");
    d.star_magnitude = text_of(rs, "magnitude");
    // The fallback of -1 keeps the extra blank away from a field that holds no number. A stored 2
    // shows as a blank and 2, while -1 shows unchanged.
    if (usable_number(magnitude).value_or(-1.0) >= 0) d.star_magnitude = " " + d.star_magnitude;

    // A place no angle takes (another program's number, beyond what the degrees hold) is
    // shown as it is stored.
    const auto angle = [&](std::string_view field, std::string (*format)(double)) -> std::string {
        // Three cases end without a formatted angle: a Null gives 0, a value that is no usable
        // number gives its stored text, and so does a number the formatter throws on.
        const std::optional<double> value = usable_number(rs.get(field));
        if (!value) return rs.get(field).is_null() ? "0" : text_of(rs, field);
        try {
            return format(*value);
        } catch (const RuntimeError&) {
            return text_of(rs, field);
        }
    };
    d.star_longitude = angle("longitude", format_longitude_dms);
    d.star_latitude = angle("Latitude", format_latitude_dms);

    d.star_pm_ra = text_of(rs, "pm_ra");
    d.star_pm_declination = text_of(rs, "pm_dec");
    d.star_ra_hours = text_of(rs, "ra_hours");
    d.star_ra_mins = text_of(rs, "ra_mins");
    d.star_ra_secs = text_of(rs, "ra_secs");
    d.star_dec_degs = text_of(rs, "dec_degs");
    d.star_dec_sign = text_of(rs, "dec_sign");
    d.star_dec_mins = text_of(rs, "dec_mins");
    d.star_dec_secs = text_of(rs, "dec_secs");

    // The catalogue's "not given": absolute magnitude 10, distance 0, luminosity 0.
    d.star_absolute_magnitude = blank_if_null(rs, "absolute_magnitude");
    // The comparison is made on the shown text, so just a value shown as exactly 10 is blanked. A
    // Null has already become a blank above.
    if (d.star_absolute_magnitude == "10") d.star_absolute_magnitude = " ";
    d.star_distance = blank_if_null(rs, "distance");
    if (d.star_distance == "0") d.star_distance = " ";
    const db::Value luminosity = rs.get("luminosity");
    // An empty optional is not equal to 0.0, so a luminosity that holds no usable number falls
    // through to its stored text instead of a blank.
    d.star_luminosity = luminosity.is_null() || usable_number(luminosity) == 0.0 ? " " : text_of(rs, "luminosity");

    d.spectral_type = blank_if_null(rs, "spectral_type");
    d.luminosity_class = blank_if_null(rs, "luminosity_class");
    d.hic_number = blank_if_null(rs, "hic");
    d.internal_number = text_of(rs, "number");
    return d;
}

// Number 12, star number 21, Greek text Alp, constellation And, no same letter and the name
// Alpheratz give "(12) 21 Alp And Alpheratz". With star number 0 the 21 and its blank drop out.
std::string star_list_line(const db::Value& number, const db::Value& star_number, const db::Value& greek_text,
                           const db::Value& constellation, const db::Value& same_letter,
                           const db::Value& star_name) {
    std::string line = "(" + number.text_or_empty() + ") ";
    if (usable_number(star_number).value_or(0.0) != 0) line += star_number.as_text() + " ";
    line += greek_text.text_or_empty();
    append_unless_null(line, constellation);
    append_unless_null(line, same_letter);
    append_unless_null(line, star_name);
    return line;
}

// Read from the options at each call, so a group renamed while the window is open is found under
// its new name. A Null name becomes an empty text.
std::array<std::string, 12> StarCatalogueEditor::stored_group_names() const {
    std::array<std::string, 12> names;
    for (std::size_t k = 0; k < 12; ++k) names[k] = options_.field(kStarGroupNameFields[k]).text_or_empty();
    return names;
}

void StarCatalogueEditor::load() {
    stars_.set_index(kStarIndex);
    frame_visible_ = false;
    shown_.reset();
    star_list_.clear();
    star_bookmarks_.clear();

    group_items_.clear();
    for (const CatalogueGroupItem& item : catalogue_group_items(stored_group_names())) group_items_.push_back(item.text);

    std::vector<std::string> stored;
    const std::string field = "constellation";
    stars_.read_all(kStarIndex, std::span(&field, 1), [&](std::span<const db::Value> v) {
        if (v[0].is_null()) return;
        const std::string name = v[0].as_text();
        // Index order brings the records of a constellation together, so comparing with the last
        // name kept is enough to drop adjacent repeats: And, And, Aql gives And, Aql.
        if (stored.empty() || stored.back() != name) stored.push_back(name);
    });
    constellation_items_ = velmorak::constellation_items(stored);
}

void StarCatalogueEditor::activate() {
    // Each name has its own try block, so one that cannot be read does not keep the later captions
    // from being refreshed. A Null name also leaves its caption, at first the group's number.
    for (std::size_t k = 0; k < 12; ++k) {
        try {
            const db::Value name = options_.field(kStarGroupNameFields[k]);
            if (!name.is_null()) group_captions_[k] = name.as_text();
        } catch (const RuntimeError&) {
            // A name that cannot be read leaves its caption as it was.
        }
    }
    // A failure can pass here because load and choose_constellation set the index again
    // themselves, and choose_group names it in its read.
    try {
        stars_.set_index(kStarIndex);
    } catch (const RuntimeError&) {
    }
}

// Both lists are cleared together; otherwise a line number could lead to a star of the earlier
// choice.
void StarCatalogueEditor::begin_fill() {
    star_list_.clear();
    star_bookmarks_.clear();
}

void StarCatalogueEditor::choose_constellation(const std::string& name) {
    frame_visible_ = false;
    if (name.empty()) {
        messages_.show("NO CONSTELLATION", "No constallation selected");
        return;
    }
    begin_fill();
    stars_.set_index(kStarIndex);
    stars_.seek(db::SeekOp::GreaterEqual, {db::Value(name)});
    // A greater-or-equal seek can also land on the next constellation in the index, so a match
    // does not yet prove that the chosen one has stars. The exact comparison in the pass below
    // decides that.
    if (stars_.no_match()) {
        messages_.show("NO STARS", "There are no stars for this constellation");
        return;
    }
    // From the record the seek found on, in index order, the records spelled exactly as
    // the name (the index compares names without regard to letter case); the first other
    // one ends the list. The table is read in one pass, which costs less than moving
    // record by record through even one constellation.
    const db::Bookmark first = stars_.bookmark();
    // The callback has no result by which to stop the read, so it throws this type to leave
    // read_all early. Being local, it cannot be mistaken for a database error.
    struct EndOfConstellation {};
    const std::vector<std::string> fields(kStarLineFields.begin(), kStarLineFields.end());
    bool reached = false;
    try {
        stars_.read_all(kStarIndex, fields, [&](std::span<const db::Value> v, const db::Bookmark& mark) {
            // Stays true once the first record has gone by. Rows ahead of it are skipped, and the
            // spelling test starts with the record the seek found.
            reached = reached || mark.row == first.row;
            if (!reached) return;
            // Positions follow kStarLineFields, where 3 is the constellation. Reordering that
            // array would break this test and the arguments to star_list_line, here and in
            // choose_group.
            if (v[3].is_null() || v[3].as_text() != name) throw EndOfConstellation{};
            star_bookmarks_.push_back(mark);
            star_list_.push_back(star_list_line(v[0], v[1], v[2], v[3], v[4], v[5]));
        });
    } catch (const EndOfConstellation&) {
    }
}

// Group names need not differ. If two groups share the chosen name, the flags of both are read,
// and a star in either or both is listed once.
void StarCatalogueEditor::choose_group(const std::string& name) {
    frame_visible_ = false;
    if (name.empty()) {
        messages_.show("NO CONSTELLATION", "No group selected");
        return;
    }
    begin_fill();
    // The flags of every group whose name is the chosen one; the user groups by the
    // names stored now.
    const auto items = catalogue_group_items(stored_group_names());
    std::vector<std::string> fields(kStarLineFields.begin(), kStarLineFields.end());
    // The list-line fields take positions 0 to 5, so the flags start at 6 and the membership test
    // looks from there to the end.
    const std::size_t first_flag = fields.size();
    for (const CatalogueGroupItem& item : items)
        if (item.text == name) fields.emplace_back(item.flag);
    // The offered items date from load while the names are read now, so a group renamed in between
    // may match nothing. The star list then stays empty.
    if (fields.size() == first_flag) return;
    stars_.read_all(kStarIndex, fields, [&](std::span<const db::Value> v, const db::Bookmark& mark) {
        const bool member = std::any_of(v.begin() + static_cast<std::ptrdiff_t>(first_flag), v.end(), is_one);
        if (!member) return;
        star_bookmarks_.push_back(mark);
        star_list_.push_back(star_list_line(v[0], v[1], v[2], v[3], v[4], v[5]));
    });
}

void StarCatalogueEditor::show_star(std::size_t line) {
    if (line >= star_bookmarks_.size()) return;
    // Keeps a copy of the bookmark, so the shown star does not depend on the list, which the next
    // choice clears.
    shown_ = star_bookmarks_[line];
    stars_.go_to(*shown_);
    details_ = star_details(stars_);
    frame_visible_ = true;
}

bool StarCatalogueEditor::store(std::string_view field, const db::Value& value) {
    // Both tests are needed: a new choice hides the frame but leaves shown_ set, and an edit
    // arriving then must not reach the earlier star.
    if (!shown_ || !frame_visible_) return false;
    if (store_record_field(stars_, *shown_, field, value, messages_)) return true;
    reshow();
    return false;
}

// Called from store once shown_ is known to be set. Moves back to the star first, as the record
// set may stand elsewhere after a failed store.
void StarCatalogueEditor::reshow() {
    try {
        stars_.go_to(*shown_);
        details_ = star_details(stars_);
    } catch (const RuntimeError&) {
        // The details keep what they showed; the store was reported already.
    }
}

bool StarCatalogueEditor::leave_text(StarText field, const std::string& text) {
    std::string value = trimmed_blanks(text);
    if (value.empty()) value = " ";
    std::string& shown = field == StarText::star_name           ? details_.star_name
                         : field == StarText::star_name_meaning ? details_.star_name_meaning
                                                                : details_.star_description;
    // Set ahead of the store so that the frame shows the trimmed text: "  Vega " becomes "Vega".
    // After a database refusal reshow replaces it with the stored value.
    shown = value;
    return store(field_name(field), db::Value(value));
}

bool StarCatalogueEditor::choose_glyph(const std::string& glyph) {
    details_.star_glyph = glyph;
    return store("glyph", db::Value(glyph));
}

bool StarCatalogueEditor::change_line(StarLine field, const std::string& text) {
    // vb_fix cuts the fraction toward zero, so 12.7 is stored as 12.
    return store(field_name(field), db::Value(vb_fix(val(text))));
}

bool StarCatalogueEditor::click_flag(std::string_view flag, bool ticked) {
    // Finds the tick that belongs to the flag, first among the three single boxes, then among the
    // user groups, where the loop stops at the first match. An unknown flag returns false before
    // anything changes, so it never reaches the database as a field name.
    bool* box = flag == "in_zodiac" ? &details_.in_zodiac : flag == "sel_1" ? &details_.sel_1
                : flag == "sel_4"   ? &details_.sel_4
                                    : nullptr;
    for (std::size_t k = 0; box == nullptr && k < 12; ++k)
        if (flag == kUserGroupFlags[k]) box = &details_.user_groups[k];
    if (box == nullptr) return false;
    *box = ticked;
    return store(flag, db::Value(ticked ? 1 : 0));
}

}  // namespace velmorak
