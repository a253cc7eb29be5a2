#pragma once
// What a run of the monthly ephemeris or the star calendar works with: the period and
// choices taken from the window when PRINT was pressed, the program state it draws
// and calculates with, and the host that shows its progress and lets the user cancel.

#include "common/calendar_text.h"
#include "common/zodiac_setup.h"
#include "core/chart_pipeline.h"

#include <cstdint>
#include <string>

namespace velmorak {

struct AspectSet;
struct Canvas;
struct ChartCalculationContext;
struct ChartContext;
struct ChartOptions;
struct CurrentOptionSet;

// The period and the choices of one run, as they stood when PRINT was pressed.
struct MonthlyRequest {
    std::int32_t start_month = 1;
    std::int32_t start_year = 2000;
    std::int32_t end_month = 1;
    std::int32_t end_year = 2000;
    std::string calendar = "G";  // "G" Gregorian, anything else Julian
    // "Geocentric", "Tychonic", "Heliocentric" or "Lemnicentric" (monthly ephemeris).
    std::string world_view = "Geocentric";
    bool phenomena = false;  // monthly ephemeris: each month's phenomena and wheel
};

// Year * 12 + month: months in the order of time.
inline std::int32_t month_index(std::int32_t year, std::int32_t month) { return year * 12 + month; }
// The year and the month (1..12) of a month index.
inline std::int32_t year_of_month_index(std::int32_t index) {
    return (index - 1) / 12 - ((index - 1) % 12 < 0 ? 1 : 0);
}
inline std::int32_t month_of_month_index(std::int32_t index) { return index - 12 * year_of_month_index(index); }

class EphemerisHost {
public:
    virtual ~EphemerisHost() = default;
    // The progress window, shown while a run lasts (the window that started the run is
    // disabled meanwhile).
    virtual void show_progress(bool visible) = 0;
    virtual void set_progress(int percent) = 0;
    // Lets pending window events run: the CANCEL button among them.
    virtual void yield() = 0;
    // True once the user has cancelled; the run then stops after the current day and
    // keeps the pages drawn.
    virtual bool cancel_requested() = 0;
};

// A host for runs without windows (tools, benchmarks): no progress shown, never cancelled.
class SilentEphemerisHost : public EphemerisHost {
public:
    void show_progress(bool) override {}
    void set_progress(int) override {}
    void yield() override {}
    bool cancel_requested() override { return false; }
};

struct EphemerisContext {
    // Drawing, and the wheel's ring, glyph placement and option set.
    ChartContext& wheels;
    // The calculation; its world view is set by the run.
    ChartCalculationContext& calculation;
    // Loaded by the run: the option set's aspect set, or the star calendar's two sets.
    AspectSet& aspect_set;
    // The options record (the star calendar's aspect sets) and the zodiac table.
    ChartOptions& chart_options;
    ZodiacLookup zodiac_lookup;
    // The zodiac set up by the run, and the option set whose zodiac and aspect set it uses.
    ZodiacState& zodiac;
    CurrentOptionSet& options;
    DateTextOptions date_options;
    EphemerisHost& host;
};

// The calculation switches of the daily samples: the bodies, the Moon's latitude and
// node, the full series; no Moon distance.
void set_daily_switches(CalculationState& state);

// The run's zodiac: the option set's, set up with its sign starts; false, after "Zodiac:
// NAME does not exist", when the zodiac table lacks it (nothing runs then).
bool set_up_run_zodiac(EphemerisContext& context);

// 0 hours UT of day 1 of a month in the calendar; a year outside 16 bits raises
// overflow.
double first_of_month(std::int32_t year, std::int32_t month, const std::string& calendar);
// 0 hours UT of day 1 of the month after.
double first_of_next_month(std::int32_t year, std::int32_t month, const std::string& calendar);

// The progress of a run whose middle sample has reached `middle`: its share of the
// way from the first month's start to 30 days after the last month's start, 0..100.
int run_progress(double middle, double start, double end);

}  // namespace velmorak
