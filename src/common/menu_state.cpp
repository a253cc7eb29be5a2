/*
 * Turns a snapshot of the main window, the events database and the options into enabled and
 * visible flags, in steps that run top to bottom. The flags go into a MenuState the caller keeps,
 * so one that no branch writes in a run holds its earlier value. Order matters inside the
 * active-event step: the active event's own choices are cleared first, then the green panel
 * settles compare_slot and epoch_slot, and the comparison and similars commands are worked out
 * from those results.
 */
#include "common/menu_state.h"

#include <string_view>

namespace velmorak {
namespace {

bool blank_after_trim(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

void enable(ItemState& item, bool on) { item.enabled = on; }
void show(ItemState& item, bool on) { item.visible = on; }

}  // namespace

void set_chart_menus(const MenuInputs& in, MenuState& s) {
    // 1. Listing tables: a Null name is not empty.
    bool any_table = false;
    for (const auto& name : in.table_names) {
        if (!name || !blank_after_trim(*name)) any_table = true;
    }
    for (ItemState* item : {&s.selected_tables, &s.list_planetary, &s.list_seperations,
                            &s.list_aspects, &s.list_star_aspects}) {
        enable(*item, any_table);
    }

    // The range test comes first and && stops there, so an active_slot of 0 or 5 counts as holding
    // no event and never indexes slots.
    const bool active_in_range = in.active_slot >= 1 && in.active_slot <= 4;
    const bool active_holds_event =
        active_in_range && slot_holds_event(in.slots[static_cast<std::size_t>(in.active_slot)]);

    // 2. Events database.
    const bool db_open = !blank_after_trim(in.db_name) && !blank_after_trim(in.db_table);
    enable(s.chart_search_db, db_open);
    enable(s.chart_new, db_open);
    show(s.input_db_options, db_open);
    if (db_open) {
        show(s.delete_event, !in.event_bookmark.empty());
        enable(s.save_active_event, active_holds_event);
    } else {
        enable(s.save_active_event, false);
    }

    // 3. Active event.
    if (active_holds_event) {
        const MenuSlot& active = in.slots[static_cast<std::size_t>(in.active_slot)];
        for (ItemState* item :
             {&s.chart_edit_active_event, &s.chart_chart, &s.print_event_charts, &s.searches}) {
            enable(*item, true);
        }
        show(s.compare_events, true);
        show(s.similar_events, true);

        // 3b. The active event cannot be compared with itself: its option and box are
        // hidden and cleared, so a hidden control never counts as chosen.
        const auto a = static_cast<std::size_t>(in.active_slot);
        for (std::size_t k = 1; k <= 4; ++k) {
            const bool shown = k != a && slot_holds_event(in.slots[k]);
            show(s.compare_options[k], shown);
            show(s.similar_boxes[k], shown);
        }
        s.compare_values[a] = false;
        s.similar_values[a] = false;
        // Slots 17 to 20 go with events 1 to 4; a green panel below may replace this value.
        s.epoch_slot = static_cast<std::int16_t>(16 + in.active_slot);

        // 3c, 3d.
        show(s.calculate_epoch, active.F_Event == "Birth");
        const bool has_epoch = active.F_epoch_exists == "Y";
        for (ItemState* item : {&s.chart_epoch_birth, &s.tarvik_biog, &s.epoch_charts,
                                &s.eb_charts}) {
            enable(*item, has_epoch);
        }
        show(s.remove_epoch, has_epoch);

        // 3e. The comparison follows the green panel.
        s.compare_slot = 0;
        // The first green panel from 1 to 4 wins, and 0 means none. With none, compare_slot stays
        // 0 and the comparison commands go off even if an option is chosen.
        std::size_t green = 0;
        for (std::size_t k = 1; k <= 4 && green == 0; ++k) {
            if (in.panel_colours[k] == kActivePanelColour) green = k;
        }
        if (green != 0) {
            s.compare_values[green] = false;
            // If more than one option is set the highest number wins: with panel 2 green and
            // options 1 and 4 set, compare_slot becomes 4.
            for (std::size_t k = 1; k <= 4; ++k) {
                if (k != green && s.compare_values[k]) s.compare_slot = static_cast<std::int16_t>(k);
            }
            // The green panel outranks active_slot when the two differ: active_slot 1 with panel 3
            // green gives 19, not 17.
            s.epoch_slot = static_cast<std::int16_t>(16 + green);
        }

        // 3f.
        const bool comparing = s.compare_slot != 0;
        enable(s.Comp_Charts, comparing);
        enable(s.epoch_event_comp, comparing);
        // The comparing test must stay in front: with compare_slot 0 it keeps the unused entry 0
        // of slots from being read.
        enable(s.epoch_comp,
               comparing &&
                   in.slots[static_cast<std::size_t>(s.compare_slot)].F_epoch_exists == "Y");
        for (ItemState* item :
             {&s.geo_compare, &s.helio_compare, &s.hermetic_compare, &s.lemni_compare}) {
            show(*item, comparing);
        }

        // 3g.
        bool any_similar = false;
        for (std::size_t k = 1; k <= 4; ++k) any_similar = any_similar || s.similar_values[k];
        enable(s.selected_events, any_similar);
    } else {
        // 3z.
        for (ItemState* item :
             {&s.chart_edit_active_event, &s.chart_chart, &s.print_event_charts, &s.searches,
              &s.chart_epoch_birth, &s.tarvik_biog, &s.epoch_charts, &s.eb_charts}) {
            enable(*item, false);
        }
        // compare_slot, epoch_slot and the commands set in 3e to 3g are not written in this
        // branch, so they keep the previous run's state.
        for (ItemState* item :
             {&s.calculate_epoch, &s.remove_epoch, &s.compare_events, &s.similar_events}) {
            show(*item, false);
        }
    }

    // 4. The entry window's epoch frame.
    show(s.epoch, in.entry_epoch_exists == "Y");

    // 5. The event search window's actions need a selected row.
    const bool selected = in.search_selected_index != -1;
    for (ItemState* item : {&s.search_edit, &s.active_event_frame, &s.aspect_pattern,
                            &s.search_delete}) {
        show(*item, selected);
    }

    // 6. Star charts against the sidereal zodiac only for a user zodiac.
    show(s.sid_trop_star_chart,
         in.current_zodiac != "Tropical" && in.current_zodiac != "Draconic");

    // 7. Geo/helio charts.
    for (ItemState* item : {&s.geo_helio_frame, &s.predictive_print_geo_helio,
                            &s.biography_geo_helio, &s.geo_hel, &s.hel_geo}) {
        show(*item, in.option_geo_hel);
    }
    // Switching the option off also clears the two checks, and switching it on again does not set
    // them.
    if (!in.option_geo_hel) {
        s.geo_helio_standard = false;
        s.geo_helio_star = false;
    }

    // 8. VAV charts.
    show(s.vav_display, in.option_vav);
}

}  // namespace velmorak
