/*
 * Answers the canvas's questions about options, colours and owner from the program's own state,
 * held by reference, so each call sees the values of that moment. An option is looked for in its
 * open record first, then in the loaded preferences or the current option set. Colours are found
 * by name through a table of member pointers built once in the constructor, so loading another
 * colour set needs no new table.
 */
#include "display/program_canvas_sources.h"

#include "core/legacy_numeric.h"
#include "data/option_values.h"

namespace velmorak {
namespace {

// A field of an option record; nullopt when the record is not open or the field is Null.
std::optional<db::Value> record_field(const auto& options, std::string_view name) {
    if (!options.recordset) return std::nullopt;
    db::Value value = options.field(name);
    if (value.is_null()) return std::nullopt;
    return value;
}

// The field's width; where it holds no value, or one the start told as not taken, the
// width the preferences loaded.
int line_width(const ProgramOptions& options, std::string_view field, const std::string& loaded) {
    const std::optional<db::Value> value = record_field(options, field);
    const std::optional<double> width = value ? option_value_or_none(*value, OptionReading::integer) : std::nullopt;
    // A half goes to the even neighbour, so a loaded 2.5 gives 2 and 3.5 gives 4. No lower bound
    // is applied here.
    return static_cast<int>(round_half_even(width ? *width : val(loaded)));
}

}  // namespace

ProgramCanvasSources::ProgramCanvasSources(ProgramOptions& program_options, ChartOptions& chart_options,
                                           CurrentOptionSet& current_option_set, ColourSet& colour_set,
                                           Messages* messages)
    : program_options_(program_options),
      chart_options_(chart_options),
      current_option_set_(current_option_set),
      colour_set_(colour_set),
      messages_(messages) {
    for (const ColourField& field : colour_set_fields()) {
        // A field without a colour member gets no entry, so colour() answers 0 for it.
        if (field.colour != nullptr) fields_.emplace(std::string(field.name), field.colour);
    }
}

std::optional<bool> ProgramCanvasSources::option_print_colour() const {
    // A Null field does not count as False: the output stays in colour.
    if (!program_options_.recordset) return program_options_.preferences.option_print_colour;
    // The record is known to be open here, so nullopt can now mean only a Null field; a closed
    // record has already been answered from the preferences.
    const std::optional<db::Value> value = record_field(program_options_, "option_print_colour");
    if (!value) return std::nullopt;
    try {
        return option_truth(*value);
    } catch (const RuntimeError&) {
        return std::nullopt;  // a text that is no truth counts as none
    }
}

int ProgramCanvasSources::option_screen_line_width() const {
    return line_width(program_options_, "option_screen_line_width",
                      program_options_.preferences.option_screen_line_width);
}

int ProgramCanvasSources::option_printer_line_width() const {
    return line_width(program_options_, "option_printer_line_width",
                      program_options_.preferences.option_printer_line_width);
}

std::string ProgramCanvasSources::display_colour_set() const {
    const std::optional<db::Value> value = record_field(chart_options_, "display_colour_set");
    // An empty text in the field is still a value and is returned; only a closed record or a Null
    // falls back to the current option set.
    return value ? value->as_text() : current_option_set_.display_colour_set;
}

std::string ProgramCanvasSources::print_colour_set() const {
    const std::optional<db::Value> value = record_field(chart_options_, "print_colour_set");
    return value ? value->as_text() : current_option_set_.print_colour_set;
}

int ProgramCanvasSources::display_plan_degs() const { return current_option_set_.display_plan_degs; }

int ProgramCanvasSources::display_keldra() const { return current_option_set_.display_keldra; }

void ProgramCanvasSources::read_colour_set(const std::string& name) {
    // The qualified name is needed: the member of the same name hides the free function.
    velmorak::read_colour_set(colour_set_, name);
    // Runs after the load, which is what leaves the faults to tell; without messages nothing is
    // told here.
    if (messages_) colour_set_.faults.tell(*messages_, kColourSetLeftOut);
}

std::string ProgramCanvasSources::active_colour_set() const { return colour_set_.active_colour_set; }

Colour ProgramCanvasSources::colour(std::string_view field) const {
    const auto found = fields_.find(field);
    if (found == fields_.end()) return 0;
    // The member pointer is applied to the colours loaded now, so the answer changes with the set.
    return colour_set_.colours.*(found->second);
}

OwnerFields ProgramCanvasSources::owner() const {
    // Comes from the loaded preferences alone, even while an option record is open.
    const ProgramPreferences& p = program_options_.preferences;
    return OwnerFields{p.user_name, {p.add1, p.add2, p.add3, p.add4}, p.tel};
}

}  // namespace velmorak
