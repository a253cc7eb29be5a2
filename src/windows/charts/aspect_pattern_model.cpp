/*
 * Steps through a list of bookmarked events in chart slot 0 and stops at one whose chart holds the
 * chosen aspect figure, or at the next loadable event when no figure is chosen. enter must succeed
 * first: it loads the starting event and saves the display slot, which leave_mode puts back.
 * search then loads line by line, and display_ap_star calculates, tests and draws. line_ is the
 * line last tried and shown_line_ the one slot 0 really holds; they part only when a load fails.
 */
#include "windows/charts/aspect_pattern_model.h"

#include "common/slot_columns.h"

#include <array>
#include <cmath>

namespace velmorak {

namespace {

struct OrbText {
    std::string_view text;
    double degrees;
};

// Minutes are held as fractions of a degree, so "15 mins" is 15/60 = 0.25.
constexpr std::array<OrbText, 12> kOrbs = {{
    {"10 degs", 10.0},
    {"8 degs", 8.0},
    {"6 degs", 6.0},
    {"4 degs", 4.0},
    {"2 degs", 2.0},
    {"1 deg", 1.0},
    {"30 mins", 0.5},
    {"15 mins", 0.25},
    {"8 mins", 8.0 / 60.0},
    {"4 mins", 4.0 / 60.0},
    {"2 mins", 2.0 / 60.0},
    {"1 min", 1.0 / 60.0},
}};

// Repeats the texts of kOrbs in the same order; an orb added there needs its entry and the count
// changed here too.
constexpr std::array<std::string_view, 12> kOrbTexts = {
    kOrbs[0].text, kOrbs[1].text, kOrbs[2].text, kOrbs[3].text, kOrbs[4].text,  kOrbs[5].text,
    kOrbs[6].text, kOrbs[7].text, kOrbs[8].text, kOrbs[9].text, kOrbs[10].text, kOrbs[11].text,
};

constexpr double kTwoPi = 6.28318530717958;
constexpr double kRadToDeg = 57.29577951308238;

// Whether q lies within the orb of the angle a measured anticlockwise from p (degrees).
bool hits(double p, double q, double a, double orb) {
    // Both points must lie within 0 to 360, as only one turn is added back. For p 350, q 19, a 30
    // and orb 2, s is -331, then 29, and d is -1, then 359, which is a hit.
    double s = q - p;
    if (s < 0.0) s += 360.0;
    double d = s - a;
    if (d < 0.0) d += 360.0;
    // The second test catches points just short of the angle. Both are strict, so a point exactly
    // one orb away misses.
    return d < orb || d > 360.0 - orb;
}

}  // namespace

std::span<const std::string_view> search_orb_texts() { return kOrbTexts; }

std::optional<double> search_orb_of(std::string_view text) {
    for (const OrbText& o : kOrbs)
        if (o.text == text) return o.degrees;
    return std::nullopt;
}

// Takes longitudes in radians but an orb in degrees. Each point in turn serves as the base from
// which the figure's other angles are measured, and the first base with enough of them occupied
// settles the answer; an empty list finds nothing.
bool figure_found(std::span<const double> longitudes, const FigureChoice& figure) {
    std::vector<double> points;
    points.reserve(longitudes.size());
    // Rounding down brings negative longitudes into the circle as well: minus a quarter turn
    // becomes 270 degrees.
    for (double l : longitudes) points.push_back((l - kTwoPi * std::floor(l / kTwoPi)) * kRadToDeg);

    std::vector<double> targets;
    int allowance = 0;
    // A kite takes precedence over the star points and needs all three angles.
    if (figure.kite) {
        targets = {150.0, 180.0, 210.0};
    } else if (figure.star_points <= 1) {
        // With no star to build, a single other point within the orb of the base is enough.
        targets = {0.0};
    } else {
        const int n = figure.star_points;
        // The base is itself the first point of the star, so five points leave targets at 72, 144,
        // 216 and 288 degrees.
        for (int k = 1; k < n; ++k) targets.push_back(k * 360.0 / n);
        if (n >= 5) allowance = figure.empty_points;
    }
    const auto target_count = static_cast<int>(targets.size());
    std::vector<bool> marked(targets.size());
    for (std::size_t base = 0; base < points.size(); ++base) {
        std::fill(marked.begin(), marked.end(), false);
        int marks = 0;
        for (std::size_t t = 0; t < targets.size(); ++t) {
            for (std::size_t other = 0; other < points.size(); ++other) {
                // The base is left out, or it would always match the target at 0.
                if (other == base || !hits(points[base], points[other], targets[t], figure.orb)) continue;
                marked[t] = true;
                ++marks;
                // A target counts once, however many points lie on it.
                break;
            }
        }
        // A five-pointed star with one empty point allowed passes with three marks: 4 - 3 - 1 is
        // 0.
        if (target_count - marks - allowance < 1) return true;
    }
    return false;
}

// The tychonic view shares its chart keys with the geocentric one; only the world view tells them
// apart.
PatternChart pattern_chart(const PatternFrame& frame) {
    const bool standard = frame.chart_type == PatternChartType::standard;
    switch (frame.view) {
    case PatternView::heliocentric:
        return {standard ? "helio1" : "star_helio", "Heliocentric"};
    case PatternView::lemnicentric:
        return {standard ? "lem1" : "star_lem", "Lemnicentric"};
    case PatternView::tychonic:
        return {standard ? "geo1" : "star_geo", "Tychonic"};
    case PatternView::geocentric:
        break;
    }
    return {standard ? "geo1" : "star_geo", "Geocentric"};
}

bool AspectPatternModel::enter(std::vector<std::string> bookmarks, int selected) {
    if (selected < 0 || selected >= static_cast<int>(bookmarks.size())) return false;
    // Loaded before anything is changed, so a refused event leaves the model and the windows as
    // they were.
    if (!hooks_.load_event_into_slot(bookmarks[static_cast<std::size_t>(selected)], 0, true)) return false;
    bookmarks_ = std::move(bookmarks);
    hooks_.hide_search_window();
    window_.flags.aspect_pattern_mode = true;
    line_ = selected;
    shown_line_ = selected;
    saved_display_slot_ = slots_.display_slot;
    slots_.display_slot = 0;
    hooks_.apply_display_options();
    // The chart window's activation draws the event and shows the frame.
    hooks_.show_chart_window();
    return true;
}

void AspectPatternModel::show_slot_zero() {
    hooks_.load_chart_options();
    slots_.display_slot = 0;
    display_.print_to_printer = false;
    window_.flags.adjust_time_allowed = false;
    hooks_.load_colour_sets();
    display_.return_window = "chart";
    window_.chart_popup_allowed = false;
    hooks_.show_event_labels({slots_.at(slot_column::F_Event, 0), slots_.at(slot_column::F_Firstname, 0),
                              slots_.at(slot_column::F_Surname, 0)});
}

void AspectPatternModel::display_ap() {
    if (!active()) return;
    show_slot_zero();
    const PatternChart chart = pattern_chart(frame_);
    display_.chart_key = std::string(chart.chart_key);
    display_.world_view = std::string(chart.world_view);
    hooks_.read_aspect_set();
    hooks_.screen_display();
}

// The lists are read from index 1, and a negative count is raised to 0 because it would otherwise
// turn into a huge size.
std::span<const double> AspectPatternModel::figure_points() const {
    const PositionLists& l = calculation_.position_lists;
    switch (frame_.view) {
    case PatternView::heliocentric:
        return {l.helio_longitudes.data() + 1, static_cast<std::size_t>(std::max<int>(l.helio_count, 0))};
    case PatternView::lemnicentric:
        return {l.lemni_longitudes.data() + 1, static_cast<std::size_t>(std::max<int>(l.lemni_count, 0))};
    case PatternView::geocentric:
    case PatternView::tychonic:
        break;
    }
    return {l.display_longitudes.data() + 1, static_cast<std::size_t>(std::max<int>(l.display_count, 0))};
}

// Sets the world view before calculating and reads the points only afterwards. A chart without the
// figure is not drawn, so a search draws no event it passes.
bool AspectPatternModel::display_ap_star() {
    if (!active()) return false;
    show_slot_zero();
    const PatternChart chart = pattern_chart(frame_);
    display_.chart_key = std::string(chart.chart_key);
    display_.world_view = std::string(chart.world_view);
    hooks_.calculate_chart(0);
    hooks_.read_aspect_set();
    const bool found = figure_found(figure_points(), frame_.figure);
    if (found) hooks_.screen_display();
    return found;
}

bool AspectPatternModel::load(int line) {
    // The line moves on even when the load fails, which lets search step past an event that cannot
    // be loaded.
    line_ = line;
    hooks_.select_list_line(line_);
    if (!hooks_.load_event_into_slot(bookmarks_[static_cast<std::size_t>(line_)], 0, false)) return false;
    shown_line_ = line_;
    hooks_.apply_display_options();
    return true;
}

void AspectPatternModel::search(bool forwards) {
    const bool browse = frame_.figure.star_points == 0 && !frame_.figure.kite;
    const int size = static_cast<int>(bookmarks_.size());
    const int to_look_at = forwards ? size - 1 - line_ : line_;
    // Each event looked at goes through the entry window: its edit is settled once, before
    // the first; at either end of the list nothing is loaded and nothing asked.
    if (to_look_at > 0 && !hooks_.settle_entry_edits()) return;
    int looked_at = 0;
    int passed_over = 0;
    bool found = false;
    for (;;) {
        const int next = line_ + (forwards ? 1 : -1);
        if (next < 0 || next >= size) break;
        const bool loaded = load(next);
        if (!loaded) ++passed_over;
        // Browsing stops at the first event that loads and steps over the others.
        if (browse && loaded) break;
        if (browse) continue;
        if (loaded && display_ap_star()) {
            found = true;
            break;
        }
        // Events that failed to load count towards the progress too; a false answer ends the
        // search where it stands.
        if (!hooks_.search_progress(++looked_at, to_look_at)) break;
    }
    // Browsing never sets found, so its event is drawn here, as is the last one loaded by a search
    // without a hit.
    if (!found) {
        // The event slot 0 holds is shown, its line chosen: the one loaded last, which an
        // event passed over at the end does not replace.
        if (line_ != shown_line_) {
            line_ = shown_line_;
            hooks_.select_list_line(line_);
        }
        display_ap();
    }
    if (!browse) hooks_.search_done();
    if (passed_over > 0) hooks_.tell_passed_over(passed_over);
}

void AspectPatternModel::choose_view(PatternView view) {
    frame_.view = view;
    display_ap();
}

void AspectPatternModel::choose_chart_type(PatternChartType type) {
    frame_.chart_type = type;
    display_ap();
}

void AspectPatternModel::choose_orb(std::string_view text) {
    // An unknown text keeps the present orb, and a new one takes effect at the next search without
    // a redraw.
    if (const std::optional<double> orb = search_orb_of(text)) frame_.figure.orb = *orb;
}

void AspectPatternModel::leave_mode() {
    slots_.display_slot = saved_display_slot_;
    window_.flags.aspect_pattern_mode = false;
}

// The target slot is 1 to 4, since slot 0 is the one being browsed. Until the load succeeds, each
// refusal returns with the mode still on and the chart window untouched.
void AspectPatternModel::copy_to_event(int number) {
    if (number < 1 || number > 4 || line_ < 0 || line_ >= static_cast<int>(bookmarks_.size())) return;
    if (!hooks_.settle_entry_edits()) return;
    if (!hooks_.load_event_into_slot(bookmarks_[static_cast<std::size_t>(line_)], number, true)) return;
    leave_mode();
    hooks_.apply_display_options();
    hooks_.hide_chart_window();
    hooks_.show_main_window();
}

void AspectPatternModel::exit() {
    hooks_.hide_chart_window();
    hooks_.show_search_window();
    leave_mode();
}

}  // namespace velmorak
