/*
 * Runs the program's start-up as a fixed list of caller-supplied steps, with the chart slots and
 * the printer flag set at set points between them. The data folder is locked before any database
 * step, and the main window is shown last. The other functions do work such steps need: taking the
 * lock, finding the reference folder and reading the sigils.
 */
#include "windows/shell/startup.h"

#include "core/constant_tables.h"
#include "data/file_checks.h"

#include <QCoreApplication>

#include <system_error>

namespace velmorak {

namespace {

// An empty step is skipped, since calling an empty std::function would throw.
void run_startup_step(const std::function<void()>& step) {
    if (step) step();
}

}  // namespace

void initialise_chart_slots(ChartSlots& slots) {
    slots.active_slot = start_active_slot;
    slots.epoch_slot = static_cast<std::int16_t>(start_active_slot + ChartSlots::kEpochOffset);
    // Columns count from 1, so element 0 of reference_event is not copied.
    for (int c = 1; c <= reference_event_columns; ++c)
        slots.at(c, reference_event_slot) = std::string(reference_event[static_cast<std::size_t>(c)]);
}

// Nothing is caught here: a step that throws keeps all later ones from running.
void run_startup_sequence(const StartupSteps& steps, ChartSlots& slots, bool& print_to_printer) {
    run_startup_step(steps.lock_data_folder);
    run_startup_step(steps.name_what_stands_in_place_of_own_files);
    initialise_chart_slots(slots);
    run_startup_step(steps.upgrade_reference_databases);
    run_startup_step(steps.open_option_database);
    run_startup_step(steps.open_events_database_at_start);
    print_to_printer = true;
    run_startup_step(steps.open_time_change);
    run_startup_step(steps.load_colour_sets);
    run_startup_step(steps.open_outer3_database);
    run_startup_step(steps.open_asteroid_database);
    run_startup_step(steps.open_stars_database);
    run_startup_step(steps.load_star_catalogue);
    run_startup_step(steps.read_fixed_point_sigils);
    run_startup_step(steps.tell_option_values_not_taken);
    run_startup_step(steps.show_main_window);
}

// The caller owns the lock; it stays empty on both failure paths, whose reasons share one closing
// message.
void lock_data_folder(std::optional<db::DataFolderLock>& lock, Messages& messages,
                      const std::filesystem::path& data_folder) {
    // A repeated start-up keeps the lock it already holds.
    if (lock) return;
    std::string why;
    try {
        lock = db::DataFolderLock::take(data_folder);
        if (lock) {
            keep_notes_of_files_in(data_folder);
            return;
        }
        why = "Another VELMORAK, or a tool working on the data folder, is using the data folder " +
              data_folder.string() + ".\n\nOnly one may use a data folder at a time.";
    } catch (const std::system_error& e) {
        why = "The data folder " + data_folder.string() + " cannot be locked for this VELMORAK (" +
              e.code().message() + "), so another VELMORAK could use it at the same time.";
    }
    const Message message{"VELMORAK", why + " This VELMORAK ends and leaves the data folder as it is.",
                          MessageIcon::Exclamation, MessageButtons::Ok};
    messages.show(message);
    messages.end_program(message);
}

std::filesystem::path shipped_reference_folder() {
    const std::filesystem::path program_folder = QCoreApplication::applicationDirPath().toStdString();
    // A program in /opt/app/bin gets /opt/app/reference.
    return program_folder.parent_path() / "reference";
}

void read_fixed_point_sigils(db::Recordset& fixed_points, FixedPointSigils& sigils) {
    fixed_points.move_first();
    // Sigils go by row order; surplus rows are ignored, and with too few rows the remaining
    // entries keep their values.
    for (std::size_t k = 0; !fixed_points.eof() && k < sigils.size(); ++k) {
        sigils[k] = fixed_points.get("sigil").text_or_empty();
        fixed_points.move_next();
    }
}

}  // namespace velmorak
