#pragma once
// The place window "TOWN LATITUDE AND LONGITUDE WINDOW" as plain data and commands:
// its boxes and search list, paging through the places table 21 rows at a time,
// stepping, new places and saving, and the look-up that hands a place to the window
// that asked for it. The Qt window shows the model and turns clicks into commands.

#include "core/messages.h"
#include "data/place_records.h"
#include "data/reference_databases.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmorak {

inline constexpr const char* kPlaceWindowCaption = "TOWN LATITUDE AND LONGITUDE WINDOW";
// What the window says after the place it shows, named for a coordinate field its check
// refuses.
inline constexpr std::string_view kPlaceShownToBePutRight =
    "The atlas leaves such a place out. Correct the field named in this window and press SAVE PLACE NAME.";

// The eleven boxes, in the order of the record's fields.
enum class PlaceBox {
    ll_place_name, ll_region, ll_country,
    ll_lat_deg, ll_lat_ns, ll_lat_min, ll_lat_sec,
    ll_long_deg, ll_long_ew, ll_long_min, ll_long_sec,
};
inline constexpr int kPlaceBoxCount = 11;

// The windows that may ask for a place (place_lookup_target).
namespace place_target {
inline constexpr double maintenance = 0, event_entry = 1, epoch_options = 2,
                        predictive_print = 3, ab_events = 4;
}

// Where the asking window puts the focus after the answer.
enum class PlaceAnswerFocus { after_copy, after_double_click, after_cancel };

// What the window does after a look-up command.
struct PlaceAnswer {
    bool hide_window = false;
    bool show_main_window = false;    // CANCEL of a maintenance visit
    double target = 0;                // the window that receives
    bool deliver = false;             // write the place into the receiving window
    std::string place;                // the hand-over text
    std::array<std::string, 8> coordinates{};  // lat deg, N/S, min, sec, long deg, E/W, min, sec
    std::optional<PlaceAnswerFocus> focus;
};

struct PlaceWindowModel {
    const std::string& text(PlaceBox box) const;
    // A change of a box's text sets place_changed, also when the program makes it.
    void set_text(PlaceBox box, std::string value);

    PlaceEntry boxes;
    bool place_changed = false;
    std::string place_bookmark;        // the place shown; empty for a new one
    PlaceSearch search;                // ll_search_name, ll_search_list and the rows' bookmarks
    std::string ll_search_index;       // the index choice's text
    std::string ll_search_heading = "Enter first few letters of required Place";
    bool detail_shown = false;         // the place boxes with their labels and frames
    bool exit_visible = false;         // "COPY TO CHART"
    bool seconds_option = false;       // option_lat_long_secs, read at activation
    // ll_lat_sec and ll_long_sec: on show when asked for or when the place has seconds.
    bool seconds_shown() const;
    // The line of the search list that holds the place shown, -1 for none: the line the
    // list marks.
    int shown_row() const;
    // The box that should take the focus after a command (ll_place_name mostly).
    std::optional<PlaceBox> focus;

    // The look-up in progress.
    double place_lookup_target = 0;
    bool place_lookup_active = false;
};

// The text handed to the asking window: the place name, then ", " and the region,
// then ", " and the country, a part only when it is not blank and the text so far
// plus the part is shorter than 28 characters.
std::string place_hand_over_text(const PlaceEntry& place);

class PlaceEditor {
public:
    using ShowErrors = std::function<void(const std::vector<std::string>&)>;
    PlaceEditor(PlaceWindowModel& model, ReferenceDatabases& databases, Messages& messages,
                ShowErrors show_errors)
        : m_(model), db_(databases), messages_(messages), show_errors_(std::move(show_errors)) {}

    // Creation of the window: the "Place" index, nothing changed.
    void load();
    // Each time the window becomes active.
    void activate(bool lat_long_secs);

    // The index choice: "Place" or "Country"; anything else is refused.
    bool choose_index(const std::string& text);
    void search();
    void scroll_down();
    void scroll_up();
    // A click on row `row` of the list.
    void show_row(int row);
    void display_place();
    void next_place();
    void previous_place();
    void new_place();
    // "SAVE PLACE NAME".
    void save_button();
    // Stores the boxes (an edit of the shown place, or a new record).
    void save_place();
    // validate_place_entry on the boxes, and a line for each text longer than its field
    // in the places table; the faults go to the error list.
    bool validate();
    // The width of each box's field in the places table (0 when no table is open).
    int box_width(PlaceBox box) const;
    // The check of a coordinate box the focus leaves; true sends the focus back.
    bool leave_box(PlaceBox box);

    // The look-up protocol.
    void ask_for_place(double target, const std::string& own_place_text);
    void open_for_maintenance();
    PlaceAnswer copy_to_chart();
    PlaceAnswer double_click(int row);
    PlaceAnswer cancel();

private:
    db::Recordset& places() const;
    void fill_page();
    void step(bool forward);
    // The pending-changes question; false when the command is to be abandoned.
    bool settle_pending_changes();
    PlaceAnswer hand_over(PlaceAnswerFocus focus);

    PlaceWindowModel& m_;
    ReferenceDatabases& db_;
    Messages& messages_;
    ShowErrors show_errors_;
    // The places shown whose point the window's check refuses, each named once.
    RowFaults shown_faults_;
};

}  // namespace velmorak
