#pragma once
// The rules of the chart window's planetary motion frame: its entries and their
// defaults, what each world-view button shows and unticks, the check of the period
// and the bodies before a drawing, and the settings the drawing takes from the frame.

#include "core/messages.h"
#include "display/display_state.h"
#include "display/planetary_motion.h"
#include "windows/charts/chart_commands.h"

#include <optional>

#include <string>
#include <vector>

namespace velmorak {

// The texts and ticks of the frame as the user left them.
struct MotionFrame {
    std::string start_day, start_month, start_year;
    std::string end_day, end_month, end_year;
    MotionTicks ticks{};
    MotionView view = MotionView::geocentric;
    std::string rot_x = "0", rot_y = "0", rot_z = "0";
};

// The frame as the chart window is first made: the period from today to the same day
// next year, no body ticked, the geocentric view, rotations 0.
MotionFrame default_motion_frame(int day, int month, int year);

// The check boxes and rotation lists a view shows. Mercury, Venus and Mars are always
// shown.
struct MotionViewControls {
    bool sun = true;
    bool moon = true;
    bool earth = false;
    bool jupiter_to_pallas = true;  // Jupiter .. Pluto, Chiron and the four asteroids
    bool rotations = false;         // the three rotation lists and their hint
};
MotionViewControls motion_view_controls(MotionView view);
// A world-view button clicked: the view is chosen and every body the view hides is
// unticked. Returns what to show.
MotionViewControls choose_motion_view(MotionFrame& frame, MotionView view);

// The check of the whole frame before a drawing: one line per fault, none when the
// chart may be drawn. Blank or impossible days, months and years, an end not after the
// start, a period of more than 2 years with the Moon, of more than 100 years with any
// body inside Jupiter's orbit or the asteroids, of more than 2000 years, or dates the
// planetary tables do not serve.
std::vector<std::string> check_dates(const MotionFrame& frame);

// The drawing's settings: each date part rounded to a whole number, a rotation that
// holds no number read as 0 degrees. Call after check_dates has passed.
MotionSettings motion_settings(const MotionFrame& frame);

// The check of one date field when it loses the focus (blank allowed): true when the
// text was refused, after its message box; the focus then goes back to the field.
enum class MotionDateField { day, month, year };
bool motion_date_field_refused(MotionDateField field, const std::string& text, Messages& messages);

// What DISPLAY asks of the rest of the program.
class MotionFrameHooks {
public:
    virtual ~MotionFrameHooks() = default;
    // The error window, shown modally with one line per fault.
    virtual void show_errors(const std::vector<std::string>& /*lines*/) {}
    virtual void load_planetary_motion_options() {}
    virtual void load_colour_sets() {}
    virtual void screen_display() {}
};

// DISPLAY (display_motion): the frame is checked; on a fault the error window lists
// every fault and the chart key stays "plan display", so a redraw shows the bare ring.
// Otherwise the motion options are loaded, the chart key becomes "planets motion" and
// the chart is drawn with the settings written to `drawn`, which the drawing (and a print of it)
// reads until the next DISPLAY. False when the frame was refused.
bool display_motion(const MotionFrame& frame, DisplayState& display,
                  ChartWindowState& window, MotionFrameHooks& hooks,
                  MotionSettings& drawn);

}  // namespace velmorak
