#include "data/option_database.h"

#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "data/aspect_set.h"
#include "data/chart_options.h"
#include "data/colour_set.h"
#include "data/file_checks.h"
#include "data/locked_files.h"
#include "data/option_values.h"
#include "data/program_options.h"
#include "data/reference_databases.h"
#include "platform/runtime_error.h"

namespace velmorak {

namespace {

constexpr const char* kRoutine = "open option database";

// A failure's description as the fatal message gives it: one line.
std::string one_line_description(const RuntimeError& e) {
    std::string text = e.description();
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// Runs one guarded step; a run-time failure in it shows the code's fatal message. Another
// program's lock on the file is told in the lock's words, naming that program.
template <typename Step>
void guarded(Messages& messages, const std::string& data_folder, const char* prefix, const char* closing,
             Step&& step) {
    try {
        step();
    } catch (const RuntimeError& e) {
        const std::string description =
            is_lock(e) ? locked_reference_database_text(kOptionDatabaseFile, data_folder) + " " +
                             std::string(kLockedReferenceAdvice) + " "
                       : one_line_description(e);
        fatal_error(messages, kRoutine,
                    std::string(prefix) + str(static_cast<long long>(e.number())) + " - " + description + closing);
    }
}

void call(const std::function<void()>& step) {
    if (step) step();
}

// The current zodiac at start-up: a built-in zodiac, or a user zodiac of the table.
void set_up_current_zodiac(OptionState& s, Messages& messages, const OptionStartupSteps& steps) {
    ChartOptions& chart = s.chart_options;
    CurrentOptionSet& current = s.current_option_set;
    // A zodiac field without a name (a value the loader could not take, told with the
    // others) is the tropical zodiac, as a name the table does not hold.
    if (current.current_zodiac.empty()) current.current_zodiac = "Tropical";
    if (current.current_zodiac != "Tropical" && current.current_zodiac != "Draconic") {
        db::Recordset& zodiacs = *chart.zodiac_recordset;
        zodiacs.seek(db::SeekOp::Equal, {db::Value(current.current_zodiac)});
        if (!zodiacs.no_match()) {
            chart.zodiac_bookmark = zodiacs.bookmark();
            zodiacs.go_to(*chart.zodiac_bookmark);
            call(steps.load_zodiac_record);
            const db::Value constellation = zodiacs.get("constellation");
            chart.sign_mode = !constellation.is_null() && option_text(constellation) == "Equal";
            call(steps.set_zodiac);
            return;
        }
        messages.show("VELMORAK", "Zodiac: " + current.current_zodiac + " does not exist",
                      MessageIcon::None, MessageButtons::Ok);
        // Charts cannot be drawn in a zodiac that is not there: use the tropical one.
        current.current_zodiac = "Tropical";
    }
    chart.sign_mode = true;
    call(steps.set_zodiac);
}

}  // namespace

void open_option_database(OptionState s, Messages& messages, const std::string& data_folder,
                          const OptionStartupSteps& steps) {
    ProgramOptions& program = s.program_options;
    ChartOptions& chart = s.chart_options;

    // A missing file is named with the command that builds it, as the other reference
    // databases are; any other failure to open it is QZ1.
    const std::string path = require_reference_file(messages, data_folder, kOptionDatabaseFile);
    guarded(messages, data_folder, "QZ1-Error ",
            "Opening OPTIONS database. This is a fatal error. Please contact Wessikar", [&] {
                program.option_database = db::Database::open(path, FileChecks{data_folder}.notes());
                program.recordset = program.option_database->open_table("option_name");
                move_to_only_record(*program.recordset);
            });
    db::Database& database = *program.option_database;
    // A choice the file refuses to store is told once, and stands for the run.
    program.write_refusals.option_file = path;
    program.writes.refusals = &program.write_refusals;
    chart.writes.refusals = &program.write_refusals;
    program.write_refusals.tables = {{&program.writes, &program.recordset}, {&chart.writes, &chart.recordset}};

    load_program_options(program);

    chart.recordset = database.open_table("options");
    move_to_only_record(*chart.recordset);
    load_chart_options(chart, s.current_option_set);
    // The fields the other loaders and the windows read later: their refused values are told
    // at this start with the rest.
    check_option_fields(program, chart);

    guarded(messages, data_folder, "QZ2-Error ",
            "Opening ZODIAC  database. This is a fatal error. Please contact Wessikar",
            [&] { chart.zodiac_recordset = database.open_table("zodiac"); });
    chart.zodiac_recordset->set_index("zodiac_name");

    set_up_current_zodiac(s, messages, steps);

    guarded(messages, data_folder, "QZ3-Error ",
            "Opening ASPECT database. This is a fatal error. Please contact Wessikar",
            [&] { s.aspect_set.aspects_recordset = database.open_table("aspects"); });
    s.aspect_set.aspects_recordset->set_index("aspect_set");

    guarded(messages, data_folder, "QZ4-Error ",
            "Opening COLOUR database. This is a fatal error. Please contact Wessikar",
            [&] { s.colour_set.colours_recordset = database.open_table("colour"); });
    s.colour_set.colours_recordset->set_index("name_index");

    s.colour_set.active_colour_set = "None";
    set_default_colours(s.colour_set);
    call(steps.apply_display_options);
}

}  // namespace velmorak
