#include "windows/ephemeris/ephemeris_export_model.h"

#include "core/legacy_numeric.h"

#include <cstdio>
#include <system_error>

namespace velmorak {

namespace {

constexpr const char* kExportTitle = "VELMORAK";

}  // namespace

std::string approximate_size_text(std::uintmax_t bytes) {
    struct Unit {
        double size;
        const char* name;
    };
    const Unit units[] = {{1e9, "GB"}, {1e6, "MB"}, {1e3, "KB"}};
    for (const Unit& unit : units) {
        const double value = static_cast<double>(bytes) / unit.size;
        if (value < 1.0) continue;
        // Two figures below ten, whole numbers above.
        char text[32];
        std::snprintf(text, sizeof text, value < 9.95 ? "about %.1f %s" : "about %.0f %s", value, unit.name);
        return text;
    }
    return "about " + std::to_string(bytes) + " bytes";
}

EphemerisExportModel::~EphemerisExportModel() {
    if (running()) cancel();
}

EphemerisExportModel::Start EphemerisExportModel::start() {
    if (running()) return Start::refused;
    const std::vector<std::string> faults =
        check_ephemeris_entries(entries, services_.usable_days ? services_.usable_days() : std::nullopt);
    if (!faults.empty()) {
        if (services_.show_errors) services_.show_errors(faults);
        return Start::refused;
    }
    const std::string& name = entries.file_name;
    const EphemerisSpan span = ephemeris_span(entries);
    const std::uintmax_t estimate = estimated_ephemeris_bytes(span);
    if (estimate >= kLargeEphemerisBytes &&
        services_.messages.show(kEphemerisSizeTitle,
                                "The ephemeris from " + std::to_string(span.start_year) + " to " +
                                    std::to_string(span.end_year) + " (" + std::to_string(span.days()) +
                                    " days) will take " + approximate_size_text(estimate) + " of disk space in " +
                                    services_.data_folder.string() + ".\n\nDo you want to write it?",
                                MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes) {
        return Start::declined;
    }
    std::filesystem::path found;
    switch (existing_ephemeris_file(services_.data_folder, name, &found)) {
        case ExistingFile::none: break;
        case ExistingFile::foreign:
            services_.messages.show("DUPLICATE FILE NAME",
                                    "The file " + found.filename().string() +
                                        " is not an ephemeris database and will not be replaced. Please choose "
                                        "another name.",
                                    MessageIcon::Exclamation, MessageButtons::Ok);
            return Start::refused;
        case ExistingFile::ephemeris:
            if (services_.messages.show("DUPLICATE FILE NAME",
                                        "The database file " + name +
                                            " already exists. Do you wish to overwrite it?",
                                        MessageIcon::None, MessageButtons::YesNo) != MessageAnswer::Yes) {
                return Start::declined;
            }
            break;
    }
    context_ = std::make_unique<ChartCalculationContext>(services_.calculation());
    if (services_.set_up_zodiac) services_.set_up_zodiac();
    run_ = std::make_unique<EphemerisExportRun>(*context_, services_.data_folder, name, span);
    estimated_bytes_ = estimate;
    try {
        run_->start();
    } catch (const RuntimeError& e) {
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
        if (run_->write_days(days_per_step)) return true;
        run_->finish();
    } catch (const RuntimeError& e) {
        run_->cancel();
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
    const std::filesystem::path written = run_->final_path();
    const long days = run_->days_written();
    end_run();
    std::error_code no_size;
    const std::uintmax_t bytes = std::filesystem::file_size(written, no_size);
    services_.messages.show(kEphemerisSavedTitle,
                            "The ephemeris was saved as " + written.filename().string() + " in " +
                                written.parent_path().string() + ": " + std::to_string(days) +
                                " days, one row a day in each of its " + std::to_string(ephemeris_tables().size()) +
                                " tables" + (no_size ? std::string() : " (" + approximate_size_text(bytes) + ")") +
                                ".",
                            MessageIcon::Information, MessageButtons::Ok);
    return false;
}

void EphemerisExportModel::cancel() {
    if (!running()) return;
    run_->cancel();
    end_run();
    services_.messages.show(kExportTitle,
                            "The export was cancelled. No file was made, and an existing file of that name is "
                            "unchanged.",
                            MessageIcon::Information, MessageButtons::Ok);
}

void EphemerisExportModel::end_run() {
    run_.reset();
    estimated_bytes_ = 0;
    context_.reset();
    if (services_.restore_zodiac) services_.restore_zodiac();
}

}  // namespace velmorak
