/*
 * Applies the main window's choices to chart slots, panel colours and picture files that the
 * caller passes in, and keeps no state itself. Selecting a panel sets both slot numbers before the
 * epoch slot is rebuilt from them. Removing an epoch blanks the length and month kind that the
 * preset reads, so the next preset falls back to 10 sidereal months.
 */
#include "windows/shell/main_window_model.h"

#include "common/slot_columns.h"
#include "core/legacy_numeric.h"

#include <cmath>

namespace velmorak {

void colour_panels(PanelColours& colours, int active) {
    if (active < 1 || active > 4) return;
    for (int n = 1; n <= 4; ++n) colours[static_cast<std::size_t>(n)] = n == active ? kActivePanelGreen : kPanelWhite;
}

void select_event_panel(ChartSlots& slots, PanelColours& colours, int n) {
    colour_panels(colours, n);
    slots.active_slot = static_cast<std::int16_t>(n);
    slots.epoch_slot = static_cast<std::int16_t>(ChartSlots::kEpochOffset + n);
    if (slots.at(slot_column::F_epoch_exists, n) == "Y") make_epoch_slot(slots, slots.active_slot, slots.epoch_slot);
}

EpochOptionsPreset epoch_options_preset(const ChartSlots& slots, int slot) {
    EpochOptionsPreset preset;
    // The stored length as a whole number; a blank or other text counts as 0.
    const double length = val(slots.at(52, slot));
    // The range test comes before the 16-bit conversion, so a stored 40000 counts as 0. A stored
    // 14 passes here but leaves months at 0, as it is outside 6..12.
    const int m = std::abs(length) < 32768.0 ? to_int16(length) : 0;
    if (m >= 6 && m <= 12) preset.months = m;
    if (slots.at(53, slot) == "T" || m == 0) {
        preset.red_option = 10;
        preset.sidereal = true;
        if (m == 0) preset.months = 10;
    } else {
        preset.red_option = 9;
        preset.sidereal = false;
    }
    return preset;
}

void remove_epoch(ChartSlots& slots, int slot) {
    slots.at(slot_column::F_epoch_exists, slot) = "N";
    for (int c = 38; c <= 45; ++c) slots.at(c, slot) = " ";
    slots.at(52, slot) = " ";
    slots.at(53, slot) = " ";
}

void choose_background_picture(const std::filesystem::path& folder, const std::string& file_name) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::path target = folder / kBackgroundPicture;
    const fs::path chosen = folder / fs::path(file_name).filename();
    // Must come before the removal: if both names are one file, removing the target would delete
    // the source too.
    if (fs::equivalent(chosen, target, ignored)) return;
    fs::remove(target, ignored);
    fs::copy_file(chosen, target, fs::copy_options::overwrite_existing, ignored);
}

}  // namespace velmorak
