/*
 * Walks the ticked pairs and writes each one's page from rows that are collected only when needed.
 * list_aspect_pairs hands an AspectPairStep to the pair walk; its run method compares the kept
 * rows with the pair at hand, collects and sorts new ones if they differ, and writes. Rows,
 * counters and the page on show live in AspectListing, so the next call can continue or redraw.
 */
#include "listings/aspect_listing.h"

#include "data/aspect_set.h"
#include "data/chart_calculation.h"
#include "data/event_options.h"
#include "data/program_options.h"
#include "listings/aspect_pages.h"
#include "listings/aspect_rows.h"
#include "listings/listing_events.h"

#include "common/zodiac_setup.h"

namespace velmorak {

namespace {

class AspectPairStep : public PairStep {
public:
    AspectPairStep(AspectListing& listing, AspectListingContext& context) : listing_(listing), context_(context) {
        settings_.aspects = listing.choices.aspects();
        settings_.grouped = listing.choices.grouped;
        settings_.sign_mode = context.zodiac.sign_mode;
        settings_.date_options.option_date_format = context.program_options.option_date_format();
        // Everything that shapes the rows goes into this key, for example "aspects,grouped|3|"
        // followed by the zodiac, the sign mode, the aspect set and the date order. A new setting
        // that changes the rows must be added, or old rows would be reused.
        settings_text_ = std::string(settings_.aspects ? "aspects" : "separations") +
                         (settings_.grouped ? ",grouped" : "") + "|" + std::to_string(listing.session) + "|" +
                         context.zodiac.zodiac_in_force + (settings_.sign_mode ? "|signs|" : "|degrees|") +
                         context.aspect_set.aspect_set_name + (settings_.date_options.option_date_format ? "|dmy" : "|mdy");
    }

    void run(const TakenPair& pair, bool& stop) override {
        const ListingUnit unit{pair.number, pair.line, pair.first.view, pair.first.glyph,
                               pair.second.view, pair.second.glyph, settings_text_};
        ListingRows& rows = listing_.rows;
        const bool kept = rows.complete && rows.unit == unit;
        // Rows left over from a page of another unit, or of other choices, are not this pair's.
        if (!kept) {
            listing_.counters.current_row = 1;
            collect(pair, unit);
        }
        // Saved before writing, so a redraw starts from the counters the page began with.
        if (!context_.canvas.display.print_to_printer) {
            listing_.shown_page = AspectListing::ShownPage{pair, listing_.counters, listing_.choices.kind};
        }
        write_aspect_listing_page(context_.canvas, pair, rows, listing_.choices.kind, listing_.counters, stop);
    }

private:
    void collect(const TakenPair& pair, const ListingUnit& unit) {
        ListingRows& rows = listing_.rows;
        rows.clear();
        CalculationState& state = listing_.calculation;
        const ChartInputs inputs = chart_inputs(context_.calculation);
        PairCalculator calculator(inputs, pair.world_view, pair.first, pair.second);
        ListingEvents events(context_.listing_tables);
        listing_.unopened = events.unopened();
        collect_pair_rows(events, calculator, state, context_.aspect_set, settings_, context_.host, rows);
        sort_listing_rows(rows.rows);
        // The unit is set last, once the rows are collected and sorted.
        rows.unit = unit;
    }

    AspectListing& listing_;
    AspectListingContext& context_;
    AspectRowSettings settings_;
    std::string settings_text_;
};

}  // namespace

AspectListing::AspectListing() { set_start_glyphs(calculation.position_lists); }

void redraw_aspect_listing_page(AspectListing& listing, Canvas& canvas) {
    if (!listing.shown_page || canvas.display.print_to_printer) return;
    const AspectListing::ShownPage& page = *listing.shown_page;
    const ListingRows& rows = listing.rows;
    if (!rows.complete || rows.unit.pair != page.pair.number || rows.unit.line != page.pair.line) return;
    // A copy, so that drawing again does not move the listing on.
    ListingCounters counters = page.counters;
    bool stop = false;
    write_aspect_listing_page(canvas, page.pair, rows, page.kind, counters, stop);
}

ListingRunEnd list_aspect_pairs(AspectListing& listing, AspectListingContext& context) {
    // This applies to a listing of separations as well.
    if (context.aspect_set.aspect_count == 0) {
        context.canvas.messages.show("VELMORAK", "No aspect set selected", MessageIcon::None, MessageButtons::Ok);
        return ListingRunEnd::Finished;
    }
    AspectPairStep step(listing, context);
    bool stop = false;
    try {
        walk_aspect_pairs(listing.choices, listing.counters, step, stop);
    } catch (const ListingCancelled&) {
        // Half-collected rows are dropped along with the page on show, and the pair starts again
        // from its first row.
        listing.rows.clear();
        listing.shown_page.reset();
        listing.counters.current_row = 1;
        return ListingRunEnd::Cancelled;
    }
    return ListingRunEnd::Finished;
}

}  // namespace velmorak
