#include "windows/charts/chart_window_model.h"

#include "common/slot_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {
namespace {

using namespace slot_column;

class LoggingHooks : public ChartWindowHooks {
public:
    void show_chart_window() override { log.push_back("show chart"); }
    void hide_chart_window() override { log.push_back("hide chart"); }
    void show_window(ReturnTarget target) override { shown = target; log.push_back("show return"); }
    void show_adjust_frame(bool v) override { adjust_frame = v; frames.push_back(v ? "adjust on" : "adjust off"); }
    void show_motion_frame(bool v) override { motion_frame = v; frames.push_back(v ? "motion on" : "motion off"); }
    void show_pattern_frame(bool v) override { pattern_frame = v; frames.push_back(v ? "pattern on" : "pattern off"); }
    void focus_motion_start_day() override { log.push_back("focus start day"); }
    void show_adjust_time(const AdjustTimeLabels& l) override { labels = l; }
    void order_date_fields(const DateFieldOrder& order, bool motion) override {
        log.push_back(std::string(motion ? "order motion " : "order adjust ") + std::string(order.adjust_header));
    }
    void display_ap() override { log.push_back("display_ap"); }
    void popup_chart_menu() override { log.push_back("popup"); }
    void load_colour_sets() override { log.push_back(std::string("colours ") + (request->print_to_printer ? "printer" : "screen")); }
    // As the dispatcher does: a cancelled print dialog shows the main window and draws
    // nothing; a drawing ends a time adjustment that is no longer allowed and shows the
    // adjust frame only while it is.
    void screen_display() override {
        if (request->print_to_printer && cancel_print) {
            log.push_back("show main");
            return;
        }
        if (!flags->adjust_time_allowed) flags->adjust_time_active = false;
        adjust_frame = flags->adjust_time_allowed && flags->chart_display_activated;
        log.push_back(std::string("draw ") + (request->print_to_printer ? "printer" : "screen"));
    }
    void print_new_page() override { log.push_back("new page"); }
    bool settle_entry_edits() override {
        log.push_back("settle entry");
        if (on_settle) on_settle();
        return settle;
    }
    void show_slot_in_input_form(int slot) override { log.push_back("entry from slot " + std::to_string(slot)); }
    void save_event() override { log.push_back("save_event"); }
    std::string event_bookmark() override { return "bookmark-7"; }
    void build_event_description(int slot) override { log.push_back("describe " + std::to_string(slot)); }
    bool option_date_format() override { return day_first; }
    void show_message(const Message& m) override {
        log.push_back("message " + m.title);
        told.push_back(m.text);
    }

    const DisplayState* request = nullptr;
    ChartWindowFlags* flags = nullptr;
    bool cancel_print = false;
    std::vector<std::string> log;
    std::vector<std::string> told;  // the text of each message
    std::vector<std::string> frames;  // each frame shown or hidden, in order
    ReturnTarget shown = ReturnTarget::main_window;
    bool adjust_frame = false, motion_frame = false, pattern_frame = false;
    AdjustTimeLabels labels;
    bool settle = true;
    std::function<void()> on_settle;  // what settling the entry window's edits does
    bool day_first = true;
};

struct ChartWindow {
    ChartWindow() {
        hooks.request = &request;
        hooks.flags = &window.flags;
    }
    ChartSlots slots;
    DisplayState request;
    ChartWindowState window;
    ChartWindowFlags& flags = window.flags;
    LoggingHooks hooks;
    ChartWindowModel model{slots, request, window, hooks};
};

// Anne Test's birth with a stored epoch: 31 January 2001 (Gregorian) 23:59:30.
void put_event(ChartSlots& slots, int slot) {
    auto& s = slots.slots[static_cast<std::size_t>(slot)];
    for (int c = 1; c < 55; ++c) s[c] = "c" + std::to_string(c);
    s[0] = "record-bookmark";
    s[F_Event] = "Birth"; s[F_Surname] = "Test"; s[F_Firstname] = "Anne";
    s[F_day] = "31"; s[F_month] = "1"; s[F_year] = "2001"; s[F_gj] = "G";
    s[F_hours] = "23"; s[F_mins] = "59"; s[F_secs] = "30"; s[F_msecs] = "0";
    s[F_epoch_exists] = "Y";
}

TEST(ChartWindowRouting, ExitShowsTheWindowThatAsked) {
    struct Case {
        const char* value;
        ReturnTarget target;
    };
    const Case cases[] = {
        {"chart", ReturnTarget::main_window},           {"epoch_dates", ReturnTarget::epoch_dates},
        {"ab_events", ReturnTarget::ab_events},         {"predictive_print", ReturnTarget::predictive_print},
        {"monthly", ReturnTarget::monthly},             {"prenatal_selected", ReturnTarget::prenatal_selected},
        {"Monthly", ReturnTarget::main_window},         {"", ReturnTarget::main_window},
        {"something else", ReturnTarget::main_window},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ChartWindow w;
        w.request.return_window = c.value;
        w.window = {{true, true, true, true}, true, true, 1};
        w.hooks.adjust_frame = w.hooks.motion_frame = w.hooks.pattern_frame = true;
        w.model.exit();
        EXPECT_EQ(w.hooks.shown, c.target);
        EXPECT_FALSE(w.hooks.adjust_frame || w.hooks.motion_frame || w.hooks.pattern_frame);
        EXPECT_FALSE(w.window.motion_mode || w.flags.aspect_pattern_mode || w.flags.adjust_time_allowed ||
                     w.window.chart_popup_allowed);
        EXPECT_TRUE(w.flags.adjust_time_active) << "the main window's activation ends the adjustment";
        EXPECT_EQ(w.hooks.log, (std::vector<std::string>{"hide chart", "show return"}));
    }
}

// Print Chart, printed or with the print dialog cancelled: the page is ended and the chart
// drawn on the screen again, and every mode of the window is off, whichever were on.
TEST(ChartWindow, PrintChartEndsEveryModeOfTheWindowPrintedOrCancelled) {
    for (const bool cancelled : {false, true}) {
        for (int mix = 1; mix < 16; ++mix) {
            SCOPED_TRACE(std::string(cancelled ? "cancelled, " : "printed, ") + "modes " + std::to_string(mix));
            ChartWindow w;
            w.hooks.cancel_print = cancelled;
            w.flags.adjust_time_allowed = (mix & 1) != 0;
            w.window.chart_popup_allowed = (mix & 2) != 0;
            w.window.motion_mode = (mix & 4) != 0;
            w.flags.aspect_pattern_mode = (mix & 8) != 0;
            w.request.print_to_printer = false;
            w.model.print_chart();
            const std::vector<std::string> printed{"colours printer", "draw printer", "new page", "colours screen",
                                                   "draw screen"};
            const std::vector<std::string> not_printed{"colours printer", "show main", "new page", "colours screen",
                                                       "draw screen"};
            EXPECT_EQ(w.hooks.log, cancelled ? not_printed : printed);
            EXPECT_FALSE(w.flags.adjust_time_allowed || w.window.chart_popup_allowed || w.window.motion_mode ||
                         w.flags.aspect_pattern_mode);
            EXPECT_FALSE(w.request.print_to_printer);
            // The window stays: Print Chart neither hides it nor shows another.
            EXPECT_EQ(std::count(w.hooks.log.begin(), w.hooks.log.end(), "hide chart"), 0);
            EXPECT_EQ(std::count(w.hooks.log.begin(), w.hooks.log.end(), "show return"), 0);
        }
    }
}

TEST(ChartWindow, ARightClickPopsUpTheChartMenuOnlyWhileAllowed) {
    ChartWindow w;
    w.window.chart_popup_allowed = true;
    w.model.mouse_down(false);
    EXPECT_TRUE(w.hooks.log.empty()) << "left button";
    w.model.mouse_down(true);
    EXPECT_EQ(w.hooks.log, std::vector<std::string>{"popup"});
    w.hooks.log.clear();
    w.model.print_chart();
    w.hooks.log.clear();
    w.model.mouse_down(true);
    EXPECT_TRUE(w.hooks.log.empty()) << "off after Print Chart";
    w.window.chart_popup_allowed = true;  // a chart command
    w.model.mouse_down(true);
    EXPECT_EQ(w.hooks.log, std::vector<std::string>{"popup"});
}

TEST(ChartWindow, ActivationShowsTheFramesOfItsModes) {
    ChartWindow w;
    w.window.motion_mode = true;
    w.flags.aspect_pattern_mode = true;
    w.request.print_to_printer = true;
    w.hooks.day_first = false;
    w.model.activate();
    EXPECT_TRUE(w.flags.chart_display_activated);
    EXPECT_TRUE(w.hooks.motion_frame);
    EXPECT_TRUE(w.hooks.pattern_frame);
    EXPECT_FALSE(w.hooks.adjust_frame);
    EXPECT_FALSE(w.request.print_to_printer);
    EXPECT_EQ(w.hooks.log, (std::vector<std::string>{"order motion Month  Day     Year", "focus start day",
                                                     "display_ap", "colours screen"}));
}

// Every return to the window (after a message, the error list, a drawing's progress, a
// click from another window) activates it again: the frames on show stay on show, so
// the box being typed in keeps the focus and the button being pressed its press, and
// only the frame's coming up puts the focus into its start day.
TEST(ChartWindow, AReturnToTheWindowLeavesTheFramesAndTheFocusWhereTheyAre) {
    ChartWindow w;
    w.window.motion_mode = true;
    w.model.activate();
    EXPECT_EQ(w.hooks.frames, (std::vector<std::string>{"adjust off", "motion on", "pattern off"}));
    w.hooks.frames.clear();
    w.hooks.log.clear();
    w.model.activate();
    w.model.activate();
    EXPECT_EQ(std::count(w.hooks.frames.begin(), w.hooks.frames.end(), "motion off"), 0);
    EXPECT_EQ(std::count(w.hooks.log.begin(), w.hooks.log.end(), "focus start day"), 0);

    // Out of the window and back by the command: the frame comes up again with the focus.
    w.model.exit();
    w.window.motion_mode = true;
    w.hooks.log.clear();
    w.model.activate();
    EXPECT_EQ(std::count(w.hooks.log.begin(), w.hooks.log.end(), "focus start day"), 1);

    // An adjustment and a figure search keep their frames through a return as well.
    ChartWindow a;
    put_event(a.slots, 1);
    a.slots.display_slot = 1;
    a.flags.adjust_time_allowed = true;
    a.flags.aspect_pattern_mode = true;
    a.model.activate();
    a.hooks.frames.clear();
    a.model.activate();
    EXPECT_EQ(std::count(a.hooks.frames.begin(), a.hooks.frames.end(), "pattern off"), 0);
}

TEST(ChartWindow, TheFramesTakenBeforeShowAreThoseItsActivationLeaves) {
    // Every mix of modes, with and without an adjustment made before on a working copy,
    // and with its event on its panel or another there since.
    for (int mix = 0; mix < 64; ++mix) {
        ChartWindow w;
        put_event(w.slots, 1);
        w.slots.display_slot = 1;
        if (mix & 16) {
            w.flags.adjust_time_allowed = true;
            w.model.activate();
        }
        if (mix & 32) w.slots.slots[1][F_Surname] = "Other";
        w.flags.adjust_time_allowed = (mix & 1) != 0;
        w.flags.adjust_time_active = (mix & 2) != 0;
        w.window.motion_mode = (mix & 4) != 0;
        w.flags.aspect_pattern_mode = (mix & 8) != 0;
        const ChartWindowModel::Frames before = w.model.frames_on_activation();
        w.hooks.adjust_frame = !before.adjust;  // the window shows the opposite of each
        w.hooks.motion_frame = !before.motion;
        w.hooks.pattern_frame = !before.pattern;
        w.model.activate();
        SCOPED_TRACE(mix);
        EXPECT_EQ(w.hooks.adjust_frame, before.adjust);
        EXPECT_EQ(w.hooks.motion_frame, before.motion);
        EXPECT_EQ(w.hooks.pattern_frame, before.pattern);
    }
}

TEST(ChartWindow, DateFormatOrdersHeaders) {
    EXPECT_EQ(date_field_order(true).adjust_header, "Day   Month    Year");
    EXPECT_EQ(date_field_order(true).motion_header, "Day Month Year");
    EXPECT_EQ(date_field_order(false).adjust_header, "Month  Day     Year");
    EXPECT_EQ(date_field_order(false).motion_header, "Month Day  Year");
}

TEST(TimeAdjustment, FirstActivationCopiesTheEventWithoutItsEpoch) {
    ChartWindow w;
    put_event(w.slots, 1);
    w.slots.display_slot = 1;
    w.request.chart_key = "geo1";
    w.flags.adjust_time_allowed = true;
    w.model.activate();

    EXPECT_TRUE(w.flags.adjust_time_active);
    EXPECT_TRUE(w.hooks.adjust_frame);
    EXPECT_EQ(w.window.adjusted_slot, 1);
    EXPECT_EQ(w.slots.display_slot, kWorkingSlot);
    EXPECT_EQ(w.slots.first_chart_slot, kWorkingSlot);
    const auto& copy = w.slots.slots[kWorkingSlot];
    EXPECT_EQ(copy[0], "") << "the copy names no stored record";
    EXPECT_EQ(copy[F_epoch_exists], "N");
    for (int c : {38, 39, 40, 41, 42, 43, 44, 45, 52, 53}) EXPECT_EQ(copy[c], " ") << c;
    for (int c : {29, 37, 46, 51, 54}) EXPECT_EQ(copy[c], "c" + std::to_string(c)) << c;
    EXPECT_EQ(w.slots.slots[1][F_epoch_exists], "Y") << "the event itself keeps its epoch";
    EXPECT_EQ(w.hooks.labels.ad_day, "31");
    EXPECT_EQ(w.hooks.labels.ad_secs, "30");

    // A later activation (a chart from the pop-up menu) goes on with the same copy.
    w.slots.slots[kWorkingSlot][F_year] = "1999";
    w.slots.display_slot = 1;
    w.model.activate();
    EXPECT_EQ(w.slots.slots[kWorkingSlot][F_year], "1999");
    EXPECT_EQ(w.slots.display_slot, kWorkingSlot);
    EXPECT_EQ(w.window.adjusted_slot, 1);
}

TEST(TimeAdjustment, BiWheelAdjustsItsInnerChart) {
    ChartWindow w;
    put_event(w.slots, 3);
    w.slots.display_slot = 1;
    w.slots.first_chart_slot = 3;
    w.slots.second_chart_slot = 21;
    w.request.chart_key = "lemni_double";
    w.flags.adjust_time_allowed = true;
    w.model.activate();
    EXPECT_EQ(w.window.adjusted_slot, 3);
    EXPECT_EQ(w.slots.slots[kWorkingSlot][F_year], "2001");
}

TEST(TimeAdjustment, StepsCarryAndRedraw) {
    struct Case {
        const char* button;
        const char* day;
        const char* month;
        const char* year;
        const char* hours;
        const char* mins;
        const char* secs;
    };
    // From 31 January 2001 23:59:30.
    const Case cases[] = {
        {"plus1month", "3", "3", "2001", "23", "59", "30"},
        {"plus10secs", "31", "1", "2001", "23", "59", "40"},
        {"plus1min", "1", "2", "2001", "0", "0", "30"},
        {"minus1week", "24", "1", "2001", "23", "59", "30"},
        {"minus100years", "31", "1", "1901", "23", "59", "30"},
        {"plus6hours", "1", "2", "2001", "5", "59", "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ChartWindow w;
        put_event(w.slots, 1);
        w.slots.display_slot = 1;
        w.flags.adjust_time_allowed = true;
        w.model.activate();
        w.hooks.log.clear();
        const TimeStep* step = nullptr;
        for (const TimeStep& s : time_steps())
            if (s.name == c.button) step = &s;
        ASSERT_NE(step, nullptr);
        w.model.step_time(*step);
        const auto& copy = w.slots.slots[kWorkingSlot];
        EXPECT_EQ(copy[F_day], c.day);
        EXPECT_EQ(copy[F_month], c.month);
        EXPECT_EQ(copy[F_year], c.year);
        EXPECT_EQ(copy[F_hours], c.hours);
        EXPECT_EQ(copy[F_mins], c.mins);
        EXPECT_EQ(copy[F_secs], c.secs);
        // The frame shows the copy's columns exactly as they are stored, whatever the clock.
        const AdjustTimeLabels& l = w.hooks.labels;
        EXPECT_EQ((std::array{l.ad_day, l.ad_month, l.ad_year, l.ad_hours, l.ad_mins, l.ad_secs}),
                  (std::array<std::string, 6>{c.day, c.month, c.year, c.hours, c.mins, c.secs}));
        EXPECT_EQ(w.hooks.log, std::vector<std::string>{"draw screen"});
        EXPECT_EQ(w.slots.slots[1][F_year], "2001") << "the event itself is untouched";
    }
}

TEST(TimeAdjustment, AStepPastTheTablesSpanIsRefusedAndTheTimeStays) {
    ChartWindow w;
    put_event(w.slots, 1);
    w.slots.slots[1][F_year] = "2950";
    w.slots.display_slot = 1;
    w.flags.adjust_time_allowed = true;
    w.model.activate();
    w.hooks.log.clear();
    const auto before = w.slots.slots[kWorkingSlot];
    w.model.step_time(time_steps()[27]);  // +100 years: 3051
    EXPECT_EQ(w.slots.slots[kWorkingSlot], before);
    EXPECT_EQ(w.hooks.log, std::vector<std::string>{"message VELMORAK"});
    // Steps that stay inside go on as before.
    w.hooks.log.clear();
    w.model.step_time(time_steps()[0]);  // -100 years: 2850
    EXPECT_EQ(w.slots.slots[kWorkingSlot][F_year], "2850");
    EXPECT_EQ(w.hooks.log, std::vector<std::string>{"draw screen"});
}

TEST(TimeAdjustment, StepButtonsAreSymmetric) {
    const auto& steps = time_steps();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const DateTimeParts& a = steps[i].step;
        const DateTimeParts& b = steps[steps.size() - 1 - i].step;
        EXPECT_EQ(a.years + b.years + a.months + b.months + a.days + b.days + a.hours + b.hours + a.minutes +
                      b.minutes + a.seconds + b.seconds,
                  0)
            << steps[i].name;
        EXPECT_EQ(a.milliseconds, 0);
    }
}

// Event 1 on the chart window, its time being adjusted: 100 years back.
void adjust_back_100_years(ChartWindow& w) {
    put_event(w.slots, 1);
    w.slots.active_slot = 1;
    w.slots.display_slot = 1;
    w.flags.adjust_time_allowed = w.window.chart_popup_allowed = true;
    w.model.activate();
    w.model.step_time(time_steps()[0]);  // -100 years
}

TEST(TimeAdjustment, SaveWritesTheCopyBackAndStoresIt) {
    ChartWindow w;
    adjust_back_100_years(w);
    w.hooks.log.clear();

    EXPECT_TRUE(w.model.save_time());
    const auto& event = w.slots.slots[1];
    EXPECT_EQ(event[F_year], "1901");
    EXPECT_EQ(event[F_epoch_exists], "N") << "saved without its epoch";
    EXPECT_EQ(event[0], "bookmark-7");
    EXPECT_EQ(w.slots.display_slot, 1);
    EXPECT_EQ(w.hooks.log, (std::vector<std::string>{"settle entry", "entry from slot 1", "save_event",
                                                     "describe 1", "hide chart"}));
    EXPECT_FALSE(w.flags.adjust_time_allowed || w.window.chart_popup_allowed);
    EXPECT_FALSE(w.hooks.adjust_frame);
}

// Event 1's adjustment (-100 years: 1901) interrupted by another window, then the chart
// window activated again. While panel 1 holds the event as it was adjusted and is the
// active one, the adjustment goes on (the frame shows the copy, not a copy of itself) and
// SAVE stores it into event 1. Otherwise it ends unsaved on that activation: the frame goes,
// the pop-up menu is off, nothing is written, one message names Anne Test's birth as the
// event whose new time was not saved, and the chart is drawn again of the active panel's
// event (the window leaves as Exit does where that panel holds none). SAVE pressed all the
// same writes nothing.
TEST(TimeAdjustment, AnAdjustmentInterruptedByAnotherWindowSavesOnlyIntoItsOwnEvent) {
    enum class After { goes_on, shows_active_event, window_leaves };
    const struct {
        const char* what;
        bool main_window;  // the main window was activated (the entry window stands alone else)
        std::function<void(ChartSlots&)> meanwhile;
        After after;
    } cases[] = {
        {"nothing done there", true, [](ChartSlots&) {}, After::goes_on},
        {"panel 2 made active, then panel 1 again", true, [](ChartSlots& s) { s.active_slot = 2; s.active_slot = 1; },
         After::goes_on},
        {"another event copied onto panel 1", true,
         [](ChartSlots& s) {
             put_event(s, 1);
             s.slots[1][0] = "other-bookmark";
             s.slots[1][F_Surname] = "Other";
         },
         After::shows_active_event},
        {"panel 2 made active", true, [](ChartSlots& s) { s.active_slot = 2; }, After::shows_active_event},
        {"panel 3, empty, made active", true, [](ChartSlots& s) { s.active_slot = 3; }, After::window_leaves},
        {"the event's place edited and saved into panel 1", true, [](ChartSlots& s) { s.slots[1][F_Place] = "Paris"; },
         After::shows_active_event},
        {"the event saved there (its search date filled in)", true,
         [](ChartSlots& s) { s.slots[1][51] = "002001/01/31 G 23:59:30"; }, After::goes_on},
        {"another record's bookmark on panel 1", true, [](ChartSlots& s) { s.slots[1][0] = "another"; },
         After::shows_active_event},
        {"another event stored into panel 1 by the entry window", false,
         [](ChartSlots& s) { s.slots[1][F_Surname] = "Other"; }, After::shows_active_event},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChartWindow w;
        put_event(w.slots, 2);
        adjust_back_100_years(w);
        if (c.main_window) w.flags.adjust_time_active = false;
        c.meanwhile(w.slots);
        const auto panel_1 = w.slots.slots[1];
        w.hooks.adjust_frame = false;
        w.hooks.log.clear();
        w.model.activate();
        if (c.after == After::goes_on) {
            EXPECT_TRUE(w.hooks.adjust_frame);
            EXPECT_EQ(w.hooks.labels.ad_year, "1901");
            EXPECT_TRUE(w.hooks.told.empty());
            w.hooks.log.clear();
            w.model.step_time(time_steps()[26]);  // +10 years
            EXPECT_TRUE(w.model.save_time());
            EXPECT_EQ(w.slots.slots[1][F_year], "1911");
            EXPECT_EQ(w.slots.display_slot, 1);
            EXPECT_EQ(w.hooks.log, (std::vector<std::string>{"draw screen", "settle entry", "entry from slot 1",
                                                             "save_event", "describe 1", "hide chart"}));
            continue;
        }
        EXPECT_FALSE(w.hooks.adjust_frame);
        EXPECT_FALSE(w.flags.adjust_time_allowed || w.flags.adjust_time_active || w.window.chart_popup_allowed);
        ASSERT_EQ(w.hooks.told.size(), 1u);
        EXPECT_NE(w.hooks.told.front().find("Anne Test, Birth"), std::string::npos) << w.hooks.told.front();
        EXPECT_NE(w.hooks.told.front().find("new time was not saved"), std::string::npos) << w.hooks.told.front();
        EXPECT_EQ(w.hooks.log.back(), "message VELMORAK") << "told once the window stands as it is left";
        if (c.after == After::shows_active_event) {
            EXPECT_EQ(w.slots.display_slot, w.slots.active_slot);
            EXPECT_EQ(w.slots.first_chart_slot, w.slots.active_slot);
            EXPECT_EQ(std::count(w.hooks.log.begin(), w.hooks.log.end(), "draw screen"), 1);
            EXPECT_EQ(std::count(w.hooks.log.begin(), w.hooks.log.end(), "hide chart"), 0);
        } else {
            EXPECT_EQ(std::count(w.hooks.log.begin(), w.hooks.log.end(), "draw screen"), 0);
            EXPECT_EQ(std::count(w.hooks.log.begin(), w.hooks.log.end(), "hide chart"), 1);
            EXPECT_EQ(std::count(w.hooks.log.begin(), w.hooks.log.end(), "show return"), 1);
        }
        // No further activation tells it again, and a save asked for all the same writes nothing.
        w.model.activate();
        EXPECT_EQ(w.hooks.told.size(), 1u);
        EXPECT_FALSE(w.model.save_time());
        EXPECT_EQ(std::count(w.hooks.log.begin(), w.hooks.log.end(), "save_event"), 0);
        EXPECT_EQ(w.slots.slots[1], panel_1);
    }
}

// An adjustment that lost its event before any step was pressed holds no new time: it ends
// as told above, the chart showing the active panel's event, and nothing is said.
TEST(TimeAdjustment, AnAdjustmentNeverSteppedEndsWithoutAWordWhenItLosesItsEvent) {
    ChartWindow w;
    put_event(w.slots, 1);
    put_event(w.slots, 2);
    w.slots.display_slot = 1;
    w.flags.adjust_time_allowed = true;
    w.model.activate();
    w.flags.adjust_time_active = false;  // the main window was activated
    w.slots.active_slot = 2;
    w.hooks.log.clear();
    w.model.activate();
    EXPECT_TRUE(w.hooks.told.empty());
    EXPECT_FALSE(w.hooks.adjust_frame || w.flags.adjust_time_allowed);
    EXPECT_EQ(w.slots.display_slot, 2);
    EXPECT_EQ(w.hooks.log.back(), "draw screen");
}

// Unsaved edits of the event adjusted, saved into its panel as SAVE settles them: the copy
// would write the time over them, so nothing more is written, the chart shows the event as
// saved and the user is told.
TEST(TimeAdjustment, SaveWritesNothingOverTheEventsEditsSavedAsItSettlesThem) {
    ChartWindow w;
    adjust_back_100_years(w);
    w.hooks.on_settle = [&] { w.slots.slots[1][F_Place] = "Paris"; };
    w.hooks.log.clear();
    EXPECT_FALSE(w.model.save_time());
    EXPECT_EQ(w.hooks.log,
              (std::vector<std::string>{"settle entry", "colours screen", "draw screen", "message VELMORAK"}));
    EXPECT_EQ(w.slots.display_slot, 1);
    EXPECT_EQ(w.slots.slots[1][F_year], "2001");
    EXPECT_EQ(w.slots.slots[1][F_Place], "Paris");
    EXPECT_FALSE(w.hooks.adjust_frame || w.flags.adjust_time_allowed);
}

// Event 4's wheel adjusted and left unsaved by Exit, the main window activated, event 2 made
// active and an adjustable chart asked for (event 4 the compared one): the adjustment starts
// from the chart's own inner event, slot 2, never from event 4's working copy left on show
// (a double chart names no display_slot), and SAVE writes slot 2 and leaves slot 4 as it
// was. So for every chart command that allows the adjustment, single and double, in every
// world view.
TEST(TimeAdjustment, AChartAskedForAfterAnotherEventsAdjustmentAdjustsItsOwnInnerEvent) {
    std::vector<std::string_view> double_keys;
    for (const ChartCommand& command : chart_commands()) {
        if (!command.adjust_time_allowed) continue;
        SCOPED_TRACE(command.name);
        if (command.kind == CommandKind::double_chart) double_keys.push_back(command.chart_key);
        ChartWindow w;
        ChartRequest request;
        for (int slot : {2, 4, int{kReferenceEventSlot}}) put_event(w.slots, slot);
        w.slots.slots[2][F_Surname] = "Two";
        w.slots.slots[2][F_year] = "1980";
        w.slots.slots[4][F_Surname] = "Four";
        w.slots.active_slot = 4;
        run_chart_command(*find_chart_command("chart_geocentric"), w.slots, w.request, request, w.window, {});
        w.model.activate();
        w.model.step_time(time_steps()[18]);  // +1 hour
        w.model.exit();
        w.flags.adjust_time_active = false;  // the main window was activated
        const auto four = w.slots.slots[4];

        w.slots.active_slot = 2;
        w.slots.compare_slot = 4;
        run_chart_command(command, w.slots, w.request, request, w.window, {});
        w.model.activate();
        EXPECT_TRUE(w.hooks.adjust_frame);
        EXPECT_EQ(w.window.adjusted_slot, 2);
        EXPECT_EQ(w.slots.slots[kWorkingSlot][F_Surname], "Two");
        EXPECT_EQ(w.slots.first_chart_slot, kWorkingSlot) << "the inner wheel is the working copy";
        EXPECT_EQ(w.hooks.labels.ad_year, "1980");
        EXPECT_EQ(w.hooks.labels.ad_hours, "23");

        w.model.step_time(time_steps()[18]);
        w.hooks.log.clear();
        EXPECT_TRUE(w.model.save_time());
        EXPECT_EQ(w.slots.slots[2][F_Surname], "Two");
        EXPECT_EQ(w.slots.slots[2][F_day], "1");
        EXPECT_EQ(w.slots.slots[2][F_hours], "0");
        EXPECT_EQ(w.slots.slots[4], four) << "event 4 as it was";
        EXPECT_EQ(w.hooks.log, (std::vector<std::string>{"settle entry", "entry from slot 2", "save_event",
                                                         "describe 2", "hide chart"}));
    }
    std::sort(double_keys.begin(), double_keys.end());
    double_keys.erase(std::unique(double_keys.begin(), double_keys.end()), double_keys.end());
    EXPECT_EQ(double_keys, (std::vector<std::string_view>{"geo_double", "helio_double", "lemni_double"}));
}

// A chart chosen from the chart window's pop-up menu during an adjustment (the window stays
// active: no activation follows) is of the adjusted moment. Print Chart then ends the
// adjustment, printed or with the dialog cancelled (whose main window is activated): the
// adjust frame goes with the redraw, no return to the window brings it back, the working
// copy is never written into the event, and the next chart command adjusts the event as
// it is stored.
TEST(TimeAdjustment, PrintChartDuringAnAdjustmentEndsItAndDropsTheCopy) {
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "print dialog cancelled" : "printed");
        ChartWindow w;
        ChartRequest request;
        for (int slot : {1, 2}) put_event(w.slots, slot);
        w.slots.active_slot = 1;
        w.slots.compare_slot = 2;
        w.hooks.cancel_print = cancelled;
        run_chart_command(*find_chart_command("chart_geocentric"), w.slots, w.request, request, w.window, {});
        w.model.activate();
        w.model.step_time(time_steps()[0]);  // -100 years
        run_chart_command(*find_chart_command("comp_geo"), w.slots, w.request, request, w.window, {});
        ASSERT_TRUE(w.hooks.adjust_frame);
        ASSERT_EQ(w.hooks.labels.ad_year, "1901");

        w.model.print_chart();
        EXPECT_FALSE(w.hooks.adjust_frame) << "gone on the redraw";
        EXPECT_FALSE(w.flags.adjust_time_active);
        if (cancelled) w.flags.adjust_time_active = false;  // the main window was activated
        w.model.activate();
        EXPECT_FALSE(w.hooks.adjust_frame) << "and not back on the return to the window";
        EXPECT_EQ(w.slots.slots[1][F_year], "2001");
        EXPECT_EQ(w.slots.slots[1][F_epoch_exists], "Y");

        // The next chart command: the main window was activated on the way.
        w.flags.adjust_time_active = false;
        run_chart_command(*find_chart_command("chart_geocentric"), w.slots, w.request, request, w.window, {});
        w.model.activate();
        EXPECT_TRUE(w.hooks.adjust_frame);
        EXPECT_EQ(w.window.adjusted_slot, 1);
        EXPECT_EQ(w.hooks.labels.ad_year, "2001") << "a fresh copy of the event";
        EXPECT_TRUE(w.model.save_time());
        EXPECT_EQ(w.slots.slots[1][F_year], "2001");
    }
}

TEST(TimeAdjustment, SaveLeavesUnsettledEntryEditsAlone) {
    ChartWindow w;
    put_event(w.slots, 1);
    w.slots.display_slot = 1;
    w.flags.adjust_time_allowed = true;
    w.model.activate();
    w.model.step_time(time_steps()[0]);
    w.hooks.settle = false;  // the entry window's edits failed their check
    w.hooks.log.clear();
    EXPECT_FALSE(w.model.save_time());
    EXPECT_EQ(w.hooks.log, std::vector<std::string>{"settle entry"});
    EXPECT_EQ(w.slots.slots[1][F_year], "2001");
    EXPECT_TRUE(w.flags.adjust_time_allowed) << "the chart window stays";
}

TEST(TimeAdjustment, ExitDropsTheCopy) {
    ChartWindow w;
    put_event(w.slots, 1);
    w.slots.display_slot = 1;
    w.flags.adjust_time_allowed = true;
    w.model.activate();
    w.model.step_time(time_steps()[27]);
    w.model.leave_adjust_frame();
    EXPECT_EQ(w.slots.slots[1][F_year], "2001");
    EXPECT_EQ(w.slots.slots[1][F_epoch_exists], "Y");
    EXPECT_FALSE(w.flags.adjust_time_allowed);
}

}  // namespace
}  // namespace velmorak
