#pragma once
// Which commands of the main window are available and which state-dependent controls
// of the main, entry, search, print, predictive-print, biography and similars windows
// are shown. set_chart_menus derives everything afresh from its inputs each run; the
// windows apply the resulting flags. Along the way it settles compare_slot (the event
// the active event is compared with) and epoch_slot (the slot of its epoch).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velmorak {

// The back colour of the active event's panel (pure green).
inline constexpr std::int32_t kActivePanelColour = 65280;

struct ItemState {
    bool enabled = true;
    bool visible = true;
};

// The columns of a main-window slot that the menu state reads.
struct MenuSlot {
    std::string F_Event;         // column 1
    std::string F_year;          // column 17: empty when the slot holds no event
    std::string F_epoch_exists;  // column 50: "Y" when an epoch is stored
};

struct MenuInputs {
    // table_1_name .. table_5_name of the program preferences; nullopt is Null.
    std::array<std::optional<std::string>, 5> table_names;
    bool option_geo_hel = false;
    bool option_vav = false;
    std::string db_name;
    std::string db_table;
    std::string event_bookmark;  // of the event in the entry window; empty for a new one
    std::int16_t active_slot = 1;
    std::array<MenuSlot, 5> slots;  // entries 1..4: the main window's events
    std::string entry_epoch_exists;
    std::string current_zodiac;
    std::array<std::int32_t, 5> panel_colours{};  // entries 1..4: back colours of event1..event4
    int search_selected_index = -1;               // of the event search list
};

// The controls' states. Entries 1..4 of the arrays are the controls numbered 1..4.
// The option values and check values are the user's choices on the main window: the
// window writes them in when the user clicks and takes them back after each run.
struct MenuState {
    // Menu items of the main window.
    ItemState chart_new, chart_search_db, chart_edit_active_event, save_active_event;
    ItemState chart_chart, sid_trop_star_chart, Comp_Charts, epoch_charts, epoch_comp;
    ItemState epoch_event_comp, eb_charts, chart_epoch_birth, vav_display;
    ItemState print_event_charts, searches, selected_events, selected_tables, tarvik_biog;
    ItemState list_planetary, list_seperations, list_aspects, list_star_aspects;
    // Controls of the main window.
    ItemState compare_events, similar_events, calculate_epoch, remove_epoch;
    std::array<ItemState, 5> compare_options;    // compare_1 .. compare_4
    std::array<ItemState, 5> similar_boxes;      // similar_1 .. similar_4
    std::array<bool, 5> compare_values{};        // the chosen compare option
    std::array<bool, 5> similar_values{};        // the ticked similars boxes
    // Event entry window.
    ItemState input_db_options, delete_event, epoch;
    // Event search window.
    ItemState search_edit, active_event_frame, aspect_pattern, search_delete;
    // Chart print options window.
    ItemState geo_compare, helio_compare, hermetic_compare, lemni_compare, geo_helio_frame;
    bool geo_helio_standard = false;  // check values of the Geo/Helio frame
    bool geo_helio_star = false;
    // The geo/helio choices of the predictive-print, biography and similars windows.
    ItemState predictive_print_geo_helio, biography_geo_helio, geo_hel, hel_geo;

    std::int16_t compare_slot = 0;   // 0 none, else 1..4
    std::int16_t epoch_slot = 17;    // 16 + the active event's number
};

// True when the slot holds an event (its year is not the empty text).
inline bool slot_holds_event(const MenuSlot& slot) { return !slot.F_year.empty(); }

// Updates state from the inputs. Some states are left as the last run set them (the
// entry window's delete button while no events table is open; the comparison choices
// while the active slot is empty), so the state is carried from run to run.
void set_chart_menus(const MenuInputs& inputs, MenuState& state);

}  // namespace velmorak
