/*
 * Runs one export at a time as a small state machine: start() passes the entries through their
 * checks and builds a calculation context and a run, step() writes batches, and finishing, failure
 * or cancel() all lead to end_run(). The run works on the context by reference, so the two are
 * made and released as a pair. Setting up the zodiac in start() is matched by restoring it in
 * end_run().
 */
#include "windows/ephemeris/ephemeris_export_model.h"

#include "core/legacy_numeric.h"

namespace velmorak {

namespace {

constexpr const char* kExportTitle = "VELMORAK";

}  // namespace

EphemerisExportModel::~EphemerisExportModel() {
    // Goes through cancel() rather than just dropping the run, so the zodiac is also put back when
    // the model is destroyed in mid-run.
    if (running()) cancel();
}

EphemerisExportModel::Start EphemerisExportModel::start() {
    if (running()) return Start::refused;
    // A missing usable_days service is treated like an outer-planet table that is not loaded: the
    // check gets nullopt.
    const std::vector<std::string> faults =
        check_ephemeris_entries(entries, services_.usable_days ? services_.usable_days() : std::nullopt);
    if (!faults.empty()) {
        if (services_.show_errors) services_.show_errors(faults);
        return Start::refused;
    }
    const std::string& name = entries.file_name;
    std::filesystem::path found;
    switch (existing_ephemeris_file(services_.data_folder, name, &found)) {
        case ExistingFile::none: break;
        case ExistingFile::foreign: {
            std::error_code ec;
            // is_directory() is given an error code, so a failed lookup does not throw but gives
            // false, and the text then says "The file".
            services_.messages.show("DUPLICATE FILE NAME",
                                    std::string(std::filesystem::is_directory(found, ec) ? "The folder " : "The file ") +
                                        found.filename().string() +
                                        " is not an ephemeris database and will not be replaced. Please choose "
                                        "another name.",
                                    MessageIcon::Exclamation, MessageButtons::Ok);
            return Start::refused;
        }
        case ExistingFile::ephemeris:
            if (services_.messages.show("DUPLICATE FILE NAME",
                                        "The database file " + name +
                                            " already exists. Do you wish to overwrite it?",
                                        MessageIcon::None, MessageButtons::YesNo) != MessageAnswer::Yes) {
                return Start::declined;
            }
            break;
    }
    // The context must exist before the run, which keeps working on it. The zodiac is switched
    // only after the checks and the question, so a refused or declined start leaves it alone.
    context_ = std::make_unique<ChartCalculationContext>(services_.calculation());
    if (services_.set_up_zodiac) services_.set_up_zodiac();
    run_ = std::make_unique<EphemerisExportRun>(*context_, services_.data_folder, name, ephemeris_span(entries));
    try {
        run_->start();
    } catch (const RuntimeError& e) {
        // run_ is already set here, so a failed start is undone just as a failed batch is;
        // otherwise running() would stay true and block the next START.
        run_->cancel();
        end_run();
        services_.messages.show(kExportTitle,
                                "The ephemeris file could not be made in " + services_.data_folder.string() + ":\n" +
                                    e.description(),
                                MessageIcon::Exclamation, MessageButtons::Ok);
        return Start::refused;
    }
    return Start::running;
}

bool EphemerisExportModel::step() {
    if (!running()) return false;
    try {
        // With 250 days per step, a span of 600 days is written as 250, 250 and 100, and control
        // goes back to the window between batches.
        if (run_->write_days(days_per_step)) return true;
        run_->finish();
    } catch (const RuntimeError& e) {
        run_->cancel();
        // Ending the run before the message means that the earlier zodiac is back and running() is
        // false while the user reads it.
        end_run();
        services_.messages.show(kExportTitle,
                                "The ephemeris could not be written: " + e.description() +
                                    "\nNo file was made, and an existing file of that name is unchanged.",
                                MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    } catch (const std::filesystem::filesystem_error& e) {
        run_->cancel();
        end_run();
        services_.messages.show(kExportTitle,
                                std::string("The ephemeris could not be saved under its name: ") + e.what() +
                                    "\nAn existing file of that name is unchanged.",
                                MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    }
    // A finished export shows no message: the bar goes and the window stays as it was.
    end_run();
    return false;
}

void EphemerisExportModel::cancel() {
    if (!running()) return;
    // Like a finished run, a cancelled one shows no message: the file being written goes,
    // an existing file of that name stays as it was, and the window is ready again.
    run_->cancel();
    end_run();
}

void EphemerisExportModel::end_run() {
    // The run goes before the context it refers to.
    run_.reset();
    context_.reset();
    if (services_.restore_zodiac) services_.restore_zodiac();
}

}  // namespace velmorak
