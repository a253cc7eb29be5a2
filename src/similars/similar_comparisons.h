#pragma once
// The five comparisons of the similar-chart search. Each takes the current event's
// birth and epoch charts once per run, then compares one compared chart at a time
// against one of them and hands every finding to the run as a result line of cells
// placed at fractions of the text width.

#include "core/calculation_state.h"
#include "core/chart_pipeline.h"
#include "core/messages.h"
#include "similars/similar_bodies.h"
#include "similars/similars_choices.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

struct AspectSet;

struct ResultCell {
    float fraction = 0.0f;
    std::string text;
    bool glyph = true;  // chart symbol font; false: the text font
};

struct ResultLine {
    std::vector<ResultCell> cells;
    // The compared chart's name is written in front (the similar charts comparison
    // writes it on the first row of a block only).
    bool with_name = true;
};

// Where the findings of one compared chart go.
class ResultSink {
public:
    virtual ~ResultSink() = default;
    // The compared chart has a finding (a block that passed its threshold counts
    // even without rows).
    virtual void found() = 0;
    // Counts the next line of the compared chart; false when it is not to be drawn (an
    // earlier screen page showed it), so it need not be built.
    virtual bool take_line() { return true; }
    // The line counted last, to be drawn.
    virtual void line(const ResultLine& line) = 0;
};

// What the comparisons read besides the choices.
struct ComparisonSettings {
    const AspectSet* aspect_set = nullptr;          // planets in similar positions
    std::vector<std::string> chart_star_glyphs;     // the Stars/FP entries
    bool sign_mode = true;                           // positions in signs or degrees
    std::array<float, 13> sign_boundaries{};         // [1..12] constellation starts, degrees
};

class Comparison {
public:
    virtual ~Comparison() = default;
    // The words of the page title before the active event's name.
    virtual std::string title_word() const = 0;
    // False when the title has no world-view word before it.
    virtual bool world_view_in_title() const { return true; }
    virtual std::vector<ResultCell> captions() const = 0;
    // A line holding, for every column, a text as wide as the widest the column shows
    // in this run (the bodies ticked, the orb), so that a page can give each column
    // the room its texts need.
    virtual std::vector<ResultCell> widest_cells() const = 0;
    // A refusal before anything is drawn (an orb of 0).
    virtual std::optional<Message> check_before_heading() const { return std::nullopt; }
    // A refusal after the heading (nothing ticked).
    virtual std::optional<Message> check() const = 0;
    // The chart parts each side needs; false for the chart stars to be left out of
    // every chart of the run.
    virtual ChartParts parts(std::string_view view, bool event_side) const = 0;
    virtual bool with_chart_stars() const { return true; }
    // The current event's chart just calculated: row 1 birth, 2 epoch.
    virtual void take_event_chart(const CalculationState& state, std::string_view view, int row) = 0;
    // One pass: the compared chart just calculated against the event's row.
    virtual void compare(const CalculationState& state, std::string_view view, int event_row,
                         const std::string& compared_version, ResultSink& sink) = 0;
};

// The comparison of choices.comparison; none selected gives null.
std::unique_ptr<Comparison> make_comparison(const SimilarsChoices& choices, const ComparisonSettings& settings);

// The number (1..N) of the interval of boundaries b[0..N-1] (radians) that holds the
// longitude: interval k runs from b[k] to the next boundary in the boundaries' own
// direction, its start included; 0 when none does (boundaries that all coincide).
int interval_number(std::span<const double> boundaries, double longitude);

}  // namespace velmorak
