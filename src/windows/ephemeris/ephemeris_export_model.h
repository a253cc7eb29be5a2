#pragma once
// The rules of the window "SAVE EPHEMERIS TO DISK": START checks the entries (every fault
// in the error window), asks before an earlier ephemeris of the name is replaced, sets
// up the exported zodiac and starts the run; the window then calls step() from its event
// loop until the run ends, so progress shows and Cancel is heard between batches of days.
// A finished run says nothing; a failure is told. The zodiac in force before comes back
// when the run ends, however it ends.

#include "core/messages.h"
#include "data/chart_calculation.h"
#include "data/ephemeris_export.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmorak {

inline constexpr const char* kEphemerisExportCaption = "SAVE EPHEMERIS TO DISK";

struct EphemerisExportServices {
    Messages& messages;
    std::filesystem::path data_folder;
    // The calculation the run uses, made when a run starts.
    std::function<ChartCalculationContext()> calculation;
    // The days the outer-planet table serves; nullopt when it is not loaded.
    std::function<std::optional<UsableDays>()> usable_days;
    // Lists the faults in the error window and waits for its OK.
    std::function<void(const std::vector<std::string>&)> show_errors;
    // Sets up the current zodiac for the run, and puts the one in force before back.
    std::function<void()> set_up_zodiac;
    std::function<void()> restore_zodiac;
};

class EphemerisExportModel {
public:
    explicit EphemerisExportModel(EphemerisExportServices services) : services_(std::move(services)) {}
    ~EphemerisExportModel();

    EphemerisEntries entries;
    // Days written per step (one transaction each).
    long days_per_step = 250;

    enum class Start { refused, declined, running };
    // START: refused when an entry is at fault or the file may not be replaced, declined
    // when the user keeps an existing file.
    Start start();
    // Writes the next batch; false once the run has ended (finished, or failed and told).
    bool step();
    // Cancel (or the close box while running): the file being written is deleted.
    void cancel();

    bool running() const { return run_ != nullptr; }
    Messages& messages() { return services_.messages; }
    int progress() const { return run_ ? run_->progress() : 0; }
    // The span's days, for the window's status text.
    long days_written() const { return run_ ? run_->days_written() : 0; }
    long days_total() const { return run_ ? run_->days_total() : 0; }

private:
    void end_run();

    EphemerisExportServices services_;
    std::unique_ptr<ChartCalculationContext> context_;
    std::unique_ptr<EphemerisExportRun> run_;
};

}  // namespace velmorak
