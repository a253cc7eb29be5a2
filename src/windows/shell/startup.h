#pragma once
// The start-up sequence: the data folder's lock, the constant tables, the option, events, place, outer-planet,
// asteroid and star databases opened in a fixed order, the printer's colour set, the
// star catalogue and the fixed-point symbols, then the main window. The same sequence
// runs again after a backup has closed and copied the data files.

#include "core/messages.h"
#include "data/chart_slots.h"
#include "platform/db/data_folder_lock.h"
#include "platform/db/recordset.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace velmorak {

// The symbols of the twelve fixed points; entry k - 1 holds the k-th record's.
using FixedPointSigils = std::array<std::string, 12>;

// The steps of the sequence that belong to other parts of the program, in the order
// they run. Each may be empty.
struct StartupSteps {
    std::function<void()> lock_data_folder;  // before anything of the data folder is read
    // Names what stands where the program keeps files of its own (a named pipe, a folder).
    std::function<void()> name_what_stands_in_place_of_own_files;
    std::function<void()> upgrade_reference_databases;  // before any database is opened
    std::function<void()> open_option_database;
    std::function<void()> open_events_database_at_start;
    std::function<void()> open_time_change;
    std::function<void()> load_colour_sets;  // the printer's set: the printer flag is on
    std::function<void()> open_outer3_database;
    std::function<void()> open_asteroid_database;
    std::function<void()> open_stars_database;
    std::function<void()> load_star_catalogue;
    std::function<void()> read_fixed_point_sigils;
    // Tells, in one message, the option fields whose values the loaders could not take.
    std::function<void()> tell_option_values_not_taken;
    std::function<void()> show_main_window;
};

// The constant part of the tables: the active event is the first panel's and chart
// slot 21 holds the built-in reference event.
void initialise_chart_slots(ChartSlots& slots);

// Runs the sequence: the chart slots' start values, then the steps above in order with
// the printer flag turned on before the place database is opened. No file of the data
// folder is removed: the program makes no temporary file there, and any name it could
// clean up ("bio3.zod.mdb") may be an events database of the user's.
void run_startup_sequence(const StartupSteps& steps, ChartSlots& slots, bool& print_to_printer);

// Takes the data folder's lock for the rest of the run, unless `lock` holds it already
// (a start after a backup). When another VELMORAK or a tool holds it, or it cannot be
// taken, says so naming the folder and ends the program, having touched nothing.
void lock_data_folder(std::optional<db::DataFolderLock>& lock, Messages& messages,
                      const std::filesystem::path& data_folder);

// The reference databases the program's build delivers: the folder "reference" beside
// the folder of the program file (the set-up builds them there).
std::filesystem::path shipped_reference_folder();

// Reads the field "sigil" of the fixed-points table record by record in stored order
// into the entries from the first on; entries past the last record keep their text. The table
// holds twelve records; further records are not read, and a Null symbol reads as "".
void read_fixed_point_sigils(db::Recordset& fixed_points, FixedPointSigils& sigils);

}  // namespace velmorak
