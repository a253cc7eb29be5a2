#pragma once
// The ten option lists of the main window: the house systems, zodiac, aspect set and
// colour sets of charts, the zodiac and aspect set of the ephemeris pages and of the
// listings. The lists of option-database entries fill themselves afresh whenever they
// get the focus; a choice is written into the option record at once.

#include "core/messages.h"
#include "data/options_state.h"
#include "data/row_faults.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

enum class OptionList : std::uint8_t {
    selected_house_system,
    Selected_polar_house_system,
    selected_zodiac,
    selected_aspect_charts,
    selected_display_colour_set,
    selected_print_colour_set,
    ephemeris_zodiac,
    ephemeris_aspect_set,
    listings_zodiac,
    listings_aspect_set,
};

// What a list offers.
enum class OptionEntries : std::uint8_t { house_systems, zodiacs, aspect_sets, screen_colour_sets, printer_colour_sets };

// Which record a choice is written to.
enum class OptionRecord : std::uint8_t { chart_options, program_options };

struct OptionListInfo {
    OptionList list;
    std::string_view name;   // the control's name
    std::string_view label;  // the caption beside it
    OptionEntries entries;
    OptionRecord record;
    std::string_view field;
    // The fatal message of a failed fill (lists of option-database entries only).
    std::string_view fatal_routine;
    int fatal_code = 0;
};

// The ten lists in the order of the frame.
std::span<const OptionListInfo> option_lists();
const OptionListInfo& option_list_info(OptionList list);

// "None", "Asc. MC only", "Meridian", ... "Campanus".
const std::array<std::string_view, 11>& house_system_choices();

// The tables a list fills from.
struct OptionTables {
    db::Recordset* zodiac = nullptr;   // table "zodiac", field Name
    db::Recordset* aspects = nullptr;  // table "aspects" in index order, field Name
    db::Recordset* colours = nullptr;  // table "colour", fields Name and display_or_printer
    // Where a fill notes the rows it leaves out (a colour set whose device is no number,
    // a record without a name), to be told once; none: they are left out untold.
    RowFaults* faults = nullptr;
    // The most characters the field a choice is stored in takes (0: no limit): a longer
    // name, which no choice could store, is left out and noted.
    std::size_t choice_width = 0;
};

// The entries and the text of a list after it got the focus.
struct FilledList {
    std::vector<std::string> entries;
    std::string text;
};

// Fills a list of option-database entries: the fixed first entries ("None"; or
// "Tropical" and "Draconic" for zodiacs), then the Name of each record from the
// first to the last: each aspect set once per run of its records, the colour sets of
// the list's device only, every zodiac. The table is left on its first record. The
// list keeps the text it showed (shown_text); ephemeris_zodiac shows current_zodiac.
// A record without a name or with one longer than the field a choice is stored in, and a
// colour set whose device cannot be read (another program's values), is left out and noted
// in tables.faults, and the faults not told before are told once the list is filled.
// "No current record" ends the walk quietly; any other failure is fatal.
FilledList fill_option_list(OptionList list, const OptionTables& tables, const std::string& shown_text,
                            const std::string& current_zodiac, Messages& messages);

// The steps that follow a choice. Each may be empty.
struct OptionChoiceSteps {
    std::function<void()> apply_display_options;
    std::function<void()> load_ephemeris_options;
};

// Writes a list's choice into its record field; before it the house system, zodiac
// and aspect set of charts also become the current option set's (after it, what the record
// holds: another program's value stored since the same choice was refused stands), and after
// it the chart lists refresh the main window and the ephemeris lists reload the ephemeris
// options.
void choose_option(OptionList list, const std::string& text, ProgramOptions& program_options,
                   ChartOptions& chart_options, CurrentOptionSet& current, const OptionChoiceSteps& steps);

}  // namespace velmorak
