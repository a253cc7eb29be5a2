/*
 * Fills the option lists and writes a choice back to the option records, both driven by one row
 * per list in kLists. fill_option_list puts in the fixed entries, walks the matching recordset and
 * notes left-out rows in the caller's RowFaults; failures on the way go through fill_step, which
 * ends in a fatal message unless there was simply no current record. choose_option looks up the
 * same row for the record and field, updates the current option set, stores the text, and only
 * then runs the caller's refresh steps. The recordsets are borrowed, so a fill moves the current
 * record of whoever else uses them.
 */
#include "windows/shell/option_lists.h"

#include "data/zodiac_table.h"

#include "core/plain_text.h"
#include "data/colour_set.h"
#include "platform/runtime_error.h"

#include <optional>
#include <stdexcept>

namespace velmorak {

namespace {

using E = OptionEntries;
using R = OptionRecord;

// Rows must stand in the order of the OptionList enumerators, because option_list_info() indexes
// by the enum value: selected_zodiac is 2, so it is the third row. The house-system rows have no
// fatal routine and code 0, since their fill returns before any table is read.
constexpr std::array<OptionListInfo, 10> kLists = {{
    {OptionList::selected_house_system, "selected_house_system", "House system:", E::house_systems,
     R::chart_options, "house_system", "", 0},
    {OptionList::Selected_polar_house_system, "Selected_polar_house_system", "Polar house system:",
     E::house_systems, R::chart_options, "polar_house_system", "", 0},
    {OptionList::selected_zodiac, "selected_zodiac", "Zodiac in charts:", E::zodiacs, R::chart_options,
     "zodiac", "SELECTED ZODIAC-GOT FOCUS", 27},
    {OptionList::selected_aspect_charts, "selected_aspect_charts", "Aspect set in charts:", E::aspect_sets,
     R::chart_options, "aspect_set_charts", "SELECTED ASPECT CHARTS-GOT FOCUS", 24},
    {OptionList::selected_display_colour_set, "selected_display_colour_set", "Display colour set:",
     E::screen_colour_sets, R::chart_options, "display_colour_set", "ZODIAC OPTION-GOT FOCUS", 25},
    {OptionList::selected_print_colour_set, "selected_print_colour_set", "Print colour set:",
     E::printer_colour_sets, R::chart_options, "print_colour_set", "ZODIAC OPTION-GOT FOCUS", 26},
    {OptionList::ephemeris_zodiac, "ephemeris_zodiac", "Zodiac in ephemeris", E::zodiacs, R::chart_options,
     "zodiac_ephemeris", "MONTHLY ZODIAC-GOT FOCUS", 21},
    {OptionList::ephemeris_aspect_set, "ephemeris_aspect_set", "Aspect set in ephemeris", E::aspect_sets,
     R::chart_options, "aspect_set_ephemeris", "P ASPECT SET-GOT FOCUS", 20},
    {OptionList::listings_zodiac, "listings_zodiac", "Zodiac in listings", E::zodiacs, R::program_options,
     "listings_zodiac", "ZODIAC OPTION-GOT FOCUS", 23},
    {OptionList::listings_aspect_set, "listings_aspect_set", "Aspect set in listings", E::aspect_sets,
     R::program_options, "listings_aspect_set", "P ASPECT SET-GOT FOCUS", 22},
}};

// choose_option stores the chosen text, not its position, so rewording an entry changes what is
// written to the record.
constexpr std::array<std::string_view, 11> kHouseSystems = {
    "None", "Asc. MC only", "Meridian", "Regiomontanus", "Porphyry", "Equal",
    "Morinus", "Koch", "Topocentric", "Placidus", "Campanus"};

// Does not return, so fill_step has nothing to hand back after a failure. A list with code 27 gets
// the prefix "QZ27-Error ".
[[noreturn]] void fill_failed(const OptionListInfo& info, Messages& messages, int number,
                              const std::string& description) {
    const std::string prefix = "QZ" + std::to_string(info.fatal_code) + "-Error ";
    fatal_error(messages, info.fatal_routine, fatal_error_number_text(prefix, number, description));
}

// Runs one step of a fill; "no current record" passes quietly, anything else is fatal.
template <typename Step>
void fill_step(const OptionListInfo& info, Messages& messages, Step step) {
    try {
        step();
    } catch (const RuntimeError& e) {
        // Only the rest of this step is skipped: entries already added stay, and the caller goes
        // on to its next step.
        if (e.number() == error_number::no_current_record) return;
        fill_failed(info, messages, e.number(), e.description());
    } catch (const std::exception& e) {
        // A plain exception carries no error number, so 0 stands in and what() is the description.
        fill_failed(info, messages, 0, e.what());
    }
}

}  // namespace

std::span<const OptionListInfo> option_lists() { return kLists; }

const OptionListInfo& option_list_info(OptionList list) { return kLists.at(static_cast<std::size_t>(list)); }

const std::array<std::string_view, 11>& house_system_choices() { return kHouseSystems; }

FilledList fill_option_list(OptionList list, const OptionTables& tables, const std::string& shown_text,
                            const std::string& current_zodiac, Messages& messages) {
    const OptionListInfo& info = option_list_info(list);
    FilledList filled;
    filled.text = list == OptionList::ephemeris_zodiac ? current_zodiac : shown_text;

    db::Recordset* table = nullptr;
    switch (info.entries) {
    case E::house_systems:
        // Filled once by the main window's Load; not from the database.
        filled.entries.assign(kHouseSystems.begin(), kHouseSystems.end());
        // Returning here keeps these lists away from fill_step, for which their rows carry no
        // message.
        return filled;
    case E::zodiacs:
        // Shell::set_up_zodiac compares with these exact spellings to know that no zodiac record
        // is to be looked up.
        filled.entries = {"Tropical", "Draconic"};
        table = tables.zodiac;
        break;
    case E::aspect_sets:
        filled.entries = {"None"};
        table = tables.aspects;
        break;
    case E::screen_colour_sets:
    case E::printer_colour_sets:
        filled.entries = {"None"};
        table = tables.colours;
        break;
    }
    // Without a table the list still offers its fixed entries.
    if (table == nullptr) return filled;

    RowFaults unnoted;  // where the caller keeps no faults
    // The walk can note faults without testing for null; those in the local object vanish with the
    // call.
    RowFaults& faults = tables.faults ? *tables.faults : unnoted;
    fill_step(info, messages, [&] {
        std::string previous;  // the name of the record before; the first compares with ""
        std::optional<ZodiacRecordLook> zodiac_look;
        // Built inside the step so that a failure here is handled like one of the walk, and only
        // for the zodiac table.
        if (info.entries == E::zodiacs) zodiac_look.emplace(*table);
        table->move_first();
        while (!table->eof()) {
            const db::Value stored_name = table->get("Name");
            // The limit counts characters, not bytes, and is inclusive: with a width of 20, a name
            // of 20 is kept and one of 21 left out. The null test comes first, as there is no text
            // to measure otherwise.
            const bool too_long = tables.choice_width > 0 && !stored_name.is_null() &&
                                  character_count(stored_name.text_view()) > tables.choice_width;
            if (stored_name.is_null() || too_long) {
                // No entry a list can show or store: left out, and told.
                const std::string_view what = info.entries == E::zodiacs       ? "the zodiac table"
                                              : info.entries == E::aspect_sets ? "the aspect sets"
                                                                               : "the colour sets";
                faults.note({"option.mdb", table->table_name(), table->bookmark().row,
                             "a record of " + std::string(what), "Name", stored_name,
                             too_long ? "a name of at most " + std::to_string(tables.choice_width) + " characters"
                                      : std::string("a name")});
                // The continue passes over the move at the loop's end; without this one the walk
                // would stay on the same record for ever. "previous" is untouched, so the same
                // aspect set on both sides of a skipped row is still listed once.
                table->move_next();
                continue;
            }
            const std::string name = stored_name.as_text();
            switch (info.entries) {
            case E::aspect_sets:
                // Only neighbours are compared: A, A, B, A gives A, B, A. Listing each set once
                // therefore relies on the table's index order keeping its records together.
                if (name != previous) filled.entries.push_back(name);
                previous = name;
                break;
            case E::screen_colour_sets:
            case E::printer_colour_sets: {
                const std::int16_t wanted =
                    info.entries == E::screen_colour_sets ? kScreenColourSet : kPrinterColourSet;
                if (colour_set_device(table->get("display_or_printer"), faults, table->bookmark().row, name) == wanted)
                    filled.entries.push_back(name);
                break;
            }
            case E::zodiacs:
                // A zodiac set-up refuses for a field's text no choice could use.
                if (zodiac_look->usable(faults)) filled.entries.push_back(name);
                break;
            default:
                filled.entries.push_back(name);
                break;
            }
            table->move_next();
        }
    });
    // A step of its own, so the table is rewound even when the walk ended early for want of a
    // current record.
    fill_step(info, messages, [&] { table->move_first(); });
    if (tables.faults)
        faults.tell(messages,
                    "VELMORAK leaves these records out of the option lists. A colour set is put right in "
                    "DISPLAY COLOURS or PRINTER COLOURS, which open it with its faults named, a zodiac in ZODIAC.");
    return filled;
}

void choose_option(OptionList list, const std::string& text, ProgramOptions& program_options,
                   ChartOptions& chart_options, CurrentOptionSet& current, const OptionChoiceSteps& steps) {
    const OptionListInfo& info = option_list_info(list);
    // Stays null for lists whose choice is only stored in a record.
    std::string* in_force = nullptr;  // the choice of the current option set the list makes
    switch (list) {
    case OptionList::selected_house_system: in_force = &current.house_system; break;
    case OptionList::selected_zodiac: in_force = &current.current_zodiac; break;
    case OptionList::selected_aspect_charts: in_force = &current.current_aspect_set; break;
    default: break;
    }
    if (in_force) *in_force = text;

    // The read-back below uses chart_options alone, which holds because the three lists that set
    // in_force all have R::chart_options in kLists.
    if (info.record == OptionRecord::program_options)
        program_options.store(info.field, db::Value(text));
    else
        chart_options.store(info.field, db::Value(text));
    // What the record holds is in force: the choice, or a value another program stored since
    // the same choice was refused (which stands over it, and is not written over).
    if (in_force) *in_force = chart_options.field(info.field).text_or_empty();

    // Runs after the store because the steps Shell passes read the option set and record fields
    // just written. Polar house system, colour set and listings choices trigger no step.
    switch (list) {
    case OptionList::selected_house_system:
    case OptionList::selected_zodiac:
    case OptionList::selected_aspect_charts:
        if (steps.apply_display_options) steps.apply_display_options();
        break;
    case OptionList::ephemeris_zodiac:
    case OptionList::ephemeris_aspect_set:
        if (steps.load_ephemeris_options) steps.load_ephemeris_options();
        break;
    default: break;
    }
}

}  // namespace velmorak
