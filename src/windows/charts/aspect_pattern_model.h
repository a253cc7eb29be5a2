#pragma once
// The aspect-figure search of the chart window: the events of the search list browsed
// one at a time on the chart window, or searched forwards and backwards for the next
// event whose chart holds a chosen figure (a conjunction, an opposition, a regular
// star of 3 to 9 points, those of 5 or more optionally with one or two points empty,
// or the kite), and the event shown copied into one of the main window's events.
//
// The window's frame only forwards its clicks here and carries out the hooks.

#include "core/calculation_state.h"
#include "data/chart_slots.h"
#include "display/display_state.h"
#include "windows/charts/chart_commands.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

// The figure searched for. star_points 0 is "None" (browse only), 1 "Conj", 2 "Opp",
// 3 to 9 the stars; kite overrides the star. empty_points: how many points of a star
// of 5 or more may stay without a body (0 "Complete", 1 "-1", 2 "-2").
struct FigureChoice {
    int star_points = 0;
    bool kite = false;
    int empty_points = 0;
    double orb = 2.0;  // degrees
};

// The orb list's texts, in the order it offers them ("10 degs" ... "1 min"), and the
// orb (degrees) of a text; no value for any other text, which leaves the orb as it was.
std::span<const std::string_view> search_orb_texts();
std::optional<double> search_orb_of(std::string_view text);

// Whether the points (longitudes in radians, any number of them) hold the figure:
// some base point from which other points lie within the orb (strictly) of every
// angle of the figure, less the empty points allowed. A point is never compared with
// itself.
bool figure_found(std::span<const double> longitudes, const FigureChoice& figure);

enum class PatternChartType { standard, star };
enum class PatternView { geocentric, heliocentric, lemnicentric, tychonic };

// The frame's choices as the user left them.
struct PatternFrame {
    PatternChartType chart_type = PatternChartType::star;
    PatternView view = PatternView::geocentric;
    FigureChoice figure;
};

// The chart key and world view of the chosen chart type and view.
struct PatternChart {
    std::string_view chart_key;
    std::string_view world_view;
};
PatternChart pattern_chart(const PatternFrame& frame);

// The event of slot 0 as the frame's labels show it.
struct PatternEventLabels {
    std::string event, first_name, surname;
};

// What the search asks of the rest of the program. Every hook does nothing by default.
class AspectPatternHooks {
public:
    virtual ~AspectPatternHooks() = default;
    // The event of that search-list bookmark into the entry window (the bookmark
    // becomes the entry window's event) and from there into chart slot `slot`; slot 0,
    // the event browsed, takes no event description. An event holding what an event may
    // not goes into no slot: false, its faults told where `tell` asks it (a search that
    // passes over it counts it instead).
    virtual bool load_event_into_slot(const std::string& /*bookmark*/, int /*slot*/, bool /*tell*/) { return true; }
    // The entry window's unsaved edit settled as its save mode says ("UPDATE EVENT?"), before
    // a command loads another event into the window; false when it must be put right first
    // (the command then loads nothing).
    virtual bool settle_entry_edits() { return true; }
    // A search or a step passed over `count` events that hold what an event may not.
    virtual void tell_passed_over(int /*count*/) {}
    // The search list's selection moves to that line.
    virtual void select_list_line(int /*line*/) {}
    virtual void apply_display_options() {}
    virtual void load_chart_options() {}
    virtual void load_colour_sets() {}
    virtual void read_aspect_set() {}
    // The chart of the slot in the display state's world view, with the retrograde marks.
    virtual void calculate_chart(int /*slot*/) {}
    virtual void screen_display() {}
    virtual void show_event_labels(const PatternEventLabels& /*labels*/) {}
    // The windows around the search.
    virtual void hide_search_window() {}
    virtual void show_search_window() {}
    virtual void show_chart_window() {}
    virtual void hide_chart_window() {}
    virtual void show_main_window() {}
    // A search over the table: the records looked at so far of those left; false once
    // the user has cancelled. Shown with the first record, removed with `done`.
    virtual bool search_progress(int /*looked_at*/, int /*to_look_at*/) { return true; }
    virtual void search_done() {}
};

class AspectPatternModel {
public:
    AspectPatternModel(ChartSlots& slots, DisplayState& display, ChartWindowState& window,
                       const CalculationState& calculation, AspectPatternHooks& hooks)
        : slots_(slots), display_(display), window_(window), calculation_(calculation), hooks_(hooks) {}

    PatternFrame& frame() { return frame_; }
    bool active() const { return window_.flags.aspect_pattern_mode; }
    int line() const { return line_; }

    // DISPLAY SEARCH of the event search window: the search list's bookmarks, in list
    // order, and its selected line. The selected event is shown on the chart window
    // with the figure frame. False (nothing done) when no line is selected, or when its
    // event holds what an event may not (told).
    bool enter(std::vector<std::string> bookmarks, int selected);
    // Shows the event of slot 0 (no figure test). Nothing outside the mode.
    void display_ap();
    // Calculates the chart of slot 0 and shows it only when it holds the figure;
    // returns whether it does.
    bool display_ap_star();
    // "SEARCH FORWARDS" / "SEARCH BACKWARDS": with "None" one event on; otherwise on
    // until an event with the figure is shown. At either end of the list the last
    // event loaded is shown again; so it is when the user cancels a search. Events that
    // hold what an event may not are passed over, and how many is told at the end. The
    // entry window's edit is settled before the first event is loaded; one to put right
    // first stops the search there.
    void search(bool forwards);
    // A world-view or chart-type option clicked: the event is drawn again in it.
    void choose_view(PatternView view);
    void choose_chart_type(PatternChartType type);
    // An orb text chosen from the list.
    void choose_orb(std::string_view text);
    // "Copy to Event Number" 1..4: the event shown becomes that event of the main window
    // (unless its record holds what an event may not by now: told, and the search stays),
    // once the entry window's edit is settled (one to put right first: the search stays).
    void copy_to_event(int number);
    // "EXIT": back to the search window.
    void exit();

private:
    void leave_mode();
    void show_slot_zero();
    // The event of a line into slot 0, the line chosen; false (its faults untold) for an
    // event that holds what an event may not.
    bool load(int line);
    std::span<const double> figure_points() const;

    ChartSlots& slots_;
    DisplayState& display_;
    ChartWindowState& window_;
    const CalculationState& calculation_;
    AspectPatternHooks& hooks_;
    PatternFrame frame_;
    std::vector<std::string> bookmarks_;
    int line_ = -1;
    int shown_line_ = -1;  // the line of the event slot 0 holds
    std::int16_t saved_display_slot_ = 0;
};

}  // namespace velmorak
