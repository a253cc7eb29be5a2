#pragma once
// The atlas windows as plain data and commands. "VELMORAK ATLAS" gives the event entry
// window the place, coordinates, date, clock time and the time mode, zone, meridian and
// daylight saving in force there on that date; the place-only atlas gives the epoch,
// predictive and biography item windows a place and its coordinates. Both work on the
// atlas control: what the asking window hands over (search name, date, clock time) and
// what the chosen place gives back (names, coordinates in seconds of arc, zone offset
// and kind of time). The Qt windows show the model and forward clicks to it.

#include "common/zone_rules.h"
#include "core/messages.h"
#include "data/atlas.h"
#include "data/entry_field_rules.h"
#include "data/entry_window_model.h"
#include "data/place_editor.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

inline constexpr const char* kAtlasCaption = "VELMORAK ATLAS";
inline constexpr const char* kPlaceAtlasCaption = "VELMORAK ATLAS - Find a geographical location";
inline constexpr const char* kAtlasErrorTitle = "ERROR IN ATLAS FIELDS";
inline constexpr const char* kAtlasNoPlaceText = "Invalid entries! Check that the State and City entries are correct";
// Latitude while no valid place is chosen.
inline constexpr long kAtlasNoPlace = 2000000;

// The atlas control's properties.
struct AtlasControl {
    // The place: on the way in the search name, after a choice the chosen place's name.
    std::string City;
    std::string County;  // region of the chosen place; may be empty
    std::string State;   // country of the chosen place; may be empty
    long Latitude = kAtlasNoPlace;  // seconds of arc, north positive
    long Longitude = 0;             // seconds of arc, west positive
    int TimeType = 0;               // atlas_time_type
    int ZoneOffset = 0;             // minutes of arc west of Greenwich, 900 per hour
    // The date and clock time (24-hour clock) the zone is read for.
    long Day = 0, Month = 0, Year = 0, Hour = 0, Minute = 0, Second = 0;
    bool UseSeconds = false;
    bool julian = false;  // the event's date is of the Julian calendar
    // The chosen place's IANA zone and its reading at the date and time.
    std::string time_zone;
    ZoneReading reading;
    // In local mean time, the meridian to write instead of "L" (mean_time_meridian):
    // the place kept the date of the far side of the date line, or a borrowed mean time.
    std::optional<int> mean_time_meridian;
};

// One text written into a box of the event entry window, in the order of the writes.
struct EntryWrite {
    EntryControl control;
    std::string text;
    bool operator==(const EntryWrite&) const = default;
};

// The place text: City, then ", " and County when not empty, then ", " and State when
// not empty, cut to its first 40 characters.
std::string atlas_place_text(const AtlasControl& control);

// An angle in seconds of arc as the boxes show it: the side letter (`positive` when the
// value is 0 or more, else `negative`), then seconds, minutes and degrees, in the order
// they are written.
struct ArcSplit {
    std::string side, seconds, minutes, degrees;
};
ArcSplit split_arc_seconds(long value, std::string_view positive, std::string_view negative);

// The time mode, zone, meridian and daylight-saving writes for a zone offset and kind of
// time (the window's acs_timezones): a listed offset with kind 0, 1 or 2 gives "Z" and
// the zone's standard, daylight or war-time trigraph; kind 4 gives "L" only; kinds 3 and
// 5 and unlisted offsets give "M" with the meridian and the saving ("0", "1", "2", ".5").
// Kind 4 with a `mean_time_meridian` gives "M" with that meridian and saving "0": the
// place's mean time on the date its zone kept, which "L" cannot say.
std::vector<EntryWrite> atlas_zone_writes(int zone_offset, int time_type,
                                          std::optional<int> mean_time_meridian = std::nullopt);

// The atlas window's line on the time in force at the chosen place on the control's date
// and clock time: its kind, and for local mean time whose it is and what is written (the
// place's own longitude, the place's mean time on the date of the other side of the date
// line its zone kept, or a mean time the zone borrowed from another place).
std::string atlas_time_in_force_text(const AtlasControl& control);

// The message UPDATE EVENT shows about the reading, or "" when it needs none: the zone
// rules' message (zone_reading_message), except for a day that came twice because the
// zone moved across the date line, which says so and names both readings of the day.
std::string atlas_reading_note(const AtlasControl& control);

// What the asking window does after a look-up command.
struct AtlasOutcome {
    bool hide_window = false;         // the look-up is over
    bool focus_atlas = false;         // the atlas keeps the focus
    std::vector<EntryWrite> writes;   // for the event entry window
    std::optional<EntryControl> focus;
};

// Writes as the entry window does when a look-up writes into its boxes: each text set
// as typed, and with the atlas in use a zone written while the time mode is "Z" fills the
// meridian boxes.
void apply_entry_writes(EntryWindowModel& model, const std::vector<EntryWrite>& writes,
                        const EntryRuleOptions& options, Messages& messages);

// The event entry window's side of the atlas look-up (its place button with the atlas
// in use): hands the search name, date and clock time to the control after checking
// them, each box by its own rule first, in the order of the boxes; no text makes it
// raise. A failed check shows its message and gives the box to focus; what was handed
// over before it stays with the control.
std::optional<EntryControl> hand_event_to_atlas(const EntryWindowModel& model, bool twelve_hour_clock,
                                                bool time_input_secs, AtlasControl& control,
                                                Messages& messages);

// What the atlas windows say after the places a search left out for their point, named.
inline constexpr std::string_view kAtlasPlacesLeftOut =
    "VELMORAK leaves these places out of the atlas. Each is put right in ATLAS DATABASE: find the place "
    "there, correct the field named and press SAVE PLACE NAME.";

// The state of one atlas window: the control, the search and the list of places found.
class AtlasLookup {
public:
    // `faults` and `messages`: the places the atlas leaves out for their point are noted in
    // the first (the atlas's own) and told through the second after each search, each once.
    explicit AtlasLookup(Atlas& atlas, RowFaults* faults = nullptr, Messages* messages = nullptr)
        : atlas_(atlas), faults_(faults), messages_(messages) {}

    AtlasControl control;
    std::string search_text;
    std::uint32_t country = Atlas::kAny;  // the chosen State list entry
    std::uint32_t region = Atlas::kAny;   // the chosen County list entry
    std::vector<std::uint32_t> matches;   // places listed, most populous first
    std::optional<std::size_t> chosen;    // row of `matches`
    bool help_shown = true;

    const Atlas& atlas() const { return atlas_; }
    Atlas& atlas() { return atlas_; }

    // A new look-up: the search box takes the control's City, and the most populous
    // match is chosen.
    void begin();
    // Lists the places of the search text, country and region again; chooses the first.
    void search();
    void choose_country(std::uint32_t country_index);
    void choose_region(std::uint32_t region_index);
    // Chooses a listed place: its names and coordinates go to the control.
    void choose(std::size_t row);
    // The list entry of a place: "Paris, Île-de-France, France".
    std::string row_text(std::size_t row) const;
    // Reads the chosen place's zone at the control's date and time.
    void read_zone_now();

    // "UPDATE EVENT" of the event entry window's atlas.
    AtlasOutcome update_event(bool twelve_hour_clock, Messages& messages);
    // "UPDATE" of the place-only atlas: the answer for the asking window `target`
    // (2 epoch options, 3 predictive print, 4 biography item); another target gets no
    // answer and the window stays open.
    PlaceAnswer update_place(double target, Messages& messages);

private:
    bool refuse_without_place(Messages& messages) const;

    Atlas& atlas_;
    RowFaults* faults_;
    Messages* messages_;
};

}  // namespace velmorak
