/*
 * Static tables tie the controls of the options window to fields of two preference records, and
 * the methods find rows by position or field name. A click turns a switch into a value, stores it
 * at once and reads the field back, so the states show what the record holds, not what was asked
 * for. Typed text waits in memory until the focus leaves its box, when it is checked, stored and
 * read back the same way. Where a stored value gives no usable answer, the old state stays. A
 * successful write to the program options record also reloads the preferences held in memory.
 */
#include "windows/settings/program_options_model.h"

#include "core/legacy_numeric.h"
#include "data/option_values.h"
#include "data/record_writes.h"
#include "windows/shell/program.h"

#include <cmath>

namespace velmorak {

namespace {

using Switch = SwitchKind;
constexpr OptionRecord kProgramOptions = OptionRecord::program_options;
constexpr OptionRecord C = OptionRecord::chart_options;

// The number a stored value holds, nullopt for Null or a text that is no number.
std::optional<double> stored_number(const db::Value& value) {
    // Null and unreadable text both come back as nullopt, so a caller that must tell them apart
    // has to test for Null first, as selected_button_code does.
    if (value.is_null()) return std::nullopt;
    try {
        return option_number(value);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

}  // namespace

// A row's position is its identity: states, click and the window's buttons all use the same index,
// so a new row shifts those after it and kOptionSwitchCount must grow with it. Option buttons
// sharing a field form one exclusive group, told apart by the last column; check boxes leave that
// column at 0 and it is not read. An option button's field also needs a row in
// option_button_reads.
const std::array<OptionSwitch, kOptionSwitchCount>& option_switches() {
    static const std::array<OptionSwitch, kOptionSwitchCount> switches{{
        {"Frame3", "exclude_mc", "Mid heaven", Switch::boolean_check, kProgramOptions, "exclude_midheaven", 0},
        {"Frame3", "exclude_asc", "Ascendant", Switch::boolean_check, kProgramOptions, "exclude_ascendant", 0},
        {"Frame2", "apparent_pos", "Apparent", Switch::option_button, kProgramOptions, "actual_position", 0},
        {"Frame2", "actual_pos", "Actual", Switch::option_button, kProgramOptions, "actual_position", -1},
        {"Frame1", "sectors", "EPOCH to BIRTH SECTORS", Switch::state_check, C, "prenatal_sectors", 0},
        {"house_type", "house_type_hermetic", "Hermetic", Switch::option_button, C, "house_type", 0},
        {"house_type", "house_type_normal", "Normal", Switch::option_button, C, "house_type", -1},
        {"planets_houses", "pp_full", "Full accuracy", Switch::option_button, C, "display_plan_degs", 2},
        {"planets_houses", "pp_degs", "Sigil and degrees", Switch::option_button, C, "display_plan_degs", 1},
        {"planets_houses", "pp_sigil", "Sigil only / line", Switch::option_button, C, "display_plan_degs", 0},
        {"incude_secons", "def_opt_time_input", "Time Input", Switch::boolean_check, kProgramOptions, "option_time_input_secs", 0},
        {"incude_secons", "def_opt_lat_long", "Lat. and Long.", Switch::boolean_check, kProgramOptions, "option_lat_long_secs", 0},
        {"incude_secons", "def_opt_time_output", "Time Output", Switch::boolean_check, kProgramOptions, "option_time_output_secs", 0},
        {"saving_events", "def_opt_save_always", "After Every Change", Switch::option_button, kProgramOptions, "option_save_chart", 0},
        {"saving_events", "def_opt_save_prompt", "Prompt before saving", Switch::option_button, kProgramOptions, "option_save_chart", 1},
        {"saving_events", "def_opt_save_never", "User Saves", Switch::option_button, kProgramOptions, "option_save_chart", 2},
        {"printer_colour_bw", "def_opt_bw", "Black and White. Not using a colour set", Switch::option_button, kProgramOptions,
         "option_print_colour", 0},
        {"printer_colour_bw", "def_opt_colour", "Colour. Using a colour set", Switch::option_button, kProgramOptions,
         "option_print_colour", -1},
        {"time_format", "def_opt_clock_12", "12 hour clock", Switch::option_button, kProgramOptions, "option_clock_format", -1},
        {"time_format", "def_opt_clock_24", "24 hour clock", Switch::option_button, kProgramOptions, "option_clock_format", 0},
        {"include_other_charts", "acs_atlas",
         "Find places in the VELMORAK ATLAS (every place with its historical time zones and summer "
         "times) instead of the town latitude and longitude list",
         Switch::boolean_check, C, "pc_atlas", 0},
        {"include_other_charts", "include_vav", "The VAV charts (event, identity and spirit)", Switch::boolean_check,
         kProgramOptions, "option_vav", 0},
        {"include_other_charts", "include_geo_hel", "The Geocentric/Heliocentric analysis charts",
         Switch::boolean_check, kProgramOptions, "option_geo_hel", 0},
        {"date_entry_display", "def_opt_date_format_uk", "dd mm yyyy", Switch::option_button, kProgramOptions, "option_date_format", -1},
        {"date_entry_display", "def_opt_date_format_usa", "mm dd yyyy", Switch::option_button, kProgramOptions, "option_date_format", 0},
        {"include_other", "opt_quaoar", "Quaoar", Switch::state_check, C, "quaoar", 0},
        {"include_other", "opt_sedna", "Sedna", Switch::state_check, C, "sedna", 0},
        {"include_other", "opt_chiron", "Chiron", Switch::state_check, C, "chiron", 0},
        {"include_other", "opt_asteroids", "Vesta, Juno, Ceres and Pallas", Switch::state_check, C, "asteroids", 0},
        {"include_other", "opt_part_of_fortune", "Part of Fortune", Switch::state_check, C, "part_of_fortune", 0},
        {"include_other", "opt_stars", "Chart Stars and Fixed Points", Switch::state_check, C, "stars_in_charts", 0},
        {"house_directio", "house_normal", "Normal", Switch::option_button, C, "house_direction", -1},
        {"house_directio", "house_opposite", "Oppostie", Switch::option_button, C, "house_direction", 0},
        {"zodiac_direction", "zod_clock", "Clockwise", Switch::option_button, C, "zodiac_direction", 0},
        {"zodiac_direction", "zod_anticlock", "Anticlockwise", Switch::option_button, C, "zodiac_direction", 1},
        {"asc_house", "ascendant_1", "Ascendant on cusp of first house", Switch::option_button, C, "house_start", 0},
        {"asc_house", "ascendant_2", "Ascendant in centre of first house", Switch::option_button, C, "house_start", 1},
        {"asc_house", "ascendant_3", "House cusps midpoints of normal houses", Switch::option_button, C, "house_start", 2},
        {"chart_centre", "cc_empty", "Empty", Switch::option_button, C, "display_keldra", 0},
        {"chart_centre", "cc_tarvikgram", "Aspectogram", Switch::option_button, C, "display_keldra", 1},
        {"chart_centre", "cc_name", "Name", Switch::option_button, C, "display_keldra", 2},
        {"helio_elements", "he_true", "Osculating", Switch::option_button, C, "helio_elem", 1},
        {"helio_elements", "he_mean", "Mean", Switch::option_button, C, "helio_elem", 2},
        {"helio_elements", "he_no", "None", Switch::option_button, C, "helio_elem", 0},
        {"moon_preriee", "mp_true", "Osculating", Switch::option_button, C, "moon_peri", 1},
        {"moon_preriee", "mp_mean", "Mean", Switch::option_button, C, "moon_peri", 2},
        {"moon_preriee", "mp_no", "None", Switch::option_button, C, "moon_peri", 0},
        {"moon_node", "mn_true", "Osculating", Switch::option_button, C, "moon_node", 1},
        {"moon_node", "mn_mean", "Mean", Switch::option_button, C, "moon_node", 2},
        {"moon_node", "mn_no", "None", Switch::option_button, C, "moon_node", 0},
    }};
    return switches;
}

// Frames are added to their column in this order. The window looks up the frame named by a switch
// or text box with at(), which throws when the name is absent here, so the spelling must match the
// other tables exactly, odd ones included.
const std::array<OptionFrame, 21>& option_frames() {
    static const std::array<OptionFrame, 21> frames{{
        {"planets_houses", "Display Planets and Houses", 0},
        {"date_entry_display", "Date Entry and Display", 0},
        {"time_format", "Time Format", 0},
        {"incude_secons", "Include SECONDS for:-", 0},
        {"zodiac_direction", "Zodiac Direction", 0},
        {"house_directio", "House Direction", 0},
        {"house_type", "House Type", 0},
        {"Frame2", "Planetary Positions", 0},
        {"moon_node", "MOON'S NODE", 1},
        {"moon_preriee", "MOON'S PERIGEE", 1},
        {"helio_elements", "HELIOCENTRIC ELEMENTS", 1},
        {"chart_centre", "CHART CENTRE", 1},
        {"asc_house", "Ascendant/House relationship", 1},
        {"include_other", "Incluse Stars, Planetoids, Asteroids and Parts", 1},
        {"include_other_charts", "Additional features", 1},
        {"Frame1", "Include EPOCH to BIRTH SECTORS in prenatal charts", 1},
        {"name_address", "Your Name and Address", 2},
        {"printer_colour_bw", "Printer", 2},
        {"line_widths", "Minimum Linewidths", 2},
        {"saving_events", "Saving Events", 2},
        {"Frame3", "Exclude from aspects", 2},
    }};
    return frames;
}

// After the field come yes_no, nonzero_is_true, the code for an unmatched value and the code for
// Null. For option_save_chart a stored 7 selects code 2 and a Null selects code 1. For
// house_direction nonzero_is_true is off, so a stored 1 matches neither -1 nor 0 and falls to code
// 0.
const std::array<ButtonRead, 14>& option_button_reads() {
    static const std::array<ButtonRead, 14> reads{{
        {"actual_position", true, true, 0, 0},
        {"house_type", true, true, 0, 0},
        {"display_plan_degs", false, false, kKeep, kKeep},
        {"option_save_chart", false, false, 2, 1},
        {"option_print_colour", true, true, 0, 0},
        {"option_clock_format", true, true, 0, -1},
        {"option_date_format", true, true, 0, -1},
        {"house_direction", true, false, 0, 0},
        {"zodiac_direction", false, false, 0, 0},
        {"house_start", false, false, 2, 2},
        {"display_keldra", false, false, kKeep, kKeep},
        {"helio_elem", false, false, kKeep, kKeep},
        {"moon_peri", false, false, kKeep, kKeep},
        {"moon_node", false, false, kKeep, kKeep},
    }};
    return reads;
}

// The order matters outside this table: the window places a line width box in column index minus
// 6, so the two widths must stay at positions 6 and 7, after the six name and address boxes. The
// error title and text are empty for plain text boxes because leave reads them only for a line
// width.
const std::array<OptionTextBox, kOptionTextBoxCount>& option_text_boxes() {
    static const std::array<OptionTextBox, kOptionTextBoxCount> boxes{{
        {"name_address", "def_opt_user_name", "Name", "user_name", 30, "Wessikar", OptionTextKind::text, "", ""},
        {"name_address", "def_opt_add1", "Adress", "add1", 30, " ", OptionTextKind::text, "", ""},
        {"name_address", "def_opt_add2", "", "add2", 30, " ", OptionTextKind::text, "", ""},
        {"name_address", "def_opt_add3", "", "add3", 30, " ", OptionTextKind::text, "", ""},
        {"name_address", "def_opt_add4", "Email", "add4", 30, " ", OptionTextKind::text, "", ""},
        {"name_address", "def_opt_tel", "Tel/Fax:", "tel", 20, " ", OptionTextKind::text, "", ""},
        {"line_widths", "def_opt_printer_line_width", "Printer", "option_printer_line_width", 2, "1",
         OptionTextKind::line_width, "PRINTER LINE WIDTH ERROR", "Printer line width must be between 1 and 10"},
        {"line_widths", "def_opt_screen_line_width", "Screen", "option_screen_line_width", 2, "1",
         OptionTextKind::line_width, "SCREEN LINE WIDTH ERROR", "Screen line width must be between 1 and 10"},
    }};
    return boxes;
}

// The lookup goes by field name alone, without the record, so an option button field must not
// share its name with one in the other record.
std::optional<int> selected_button_code(std::string_view field, const db::Value& stored) {
    for (const ButtonRead& read : option_button_reads()) {
        if (read.field != field) continue;
        // kKeep is a table marker and no real code, so it is turned into nullopt here and does not
        // reach the callers.
        auto chosen = [](int code) { return code == kKeep ? std::nullopt : std::optional<int>(code); };
        // This has to come before stored_number, which would also give nullopt for a Null and so
        // send it to other_code. For option_date_format that would select code 0 instead of -1.
        if (stored.is_null()) return chosen(read.null_code);
        const std::optional<double> number = stored_number(stored);
        if (!number) return chosen(read.other_code);
        // Tested before the exact match, so that a true value stored as 1 still selects the button
        // with code -1.
        if (read.nonzero_is_true && *number != 0) return -1;
        // The comparison is exact and made as double: 1.5 matches no button and goes on to
        // other_code.
        for (const OptionSwitch& sw : option_switches())
            if (sw.field == field && sw.kind == SwitchKind::option_button && sw.code == *number) return sw.code;
        // A number without a button of its own, such as 7 in house_start, selects code 2 there; in
        // moon_node it selects nothing.
        return chosen(read.other_code);
    }
    // A field without a row in the table gives the same answer as kKeep: no button is selected.
    return std::nullopt;
}

std::optional<std::int16_t> check_box_state(SwitchKind kind, const db::Value& stored) {
    if (kind == SwitchKind::boolean_check) return static_cast<std::int16_t>(option_flag(stored) ? 1 : 0);
    const std::optional<double> number = stored_number(stored);
    // The whole-number and range tests come before the cast, so the narrowing below only meets 0,
    // 1 or 2. A stored 1.5, -1 or 3 gives nullopt. The 2 is let through because the window shows
    // it as a partly checked box.
    if (!number || *number != std::floor(*number) || *number < 0 || *number > 2) return std::nullopt;
    return static_cast<std::int16_t>(*number);
}

// The program is held by reference and must outlive the model. The states and texts start blank;
// activate fills them from the records.
ProgramOptionsModel::ProgramOptionsModel(Program& program, ProgramOptionsHooks hooks)
    : program_(program), hooks_(std::move(hooks)) {}

// The recordset is fetched from the program on each call and not kept, so the model follows
// whichever one the program holds at that moment.
db::Recordset& ProgramOptionsModel::record(OptionRecord which) const {
    return which == OptionRecord::program_options ? *program_.program_options.recordset
                                                  : *program_.chart_options.recordset;
}

// Sets the switches of one field together from a single read of the record. Both activate and
// click come through here, so a switch looks the same after a click as after the window is
// activated again.
void ProgramOptionsModel::show_field(OptionRecord which, std::string_view field) {
    db::Value stored;
    try {
        db::Recordset& r = record(which);
        // The recordset is put on its record before the read, because get takes the value from the
        // current one.
        move_to_only_record(r);
        stored = r.get(field);
    } catch (const RuntimeError&) {
        return;  // an unreadable field leaves its switches as they were
    }
    const auto& all = option_switches();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const OptionSwitch& sw = all[i];
        if (sw.record != which || sw.field != field) continue;
        if (sw.kind == SwitchKind::option_button) {
            const std::optional<int> code = selected_button_code(field, stored);
            // Setting the matching button and clearing the others in one pass keeps a frame
            // exclusive; the window's radio buttons have their own exclusivity turned off. With 2
            // in moon_node, mn_true becomes 0, mn_mean 1 and mn_no 0. Without a code, no button of
            // the frame is touched.
            if (code) states[i] = sw.code == *code ? 1 : 0;
        } else if (const std::optional<std::int16_t> state = check_box_state(sw.kind, stored)) {
            states[i] = *state;
        }
    }
}

// The index is not range checked here: activate passes its own loop counter, and leave has already
// checked its index with at().
void ProgramOptionsModel::show_box(int index) {
    const OptionTextBox& box = option_text_boxes()[static_cast<std::size_t>(index)];
    try {
        // Text boxes are read from the program options record only; their table has no record
        // column, so a box for a chart options field would need one.
        const db::Value stored = program_.program_options.field(box.field);
        texts[static_cast<std::size_t>(index)] = stored.is_null() ? std::string(box.null_text) : option_text(stored);
    } catch (const RuntimeError&) {
        // An unreadable field leaves the box as it was.
    }
}

void ProgramOptionsModel::refresh_preferences() {
    // The preferences the program reads in memory (menus, printed titles, line widths)
    // follow the record.
    try {
        // A failure is swallowed, so that activate still goes on to fill the boxes and switches,
        // and a click or a leave that has already stored its value still finishes.
        load_program_options(program_.program_options);
    } catch (const RuntimeError&) {
    }
}

void ProgramOptionsModel::activate() {
    refresh_preferences();
    // The boxes are overwritten from the record, so typing that leave has not yet stored is lost
    // here. The window therefore calls leave when it is deactivated.
    for (std::size_t i = 0; i < texts.size(); ++i) show_box(static_cast<int>(i));
    const auto& all = option_switches();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Each field once: at its first switch.
        bool first = true;
        // The field counts as seen when an earlier row has the same record and field. Row 3,
        // actual_pos, finds row 2 with actual_position and is skipped, since show_field has
        // already set both.
        for (std::size_t j = 0; j < i && first; ++j) first = !(all[j].record == all[i].record && all[j].field == all[i].field);
        if (first) show_field(all[i].record, all[i].field);
    }
}

// An index outside the table throws from at(). For an option button the state is ignored, as the
// value comes from the table.
void ProgramOptionsModel::click(int index, std::int16_t state) {
    const OptionSwitch& sw = option_switches().at(static_cast<std::size_t>(index));
    db::Value value;
    if (sw.kind == SwitchKind::option_button) {
        bool yes_no = false;
        for (const ButtonRead& read : option_button_reads()) yes_no = yes_no || (read.field == sw.field && read.yes_no);
        // A Yes/No field is written as a boolean and other fields as a number: def_opt_clock_12
        // with code -1 stores True, while mp_mean stores the number 2.
        value = yes_no ? db::Value(sw.code != 0) : db::Value(sw.code);
    } else if (sw.kind == SwitchKind::boolean_check) {
        value = db::Value(state == 1);
    } else {
        value = db::Value(static_cast<int>(state));
    }
    // The store must come before show_field, which reads the record again and would otherwise put
    // the old value back on the switch.
    const bool stored = store_option(record(sw.record), sw.field, value, program_.messages);
    // After the store, or its refusal, the frame shows what the record holds.
    show_field(sw.record, sw.field);
    // After a refusal the record is unchanged, so there is nothing to reload in memory or in the
    // star catalogue.
    if (!stored) return;
    if (sw.record == OptionRecord::program_options) refresh_preferences();
    // Ticking and clearing the switch both reload the catalogue, and only once the new setting is
    // stored. The hook may be left unset, and calling an empty std::function would throw.
    if (sw.field == "stars_in_charts" && hooks_.load_star_catalogue) hooks_.load_star_catalogue();
}

// Changes the text in memory only; no check or store happens until leave.
void ProgramOptionsModel::type(int index, std::string text) { texts.at(static_cast<std::size_t>(index)) = std::move(text); }

bool ProgramOptionsModel::leave(int index) {
    const OptionTextBox& box = option_text_boxes().at(static_cast<std::size_t>(index));
    // A reference, so that the blank text rule below also changes what the box shows.
    std::string& text = texts[static_cast<std::size_t>(index)];
    db::Value value;
    if (box.kind == OptionTextKind::line_width) {
        // Rounding comes before the range test, so the limits apply to the rounded width: "10.4"
        // becomes 10 and is accepted, "10.6" becomes 11 and is refused.
        const double width = round_half_even(val(text));
        if (width < 1 || width > 10) {
            program_.messages.show(std::string(box.error_title), std::string(box.error_text), MessageIcon::None,
                                   MessageButtons::Ok);
            // The window's refresh passes this name to hand_focus, which is how the user gets back
            // to the refused box.
            focus = std::string(box.control);
            // Leaving here skips both the store and show_box: the record keeps its old width and
            // the refused text stays in the box to be corrected.
            return true;
        }
        // Stored and shown as the whole number ("7" for " 7", "1" for ".6").
        value = db::Value(static_cast<int>(width));
    } else {
        // An empty text or one of blanks only is stored as a single space. The field is then not
        // Null, so a cleared box shows the space and not the table's null text.
        if (text.find_first_not_of(' ') == std::string::npos) text = " ";
        value = db::Value(text);
    }
    // The preferences in memory, among them the line widths, are reloaded only when the record has
    // really changed.
    if (store_option(*program_.program_options.recordset, box.field, value, program_.messages))
        refresh_preferences();
    // Runs whether or not the store succeeded: a stored " 7" is shown as "7", and after a refusal
    // the typed text gives way to the value still in the record.
    show_box(index);
    // False also covers a store the database refused: the box already shows the old value again,
    // so the focus may move on.
    return false;
}

// Nothing is saved here, because clicks and leave have already written their values. The hook is
// tested first, as it may be unset.
void ProgramOptionsModel::exit() {
    if (hooks_.leave) hooks_.leave();
}

}  // namespace velmorak
