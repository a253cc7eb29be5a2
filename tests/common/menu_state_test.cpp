/*
 * Checks set_chart_menus, which reads a MenuInputs and updates a MenuState in place: what is
 * enabled, what is visible, and which slots are compared. A test starts from four_events, changes
 * the few inputs it is about, and looks at the state that comes back. The state is both input and
 * output, since ticks and chosen options are read from it and some members keep their former value
 * when their condition is not met. Several tests therefore set members beforehand to values the
 * run would not produce, so that "kept" and "rewritten" can be told apart.
 */
#include "common/menu_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace velmorak {
namespace {

// Four events, event 1 active (its panel green), an open events table, Tropical.
MenuInputs four_events() {
    MenuInputs in;
    in.table_names = {std::string("Events"), std::string(" "), std::string(" "),
                      std::string(" "), std::string(" ")};
    in.db_name = "Velmorak.zod.mdb";
    in.db_table = "Events";
    in.event_bookmark = "bm";
    in.active_slot = 1;
    // Slots count from 1, so index 0 keeps its default. The three texts are the event, its year
    // and whether it has an epoch; an empty year is what makes a slot count as empty.
    for (std::size_t k = 1; k <= 4; ++k) in.slots[k] = MenuSlot{"Birth", "1950", "N"};
    in.entry_epoch_exists = "N";
    in.current_zodiac = "Tropical";
    // Element 0 is only padding so that panel k sits at index k. These tests use 255 for a panel
    // that is not green.
    in.panel_colours = {0, kActivePanelColour, 255, 255, 255};
    return in;
}

// Moves the active slot and the green panel together, because the comparison looks at the panel
// colours while the epoch slot follows active_slot. A test that wants the two to disagree must
// change the colours after this call.
void make_active(MenuInputs& in, int k) {
    in.active_slot = static_cast<std::int16_t>(k);
    for (int j = 1; j <= 4; ++j) in.panel_colours[j] = j == k ? kActivePanelColour : 255;
}

// Takes the starting state by value, so the caller's copy stays as it was and can serve for
// another run or be compared with the result.
MenuState run(const MenuInputs& in, MenuState state = {}) {
    set_chart_menus(in, state);
    return state;
}

TEST(SetChartMenus, ListingItemsNeedOneListingTable) {
    struct Case {
        std::array<std::optional<std::string>, 5> names;
        bool enabled;
    };
    // Empty names and names of blanks alone count as no table, and one real name is enough. A name
    // that is absent (nullopt) is not treated as blank: the third row expects the items enabled.
    const Case cases[] = {
        {{std::string(""), std::string("  "), std::string(" "), std::string(""), std::string("   ")}, false},
        {{std::string(""), std::string(""), std::string("Births"), std::string(""), std::string("")}, true},
        {{std::string(""), std::nullopt, std::string(""), std::string(""), std::string("")}, true},
    };
    for (const Case& c : cases) {
        MenuInputs in = four_events();
        in.table_names = c.names;
        const MenuState s = run(in);
        for (const ItemState& item : {s.selected_tables, s.list_planetary, s.list_seperations,
                                      s.list_aspects, s.list_star_aspects}) {
            EXPECT_EQ(item.enabled, c.enabled);
        }
    }
}

TEST(SetChartMenus, EventsDatabaseCommandsNeedAnOpenTable) {
    // Without an open table the visibility of delete_event is left alone rather than cleared.
    // Running with both starting values shows this; with false alone, "kept" would look the same
    // as "hidden".
    for (const bool delete_shown_before : {false, true}) {
        MenuInputs in = four_events();
        in.db_table = "  ";
        MenuState before;
        before.delete_event.visible = delete_shown_before;
        const MenuState s = run(in, before);
        EXPECT_FALSE(s.chart_search_db.enabled);
        EXPECT_FALSE(s.chart_new.enabled);
        EXPECT_FALSE(s.save_active_event.enabled);
        EXPECT_FALSE(s.input_db_options.visible);
        EXPECT_EQ(s.delete_event.visible, delete_shown_before);
    }
    MenuInputs open = four_events();
    MenuState s = run(open);
    EXPECT_TRUE(s.chart_search_db.enabled && s.chart_new.enabled && s.save_active_event.enabled);
    EXPECT_TRUE(s.input_db_options.visible);
    EXPECT_TRUE(s.delete_event.visible);
    // The table is still open here, so this shows that deleting needs a bookmarked event as well
    // as a table.
    open.event_bookmark.clear();
    EXPECT_FALSE(run(open).delete_event.visible);
}

TEST(SetChartMenus, CompareChoicesShowOnlyTheOtherEvents) {
    MenuInputs in = four_events();
    make_active(in, 2);
    in.slots[3].F_year.clear();
    const MenuState s = run(in);
    // Indexed by slot, with element 0 unused. Slot 2 is hidden as the active event and slot 3 for
    // its empty year, which leaves 1 and 4.
    const bool expected[5] = {false, true, false, false, true};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(s.compare_options[k].visible, expected[k]) << k;
        EXPECT_EQ(s.similar_boxes[k].visible, expected[k]) << k;
    }
    // The epoch slot is 16 plus the active slot: 16 + 2 = 18.
    EXPECT_EQ(s.epoch_slot, 18);
    EXPECT_TRUE(s.compare_events.visible);
    EXPECT_TRUE(s.similar_events.visible);
    // A year "0" is an event.
    in.slots[3].F_year = "0";
    EXPECT_TRUE(run(in).compare_options[3].visible);
}

TEST(SetChartMenus, ComparisonFollowsTheGreenPanelAndTheChosenOption) {
    struct Case {
        const char* what;
        int active;
        int green;           // 0: no panel green
        int chosen;          // compare option set before the run
        bool emptied;        // the chosen event's slot emptied
        std::string compare_epoch;
        int compare_slot;
        bool comp_charts, epoch_comp, epoch_event_comp;
    };
    // A comparison needs a green panel and a chosen option other than the active event's own. With
    // event 3 active and option 2 set, compare_slot becomes 2; epoch_comp also needs "Y" in slot
    // 2, while epoch_event_comp is enabled with "N" too. Emptying slot 2 does not withdraw the
    // choice. Option 3 is the active event's own, so it is cleared and the slot falls to 0.
    const Case cases[] = {
        {"event 3 against 2, no epoch", 3, 3, 2, false, "N", 2, true, false, true},
        {"event 3 against 2 with epoch", 3, 3, 2, false, "Y", 2, true, true, true},
        {"emptied slot still chosen", 3, 3, 2, true, "Y", 2, true, true, true},
        {"no panel green", 3, 0, 2, false, "Y", 0, false, false, false},
        {"nothing chosen", 3, 3, 0, false, "Y", 0, false, false, false},
        {"own option is cleared", 3, 3, 3, false, "Y", 0, false, false, false},
    };
    for (const Case& c : cases) {
        MenuInputs in = four_events();
        make_active(in, c.active);
        // Must follow make_active, which has just painted the active panel green.
        if (c.green == 0) in.panel_colours = {0, 255, 255, 255, 255};
        if (c.chosen != 0) {
            in.slots[c.chosen].F_epoch_exists = c.compare_epoch;
            if (c.emptied) in.slots[c.chosen].F_year.clear();
        }
        MenuState before;
        // No row expects 4, so a run that failed to write compare_slot would show up, above all in
        // the rows that expect 0.
        before.compare_slot = 4;
        if (c.chosen != 0) before.compare_values[c.chosen] = true;
        const MenuState s = run(in, before);
        EXPECT_EQ(s.compare_slot, c.compare_slot) << c.what;
        EXPECT_EQ(s.Comp_Charts.enabled, c.comp_charts) << c.what;
        EXPECT_EQ(s.epoch_comp.enabled, c.epoch_comp) << c.what;
        EXPECT_EQ(s.epoch_event_comp.enabled, c.epoch_event_comp) << c.what;
        for (const ItemState& box : {s.geo_compare, s.helio_compare, s.hermetic_compare, s.lemni_compare}) {
            EXPECT_EQ(box.visible, c.compare_slot != 0) << c.what;
        }
        // Holds even with no green panel, where the comparison itself is off: active slot 3 gives
        // 19 in each row.
        EXPECT_EQ(s.epoch_slot, 16 + c.active) << c.what;
        EXPECT_FALSE(s.compare_values[c.active]) << c.what;
    }
}

TEST(SetChartMenus, EmptyActiveSlotDisablesChartsAndKeepsTheComparison) {
    MenuInputs in = four_events();
    in.slots[1].F_year.clear();
    MenuState before;
    // None of these three is what a run with a filled slot would give: with slot 1 active and
    // nothing chosen, compare_slot would be 0, epoch_slot 17 and Comp_Charts disabled. Finding
    // them unchanged proves that the run leaves them alone.
    before.compare_slot = 3;
    before.epoch_slot = 19;
    before.Comp_Charts.enabled = true;
    const MenuState s = run(in, before);
    // save_active_event is off although the events table is open, so it needs both an open table
    // and a filled active slot.
    for (const ItemState& item : {s.chart_edit_active_event, s.chart_chart, s.print_event_charts,
                                  s.searches, s.chart_epoch_birth, s.tarvik_biog, s.epoch_charts,
                                  s.eb_charts, s.save_active_event}) {
        EXPECT_FALSE(item.enabled);
    }
    for (const ItemState& item : {s.calculate_epoch, s.remove_epoch, s.compare_events, s.similar_events}) {
        EXPECT_FALSE(item.visible);
    }
    EXPECT_EQ(s.compare_slot, 3);
    EXPECT_EQ(s.epoch_slot, 19);
    EXPECT_TRUE(s.Comp_Charts.enabled);
}

TEST(SetChartMenus, EpochCommandsFollowTheActiveEvent) {
    struct Case {
        const char* event;
        const char* epoch;
        bool calculate_shown;
        bool epoch_items;
    };
    // The two columns are independent. Calculating depends on the event being exactly "Birth",
    // whether or not an epoch exists; the epoch items depend on exactly "Y", whatever the event is
    // called. So "birth" with "Y" has the items but no calculate command, and "Birth " with a
    // trailing blank has neither.
    const Case cases[] = {
        {"Birth", "Y", true, true},   {"Birth", "N", true, false}, {"birth", "Y", false, true},
        {"Birth ", "", false, false}, {"Marriage", "y", false, false},
    };
    for (const Case& c : cases) {
        MenuInputs in = four_events();
        in.slots[1].F_Event = c.event;
        in.slots[1].F_epoch_exists = c.epoch;
        const MenuState s = run(in);
        EXPECT_EQ(s.calculate_epoch.visible, c.calculate_shown) << c.event;
        EXPECT_EQ(s.remove_epoch.visible, c.epoch_items) << c.event;
        for (const ItemState& item : {s.chart_epoch_birth, s.tarvik_biog, s.epoch_charts, s.eb_charts}) {
            EXPECT_EQ(item.enabled, c.epoch_items) << c.event;
        }
        // The ordinary chart needs only a filled active slot, so neither the event's name nor its
        // epoch may switch it off.
        EXPECT_TRUE(s.chart_chart.enabled);
    }
}

TEST(SetChartMenus, SimilarsSearchNeedsATickedOtherEvent) {
    MenuInputs in = four_events();
    MenuState ticked_active;
    ticked_active.similar_values[1] = true;  // the active event's own box
    EXPECT_FALSE(run(in, ticked_active).selected_events.enabled);
    // Hiding a box does not untick it. Slot 4 loses its year and so its box, yet its tick still
    // enables the search.
    MenuState ticked_hidden;
    in.slots[4].F_year.clear();
    ticked_hidden.similar_values[4] = true;  // hidden, but still ticked
    EXPECT_TRUE(run(in, ticked_hidden).selected_events.enabled);
}

TEST(SetChartMenus, OtherWindowsAndOptions) {
    struct Case {
        const char* what;
        std::function<void(MenuInputs&)> change;
        std::function<void(const MenuState&)> check;
    };
    // Each row changes one input, and its check looks only at what that input governs. Texts are
    // compared exactly: "tropical" is not the built-in "Tropical", and "y" does not count as an
    // entry epoch. A search index of -1 means no row is selected, while 0 is the first row and
    // counts as a selection.
    const Case cases[] = {
        {"Tropical hides the sidereal star chart", [](MenuInputs& in) { in.current_zodiac = "Tropical"; },
         [](const MenuState& s) { EXPECT_FALSE(s.sid_trop_star_chart.visible); }},
        {"Draconic hides it", [](MenuInputs& in) { in.current_zodiac = "Draconic"; },
         [](const MenuState& s) { EXPECT_FALSE(s.sid_trop_star_chart.visible); }},
        {"lower-case tropical shows it", [](MenuInputs& in) { in.current_zodiac = "tropical"; },
         [](const MenuState& s) { EXPECT_TRUE(s.sid_trop_star_chart.visible); }},
        {"a user zodiac shows it", [](MenuInputs& in) { in.current_zodiac = "Fagan"; },
         [](const MenuState& s) { EXPECT_TRUE(s.sid_trop_star_chart.visible); }},
        {"geo/helio off", [](MenuInputs& in) { in.option_geo_hel = false; },
         [](const MenuState& s) {
             for (const ItemState& c : {s.geo_helio_frame, s.predictive_print_geo_helio,
                                        s.biography_geo_helio, s.geo_hel, s.hel_geo})
                 EXPECT_FALSE(c.visible);
             EXPECT_FALSE(s.geo_helio_standard);
             EXPECT_FALSE(s.geo_helio_star);
         }},
        {"geo/helio on", [](MenuInputs& in) { in.option_geo_hel = true; },
         [](const MenuState& s) {
             for (const ItemState& c : {s.geo_helio_frame, s.predictive_print_geo_helio,
                                        s.biography_geo_helio, s.geo_hel, s.hel_geo})
                 EXPECT_TRUE(c.visible);
             EXPECT_TRUE(s.geo_helio_standard);
             EXPECT_TRUE(s.geo_helio_star);
         }},
        {"VAV on", [](MenuInputs& in) { in.option_vav = true; },
         [](const MenuState& s) { EXPECT_TRUE(s.vav_display.visible); }},
        {"VAV off", [](MenuInputs& in) { in.option_vav = false; },
         [](const MenuState& s) { EXPECT_FALSE(s.vav_display.visible); }},
        {"entry epoch", [](MenuInputs& in) { in.entry_epoch_exists = "Y"; },
         [](const MenuState& s) { EXPECT_TRUE(s.epoch.visible); }},
        {"no entry epoch", [](MenuInputs& in) { in.entry_epoch_exists = "y"; },
         [](const MenuState& s) { EXPECT_FALSE(s.epoch.visible); }},
        {"no search row", [](MenuInputs& in) { in.search_selected_index = -1; },
         [](const MenuState& s) {
             for (const ItemState& c : {s.search_edit, s.active_event_frame, s.aspect_pattern, s.search_delete})
                 EXPECT_FALSE(c.visible);
         }},
        {"a search row", [](MenuInputs& in) { in.search_selected_index = 0; },
         [](const MenuState& s) {
             for (const ItemState& c : {s.search_edit, s.active_event_frame, s.aspect_pattern, s.search_delete})
                 EXPECT_TRUE(c.visible);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuInputs in = four_events();
        c.change(in);
        MenuState before;
        // Both flags start true so that the "geo/helio off" row proves they are cleared, not
        // merely false by default.
        before.geo_helio_standard = true;
        before.geo_helio_star = true;
        c.check(run(in, before));
    }
}

TEST(SetChartMenus, SecondRunChangesNothing) {
    MenuInputs in = four_events();
    make_active(in, 3);
    in.slots[2].F_epoch_exists = "Y";
    MenuState s;
    // Option 2 differs from active event 3 and slot 2 has an epoch, so the first run reaches the
    // full comparison. Box 4 is another event's, so the similars search is enabled too.
    s.compare_values[2] = true;
    s.similar_values[4] = true;
    set_chart_menus(in, s);
    MenuState again = s;
    set_chart_menus(in, again);
    EXPECT_EQ(again.compare_slot, s.compare_slot);
    EXPECT_EQ(again.epoch_slot, s.epoch_slot);
    EXPECT_EQ(again.compare_values, s.compare_values);
    EXPECT_EQ(again.similar_values, s.similar_values);
    EXPECT_EQ(again.epoch_comp.enabled, s.epoch_comp.enabled);
    EXPECT_EQ(again.selected_events.enabled, s.selected_events.enabled);
    // Guards the comparisons above: two runs that both did nothing would agree as well, so the
    // first must be seen to have chosen slot 2.
    EXPECT_EQ(s.compare_slot, 2);
    EXPECT_TRUE(s.epoch_comp.enabled);
}

}  // namespace
}  // namespace velmorak
