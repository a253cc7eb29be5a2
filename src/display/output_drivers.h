#pragma once
// The two ways into a chart page or a listing page: screen_display for every chart
// key, screen_display_listings for the listing keys. The caller sets the display
// state and the device; the driver checks the zodiac, opens the print job when
// printing, prepares the drawing area and calls the routine of the key.

#include "display/canvas.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace velmorak {

// The window-flow flags of a chart request.
struct ChartWindowFlags {
    bool aspect_pattern_mode = false;      // the aspect-figure results are browsed
    bool adjust_time_allowed = false;      // the chart may be time-adjusted
    bool adjust_time_active = false;       // a time adjustment is in progress (slot 5)
    bool chart_display_activated = false;  // the chart window has been activated
};

// What the drivers do to the windows around the drawing.
class OutputDriverWindows {
public:
    virtual ~OutputDriverWindows() = default;
    virtual void set_aspect_pattern_frame_visible(bool visible) = 0;
    virtual void set_adjust_time_frame_visible(bool visible) = 0;
    // After a cancelled print dialog.
    virtual void show_main_window() = 0;
    // The hourglass over the whole application.
    virtual void set_busy(bool busy) = 0;
};

// The page routines by name ("display_geo_chart", "list_planetary" ...). The
// argument is with_planets for display_lemni_prenatal_3d and unused by the others.
using PageRoutine = std::function<void(bool)>;
using PageRoutines = std::map<std::string, PageRoutine, std::less<>>;

// One row of a key table.
struct PageKey {
    std::string_view key;
    std::string_view routine;  // for "biog_transit" chosen by the biography kind
    bool portrait;
    bool prepare_area;
    bool with_planets = false;
};

std::span<const PageKey> chart_keys();
std::span<const PageKey> listing_keys();

struct OutputDriver {
    Canvas& canvas;
    const std::string& current_zodiac;
    const std::int16_t& moon_node;
    ChartWindowFlags& flags;
    std::int16_t& display_slot;
    std::int16_t& first_chart_slot;
    const std::string& biography_kind;  // "B", "T" or "P"
    OutputDriverWindows& windows;
    const PageRoutines& routines;
};

void screen_display(OutputDriver& driver);
void screen_display_listings(OutputDriver& driver);

}  // namespace velmorak
