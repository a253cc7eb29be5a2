#pragma once
// One run of the similar-chart search: the current event's birth and epoch charts,
// then every compared event with its birth and epoch charts, each chart calculated
// once and compared in the passes the chosen charts ask for (birth with birth, epoch
// with birth, birth with epoch, epoch with epoch). Findings are written as lines of a
// paged listing: 39 to a screen page, 70 to a printed page. A screen run writes one
// page and keeps the point it stopped at, so the next run (Continue) passes over what
// was shown; a printed run writes every page.

#include "core/calculation_state.h"
#include "core/chart_pipeline.h"
#include "display/canvas.h"
#include "listings/listing_host.h"
#include "similars/similar_comparisons.h"
#include "similars/similars_choices.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velmorak {

class EventOptions;
class ListingEvents;

inline constexpr int kSimilarsScreenLines = 44;  // 39 result lines under the heading
inline constexpr int kSimilarsPaperLines = 75;   // 70 result lines

// Where the next screen page starts: the compared event's number (1 = the first)
// and how many of its lines earlier pages showed.
struct SimilarsResume {
    std::int64_t event = 1;
    std::int32_t lines = 0;
};

// The events compared with the current event.
class ComparedEvents {
public:
    virtual ~ComparedEvents() = default;
    virtual std::int64_t count() = 0;
    // Goes over every event in order: an event for which skip() is true is passed over
    // unread (one an earlier screen page showed); a stored event that holds what an event
    // may not is handed to passed_over; every other one to visit.
    virtual void for_each(const std::function<bool()>& skip, const std::function<void(const ChartSlotColumns&)>& visit,
                          const std::function<void()>& passed_over) = 0;
};

// The events of the main window whose "Active Event Similars with" boxes are ticked.
class SlotComparedEvents : public ComparedEvents {
public:
    explicit SlotComparedEvents(std::vector<ChartSlotColumns> slots) : slots_(std::move(slots)) {}
    std::int64_t count() override { return static_cast<std::int64_t>(slots_.size()); }
    // The main window's events were held to the rules as they were loaded.
    void for_each(const std::function<bool()>& skip, const std::function<void(const ChartSlotColumns&)>& visit,
                  const std::function<void()>& /*passed_over*/) override {
        for (const ChartSlotColumns& slot : slots_)
            if (!skip()) visit(slot);
    }

private:
    std::vector<ChartSlotColumns> slots_;
};

// Every event of the five listing tables, read through connections of their own.
class TableComparedEvents : public ComparedEvents {
public:
    explicit TableComparedEvents(ListingEvents& events) : events_(events) {}
    std::int64_t count() override;
    void for_each(const std::function<bool()>& skip, const std::function<void(const ChartSlotColumns&)>& visit,
                  const std::function<void()>& passed_over) override;

private:
    ListingEvents& events_;
};

struct SimilarsRunContext {
    Canvas& canvas;
    // The similars option set with its zodiac; world view and parts are set per chart.
    ChartInputs inputs;
    // The search's own calculation, so the charts on show keep theirs.
    CalculationState& state;
    const ChartSlotColumns& active_event;
    ComparedEvents& events;
    ListingHost& host;
    ComparisonSettings settings;
};

enum class SimilarsRunEnd {
    finished,         // every compared event done (screen: the next run starts again)
    page_full,        // a screen page is full; the resume point is kept
    refused,          // a check failed; nothing was compared
    cancelled,        // the user cancelled; a screen run goes on from the next event
    print_cancelled,  // the print dialog was cancelled; nothing was drawn
};

struct SimilarsRunResult {
    SimilarsRunEnd end = SimilarsRunEnd::finished;
    std::optional<Message> refusal;
    // Compared charts that could not be calculated (a date outside the tables).
    std::int64_t left_out = 0;
    // Stored events left out as they hold what an event may not (of those after the
    // events earlier screen pages went over).
    std::int64_t faulty_events = 0;
    // Printed pages begun.
    std::int32_t pages = 0;
};

// One run, on the screen or (with the printer flag on) on paper; the caller shows the
// refusal and, after a print, finishes the document.
SimilarsRunResult run_similars(SimilarsRunContext& context, const SimilarsChoices& choices, SimilarsResume& resume);

}  // namespace velmorak

namespace velmorak {

// The chart of the slot into state, whole and without the motion pass, as the search
// window needs it to offer its boxes; false when it cannot be calculated (a date
// outside the tables is not fatal here).
bool calculate_similars_chart(CalculationState& state, const ChartSlotColumns& slot, ChartInputs inputs);

}  // namespace velmorak
