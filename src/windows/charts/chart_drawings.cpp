/*
 * Ties the chart drawing routines to the running program. The constructor assembles three contexts
 * over the program's state, for the wheels, the VAV charts and the prenatal charts, and gives them
 * hooks that lead back here whenever a drawing needs positions or aspect figures calculated.
 * add_routines then files the drawings under the names the output driver calls, each closure
 * passing its routine the context it takes. Star analysis builds a context of its own for each
 * page. The remaining methods answer the drawings' questions about options and colours, reading
 * the program at the moment they are asked.
 */
#include "windows/charts/chart_drawings.h"

#include "core/chart_pipeline.h"
#include "core/legacy_numeric.h"
#include "data/option_values.h"
#include "data/option_views.h"
#include "display/star_analysis.h"
#include "display/star_wheels.h"
#include "data/option_values.h"
#include "display/chart_page_context.h"
#include "display/wheels.h"
#include "windows/charts/chart_calculation_hooks.h"

namespace velmorak {

// Members are initialised in the order the class declares them, so drawing_ exists before context_
// takes it, and context_ before vav_ and prenatal_ are built on it. The hooks set below capture
// this, so the object has to stay at one address for as long as a drawing can run.
ProgramChartDrawings::ProgramChartDrawings(Program& program, Canvas& canvas)
    : program_(program),
      context_{canvas,
               program.calculation,
               program.chart_slots,
               program.current_option_set,
               program.zodiac,
               program.aspect_set.aspect_set_name,
               *this,
               drawing_,
               {},
               {},
               {}},
      vav_{context_, {}, {}},
      prenatal_{context_, {}, {}, {}} {
    // The glyphs of the fixed entries that every calculation starts its lists from.
    set_start_glyphs(program.calculation.position_lists);
    context_.calculate_chart = [this](std::int16_t slot, std::int16_t with_motion) {
        calculate(slot, with_motion);
    };
    context_.aspect_figure = [this](AspectPairs pairs, AspectFigure& figure) {
        aspect_figure(pairs, figure);
    };
    // The VAV drawings ask for positions at a moment rather than for a slot, so this hook passes
    // the moment straight to calculate_positions, with a context that lasts for the one call.
    vav_.calculate_positions = [this](double jd) {
        ChartCalculationContext calculation = chart_calculation_context(program_);
        calculate_positions(calculation, jd);
    };
    vav_.load_chart_options = [this] { load_chart_options(program_.chart_options, program_.current_option_set); };
    // A local context would be gone before the drawing used the inputs, hence the member.
    // Assigning a new one frees the previous one, so inputs handed out by an earlier call must not
    // be used after this runs again.
    prenatal_.chart_inputs = [this] {
        stepping_ = std::make_unique<ChartCalculationContext>(chart_calculation_context(program_));
        return chart_inputs(*stepping_);
    };
    prenatal_.prenatal_sectors = [this] {
        if (!program_.chart_options.recordset) return false;
        // No value, or one the start told as not taken, draws no sectors.
        const db::Value value = program_.chart_options.field("prenatal_sectors");
        return option_value_or_none(value, OptionReading::integer) == 1.0;
    };
}

void ProgramChartDrawings::calculate(std::int16_t slot, std::int16_t with_motion) {
    ChartCalculationContext calculation = chart_calculation_context(program_);
    calculate_chart(calculation, program_.chart_slots, slot, with_motion);
}

void ProgramChartDrawings::aspect_figure(AspectPairs pairs, AspectFigure& figure) {
    chart_aspect_figure(program_, pairs, figure);
}

void ProgramChartDrawings::add_routines(PageRoutines& routines) {
    // The stored closure outlives this call, so it copies the routine pointer and holds this, not
    // the local names around it. The driver's bool is dropped here, as these drawings have no use
    // for it.
    auto add = [&](const char* name, void (*routine)(ChartContext&)) {
        routines[name] = [this, routine](bool) { routine(context_); };
    };
    add("display_geo_chart", display_geo_chart);
    add("display_helio_chart", display_helio_chart);
    add("display_lemni_chart", display_lemni_chart);
    add("display_geo_helio_chart", display_geo_helio_chart);
    add("display_helio_triple_chart", display_helio_triple_chart);
    add("display_geo_triple_chart", display_geo_triple_chart);
    add("display_star_geo_chart", display_star_geo_chart);
    add("display_star_sid_trop_chart", display_star_sid_trop_chart);
    add("display_star_geo_helio_chart", display_star_geo_helio_chart);
    add("display_star_helio_chart", display_star_helio_chart);
    add("display_star_lemni_chart", display_star_lemni_chart);
    auto vav = [&](const char* name, void (*routine)(VavContext&)) {
        routines[name] = [this, routine](bool) { routine(vav_); };
    };
    routines["display_star_analysis_conjunction"] = [this](bool) { star_analysis(false); };
    routines["display_star_analysis_horizon"] = [this](bool) { star_analysis(true); };
    vav("display_vav_event_chart", display_vav_event_chart);
    vav("display_vav_identity_chart", display_vav_identity_chart);
    vav("display_vav_spirit_chart", display_vav_spirit_chart);
    auto prenatal = [&](const char* name, void (*routine)(PrenatalContext&)) {
        routines[name] = [this, routine](bool) { routine(prenatal_); };
    };
    prenatal("display_prenatal_distances", display_prenatal_distances);
    prenatal("display_prenatal_latitudes", display_prenatal_latitudes);
    prenatal("display_lemni_prenatal_distances", display_lemni_prenatal_distances);
    // Here the driver's bool does count: it is handed on to the drawing as with_planets.
    routines["display_lemni_prenatal_3d"] = [this](bool with_planets) {
        display_lemni_prenatal_3d(prenatal_, with_planets);
    };
    // The whole prenatal period, or the day range the prenatal selection hands over.
    auto rectangular = [&](const char* name, void (*routine)(PrenatalContext&, const PrenatalRange&)) {
        // The request is read inside the closure, when the chart is drawn. Read outside it, the
        // range would stay as it was when the routines were registered.
        routines[name] = [this, routine](bool) {
            const ChartRequest& request = program_.chart_request;
            routine(prenatal_, {request.prenatal_chart, static_cast<double>(request.prenatal_start_day),
                                static_cast<double>(request.prenatal_end_day)});
        };
    };
    rectangular("display_prenatal_chart", display_prenatal_chart);
    rectangular("display_prenatal_helio_chart", display_prenatal_helio_chart);
    rectangular("display_prenatal_lemni_chart", display_prenatal_lemni_chart);
}

// Draws nothing when the star records are not open. Otherwise it copies the choices, orbs and star
// entries into a context for this one page, so a change of options shows the next time the page is
// drawn.
void ProgramChartDrawings::star_analysis(bool horizon) {
    Program& p = program_;
    if (!p.reference_databases.stars_recordset) return;
    const ProgramPreferences& o = p.program_options.preferences;
    StarAnalysisContext c{context_.canvas, p.calculation, p.chart_slots};
    c.display_slot = p.chart_slots.display_slot;
    c.star_details = p.chart_request.star_analysis_mode;
    c.choices = {o.charts_longitude_star_group, o.charts_longitude_orb_set, o.charts_long_lat_star_group,
                 o.charts_long_lat_orb_set, o.charts_horizon_star_group, o.charts_horizon_orb_set,
                 o.star_group_names};
    c.orbs = star_orb_options(p.program_options);
    c.actual_position = option_flag(p.program_options.field("actual_position"));
    c.sign_mode = p.zodiac.sign_mode;
    c.stars = read_star_entries(*p.reference_databases.stars_recordset);
    // The star analysis may want a chart without the chart stars. The calculation takes that from
    // the current option set, so the option is put to 0 for this one calculation and then set
    // back.
    c.calculate = [this](std::int16_t slot, bool chart_stars) {
        std::int16_t& option = program_.current_option_set.stars_in_charts;
        const std::int16_t kept = option;
        if (!chart_stars) option = 0;
        // The destructor puts the option back when the lambda is left, also by an exception from
        // the calculation. Without it, a failed calculation would leave the stars switched off for
        // the charts that follow.
        struct Restore {
            std::int16_t& option;
            std::int16_t kept;
            ~Restore() { option = kept; }
        } restore{option, kept};
        set_chart_switches(program_.calculation, true);
        calculate(slot, -1);
    };
    if (horizon) {
        display_star_analysis_horizon(c);
    } else {
        display_star_analysis_conjunction(c);
    }
}

bool ProgramChartDrawings::option_lat_long_secs() const {
    return program_.program_options.option_lat_long_secs();
}

DateClockTextOptions ProgramChartDrawings::date_clock_options() const {
    const ProgramOptions& o = program_.program_options;
    return {o.option_date_format(), o.option_clock_format(), o.option_time_output_secs()};
}

// Colour set flags count as on for any value but 0, here and in flow_colours.
bool ProgramChartDrawings::constellation_lines() const {
    return program_.colour_set.colours.constellation_lines != 0;
}

bool ProgramChartDrawings::flow_colours() const {
    return program_.colour_set.colours.flow_colours != 0;
}

// Gathers the star band's settings from the preferences and the loaded colour set. The two kinds
// of test differ: the display choices compared with 1 are on for exactly 1, while the mega colours
// and the colour set's flags are on for anything but 0. A stored -1 therefore turns d_mega_colours
// on but leaves display_ecliptic off.
StarBandSettings ProgramChartDrawings::star_band_settings() const {
    const ProgramOptions& options = program_.program_options;
    const ProgramPreferences& p = options.preferences;
    const Colours& colours = program_.colour_set.colours;
    StarBandSettings s;
    s.display_ecliptic = p.display_ecliptic == 1;
    s.display_equator = p.display_equator == 1;
    s.display_horizon = p.display_horizon == 1;
    s.display_meridian = p.display_meridian == 1;
    s.actual_position = options.actual_position();
    s.mega_colours = p.d_mega_colours != 0;
    s.conjunction_stars = p.charts_conj_stars == 1;
    s.conjunction_orb_set = p.charts_conj_orb_set;
    s.conjunction_orb_type = p.charts_conj_orb_type;
    s.orbs = star_orb_options(options);
    s.outer_circle = p.display_outer_circle == 1;
    // A limit that is no number is read for the number it begins with.
    s.magnitude_limit = to_single(val(p.additional_by_magnitude));
    s.ophiuchus = p.additional_ophiuchus == 1;
    s.non_zodiac = p.additional_non_zodiac == 1;
    s.constellation_figures = p.display_zodiac_lines == 1;
    s.planets = p.display_planets == 1;
    s.star_zodiac_width = p.star_zodiac_width;
    s.stars_as_glyphs = colours.stars_as_glyphs != 0;
    s.stars_as_planets = colours.stars_as_planets != 0;
    return s;
}

const StarCatalogue& ProgramChartDrawings::star_catalogue() const { return program_.star_catalogue; }

}  // namespace velmorak
