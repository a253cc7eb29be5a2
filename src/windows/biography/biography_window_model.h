#pragma once
// The rules of the biography window "BIOGRAPHY", where the user sets up a biography
// ("B"), transit ("T") or progression ("P") run: the controls and their defaults, the
// activation that fits the frames, captions and aspect-set list to the kind, the
// control rules that offer or withdraw boxes by kind, world view, option switches and
// zodiac, the whole-window date check, and the copy of the window into the run's
// parameter block. The Qt window builds its widgets from this model and forwards
// clicks and edits; nothing here knows Qt.

#include "biography/biography_parameters.h"

#include "core/messages.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

inline constexpr const char* kBiographyTimeZoneDefault = "GMT +0     0";
inline constexpr const char* kNoCloseMessage = "You can't close windows in VELMORAK";

// The frames of the window, each holding some of its controls.
enum class BiographyFrame : std::uint8_t {
    type,                   // "Type of biography": prenatal, lifetime
    world_view,             // the five world views (no caption)
    ab_parameters,          // "Biography Parameters"
    progression_parameters, // "Progression Parameters"
    transit_parameters,     // "Transit Parameters"
    contents,               // "Contents of Biography"
    transiting,             // "Transiting/aspecting"
    radical,                // "Radical/aspected"
};
inline constexpr int kBiographyFrameCount = 8;

// A frame as the activation leaves it; places in twips.
struct BiographyFrameState {
    bool visible = true;
    std::string caption;
    int left = 0, top = 0, width = 0, height = 0;
};

// One option button or check box. An option's state is -1 chosen, 0 not; a box's
// 1 ticked, 0 clear. `group` is empty for a check box.
struct BiographyControl {
    std::string caption;
    std::string group;
    BiographyFrame frame = BiographyFrame::contents;
    bool visible = true;
    bool enabled = true;
    std::int16_t state = 0;
    float font_size = 9.75f;
    bool is_option() const { return !group.empty(); }
    bool chosen() const { return state != 0; }
};

// A date entry field: its text, its left place (twips) and its place in the tab order.
struct BiographyDateField {
    std::string text;
    int left = 0;
    int tab_index = 0;
};

// What the control rules read from the current option set.
struct BiographySwitches {
    std::string house_system = "Placidus";
    std::string current_zodiac = "Tropical";
    std::int16_t moon_node = 1;
    std::int16_t moon_peri = 1;
    std::int16_t helio_elem = 1;
    std::int16_t chiron = 1;
    std::int16_t asteroids = 1;
    std::int16_t show_part_of_fortune = 1;
    std::int16_t stars_in_charts = 1;
};

// What the activation reads: the option record's aspect-set names and the names of the
// aspects table, one entry per aspect in the table's order (a set's records together).
struct BiographyActivationInputs {
    bool option_date_format = true;  // day before month
    std::string aspect_set_biographies;
    std::string aspect_set_transits;
    std::vector<std::string> aspect_names;
};

// The result of the whole-window date check: the lines for the error window.
struct BiographyDateCheck {
    bool ok = true;
    std::vector<std::string> errors;
};

// One typed date of a whole-window check: its day, month and year texts against the
// calendar letter ("G" or "J"). Lines name the date by `word` ("START", "END"); the
// blank year's second and third lines begin with `indent`. A blank or zero day, a
// month blank or outside 1 to 12, a blank year, a year outside 16 bits and a day past
// the month's end are refused.
void check_typed_date(std::string_view day, std::string_view month, std::string_view year, const std::string& word,
                      const std::string& indent, std::string_view calendar, BiographyDateCheck& check);

// The leading number of a field's text after its blanks ("12ab" 12, "x" 0, "-35" -35).
double field_number(std::string_view text);

// The 32 zone entries of the time-zone list and the seven output formats.
const std::vector<std::string>& biography_time_zones();
const std::vector<std::string>& biography_output_formats();

class BiographyWindowModel {
public:
    BiographyWindowModel();

    // The shared texts the window reads and writes; the program owns them.
    std::string biography_kind = "B";   // "B", "T", anything else "P"
    std::string biography_period = "B"; // "B" prenatal/normal, "T" lifetime/transits
    BiographySwitches switches;
    BiographyActivationInputs activation_inputs;

    // The window's load: defaults chosen once per run of the program, the lists filled.
    void load();
    bool loaded() const { return loaded_; }
    // Each time the window becomes active: rules, layout per kind, date field order,
    // aspect-set list.
    void activate();
    // The control rules: which boxes are offered for the kind, view, switches, zodiac.
    void set_biography_controls();

    // A click on an option button or check box, as the user gives it: chooses the
    // option (clearing its group) or toggles the box, then runs what the click runs.
    void click(std::string_view name);
    // Chooses an option or sets a box from code; raises the same click as the user's.
    void choose(std::string_view name);
    void set_box(std::string_view name, std::int16_t state);

    const BiographyControl& control(std::string_view name) const;
    BiographyControl& control(std::string_view name);
    const std::map<std::string, BiographyControl, std::less<>>& controls() const { return controls_; }
    const BiographyFrameState& frame(BiographyFrame which) const {
        return frames_[static_cast<std::size_t>(which)];
    }
    bool setting_up() const { return setting_up_; }

    std::string caption = "TARVIKLOGICAL BIOGRAPHY AND TRANSIT WINDOW";
    std::string label_dmy = "Day  Month Year";
    BiographyDateField start_day, start_month, start_year, end_day, end_month, end_year;
    std::string time_zone = kBiographyTimeZoneDefault;
    std::string output_format = "1 Column";
    std::string aspect_set;                     // the list's text
    std::vector<std::string> aspect_set_entries; // "None" first, then each set once

    // The whole-window check DISPLAY and PRINT run first. calendar is the active
    // event's letter ("G" or "J").
    BiographyDateCheck check_biography_dates(std::string_view calendar) const;
    // The check a date field ("start_day" ... "end_year") runs as it loses the focus,
    // blank allowed: true when refused (the message is shown), the focus goes back.
    static bool check_date_field(std::string_view field, std::string_view text, Messages& messages);

    // The window's choices as the run reads them. option_geo_hel false hides geo_helio
    // after the copy (the copy carries the state the option had).
    BiographyParameters get_biography_parameters(bool option_geo_hel);
    // "Geocentric", "Geo/Helio", "Heliocentric", "Lemnicentric" or "Tychonic" for the
    // chosen view; empty when none is chosen (the run then keeps the view it had).
    std::string chosen_world_view() const;
    // "Tychonic" when TYCHONIC is chosen, else "Geocentric".
    std::string chart_world_view() const;

private:
    void add(std::string name, std::string caption, BiographyFrame frame, std::string group = {});
    void show(std::string_view name) { control(name).visible = true; }
    void hide(std::string_view name) { control(name).visible = false; }
    void hide_and_clear(std::string_view name);
    void hide_and_tick(std::string_view name);
    void run_click_handler(std::string_view name);
    void lay_out_for_kind();
    void order_date_fields();
    void fill_aspect_set_list();

    std::map<std::string, BiographyControl, std::less<>> controls_;
    std::array<BiographyFrameState, kBiographyFrameCount> frames_{};
    bool setting_up_ = false;
    bool loaded_ = false;
};

}  // namespace velmorak

namespace velmorak {

struct PageItem;

// The caption of the biography page window for a kind; empty for a kind that is none
// of "B", "T", "P".
std::string biography_page_caption(std::string_view kind);

// The page item a click at (x, y) picks: the first whose box holds the point, left and
// top edges inside, right and bottom outside; -1 when none does.
int hit_page_item(const std::vector<PageItem>& items, float x, float y);

// The commands a running page switches off, as (window, item, caption).
struct BiographyMenuItem {
    std::string_view window;
    std::string_view item;
    std::string_view caption;
};
const std::vector<BiographyMenuItem>& biography_menu_items();

}  // namespace velmorak
