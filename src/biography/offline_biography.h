#pragma once
// A biography run outside the program's windows, for the command-line runner, the
// benchmarks and the tests: the option state of a data folder, the calculation over
// it, the event slots, a host that shows nothing and never cancels, and windows that
// are never shown.

#include "biography/biography_driver.h"
#include "data/offline_options.h"
#include "display/output_drivers.h"

#include <memory>
#include <string>

namespace velmorak {

class SilentHost : public BiographyHost {
public:
    void show_progress(bool) override {}
    void show_lifetime(const std::string&) override {}
    void show_percent(std::int16_t) override {}
    void yield() override {}
    bool cancel_requested() override { return false; }
    void set_biography_menus(bool) override {}
    void set_continue_enabled(bool) override {}
};

// The windows around a run: no main window to show, no hourglass.
class SilentWindows : public OutputDriverWindows {
public:
    void set_aspect_pattern_frame_visible(bool) override {}
    void set_adjust_time_frame_visible(bool) override {}
    void show_main_window() override {}
    void set_busy(bool) override {}
};

struct OfflineBiography : OfflineOptions {
    explicit OfflineBiography(Messages& messages) : OfflineOptions(messages) {
        set_start_glyphs(calculation.position_lists);
    }

    // Opens the folder's option database and takes the option set of biography runs
    // of the kind ("B" the biographies' aspect set, any other the transits') in the
    // tropical zodiac, with the aspect set of that name (empty: the option set's).
    // False when the folder holds no option database.
    bool open_options(const std::string& folder, const std::string& aspect_set_name = "",
                      const std::string& biography_kind = "T");
    // Opens the folder's outer-planet and asteroid tables for the calculation; false
    // when either file is missing (Uranus to Pluto are then left out).
    bool open_tables(const std::string& folder);
    // The run's context over this state.
    BiographyContext context(PhenomenaPageWriter& writer, BiographyHost& host);

    ChartSlots slots;
    BiographyRun run;
};

}  // namespace velmorak
