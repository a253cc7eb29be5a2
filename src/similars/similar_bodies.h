#pragma once
// The bodies a similar-chart search compares: the check boxes of the four body
// panels of the search window, the lists of body codes and classes they give, and the
// longitude of each listed body in a calculated chart.
//
// A body code is the body's glyph in the chart symbol font (the glyph the position
// lists carry), a chart star's glyph, or a house-point text ("AS", "2", .., "MC",
// "11", "12"). The class picks the orb column of an aspect set: 1 Sun and Earth,
// 2 Moon, 3 Mercury to Pluto, 4 node, perigee, Chiron and asteroids, 5 chart stars,
// -3 house points.

#include "core/calculation_state.h"
#include "core/chart_pipeline.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

inline constexpr int kPanelBodyBoxes = 19;  // Sun .. Pallas and Stars/FP
inline constexpr int kPanelHouseBoxes = 12;
inline constexpr int kStarsBox = 18;        // index of Stars/FP among the body boxes
inline constexpr std::int16_t kHousePointClass = -3;
inline constexpr std::int16_t kStarClass = 5;

// One body box of a panel, in the panels' order from top to bottom.
struct BodyBox {
    const char* name;     // "sun": the boxes are event_sun, tables_sun, event_sun_2, tables_sun_2
    const char* caption;  // "Sun"
    std::uint8_t glyph;   // 0 for Stars/FP, which stands for every chart star
    std::int16_t body_class;
};
extern const std::array<BodyBox, kPanelBodyBoxes> kBodyBoxes;

// The house boxes h1 .. h12: captions "Asc", "2", .. and codes "AS", "2", ...
extern const std::array<const char*, kPanelHouseBoxes> kHouseBoxCaptions;
extern const std::array<const char*, kPanelHouseBoxes> kHousePointCodes;

// The ticks of one panel.
struct PanelTicks {
    std::array<bool, kPanelBodyBoxes> bodies{};
    std::array<bool, kPanelHouseBoxes> houses{};
};

// The four panels of the search window.
enum class Panel { event = 0, tables = 1, event_2 = 2, tables_2 = 3 };

struct SimilarsBodyList {
    std::vector<std::string> codes;
    std::vector<std::int16_t> classes;
    int size() const { return static_cast<int>(codes.size()); }
};

// The list of a panel, in box order; the Stars/FP box adds one entry per chart star
// (the glyphs of the star group, in its order). At most 38 entries.
SimilarsBodyList panel_body_list(const PanelTicks& ticks, std::span<const std::string> chart_star_glyphs);

// The event and table lists of a comparison: with same_bodies the table list is the
// event list and the table panel is not read.
struct SimilarsBodyLists {
    SimilarsBodyList event;
    SimilarsBodyList table;
};
SimilarsBodyLists selected_body_lists(const PanelTicks& event, const PanelTicks& tables, bool same_bodies,
                              std::span<const std::string> chart_star_glyphs);

// What a result line shows for a code: house numbers with "H" before them ("H2"), the
// angles ("AS", "IC", "DE", "MC") and glyphs as they are.
std::string body_label(const std::string& code);

// True when the F_Version of an event is exactly one of the marks of an uncertain
// birth time ("?", "!", "+", "=", "#", "*"): its house points are left out.
bool uncertain_time_mark(const std::string& version);

// The longitudes (radians) of a list's bodies in one chart; held[i] is false for a
// body the chart does not hold: not in the view's list, a house point outside the
// geocentric and Tychonic views, a Chiron or asteroid whose table served no position.
struct SidePositions {
    std::vector<double> longitudes;
    std::vector<bool> held;
};
void take_positions(const CalculationState& state, std::string_view view, const SimilarsBodyList& list,
                    SidePositions& positions);

// The chart parts the list's bodies need in that view.
ChartParts parts_for_list(std::string_view view, const SimilarsBodyList& list);

// The epoch chart of an event: the epoch's place, date and time in the event's
// columns, the name "Epoch", and Greenwich time without daylight saving.
ChartSlotColumns epoch_copy(const ChartSlotColumns& slot);

// The name of an event on a result line or heading: F_Event, then ", " and each of
// F_Title, F_Surname, F_Firstname and F_Version that is not blank.
std::string event_name_text(const ChartSlotColumns& slot);

}  // namespace velmorak
