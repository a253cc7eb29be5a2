#pragma once
// The rules of the main window: the four event panels and the active event, the epoch
// buttons, and the background picture.

#include "data/chart_slots.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace velmorak {

inline constexpr std::int32_t kActivePanelGreen = 65280;
inline constexpr std::int32_t kPanelWhite = 0xFFFFFF;

// Back colours of the panels event1..event4 (entries 1..4). The active panel is green,
// and set_chart_menus finds the active event by that colour.
using PanelColours = std::array<std::int32_t, 5>;

// Colours panel `active` green and the other three white; a number outside 1..4
// colours nothing.
void colour_panels(PanelColours& colours, int active);

// A click on panel n: the panel becomes the active event, its epoch slot is rebuilt
// when the event has a stored epoch. The caller refreshes the menus afterwards.
void select_event_panel(ChartSlots& slots, PanelColours& colours, int n);

// How "CALCULATE/CHANGE EPOCH" presets the epoch options window from the active
// event's last epoch.
struct EpochOptionsPreset {
    int months = 0;           // the option epoch_6..epoch_12 turned on; 0 none
    bool sidereal = true;     // Sidereal_month on, else Synodic_month
    int red_option = 10;      // epoch_9 or epoch_10 has the red caption, the other black
};
EpochOptionsPreset epoch_options_preset(const ChartSlots& slots, int slot);

// "REMOVE EPOCH": the slot's epoch flag "N" and its epoch date, time, Moon-on-ascendant
// choice, length and month kind blank; the epoch place stays. The stored record is
// not touched.
void remove_epoch(ChartSlots& slots, int slot);

inline constexpr const char* kBackgroundPicture = "back_colour.jpg";

// Makes the chosen picture of the data folder the background: "back_colour.jpg" is
// replaced by a copy of it. Choosing "back_colour.jpg" itself keeps the file as it
// is. Failures are passed over.
void choose_background_picture(const std::filesystem::path& folder, const std::string& file_name);

}  // namespace velmorak
