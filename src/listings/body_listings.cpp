/*
 * Drives two listings of sorted chart rows, one by body and one by body and element, and draws the
 * page on show again. An entry function builds a step object and hands it to a walk, which calls
 * the step's run with the numbers of a body and an element. The step reuses the kept rows when
 * their unit matches, otherwise collects and sorts new ones, then has a page written from the
 * counters. Rows, counters and the calculation state live in the listing object, so they outlast
 * the step, which is built anew for each run. The redraw functions use only those kept rows and a
 * saved copy of the counters.
 */
#include "listings/body_listings.h"

#include "common/slot_columns.h"
#include "data/aspect_set.h"
#include "data/chart_calculation.h"
#include "data/program_options.h"
#include "listings/body_pages.h"
#include "listings/body_rows.h"
#include "listings/event_columns.h"
#include "listings/listing_events.h"

#include "common/zodiac_setup.h"

namespace velmorak {

namespace {

// Body and element numbers count from 1, so number 1 reads index 0. The lookups check no range: 0
// would turn into a huge index after the cast.
const ListedBody& planetary_body(std::int32_t n) { return planetary_bodies()[static_cast<std::size_t>(n - 1)]; }
const ListedBody& aspecting_body(std::int32_t n) { return aspecting_bodies()[static_cast<std::size_t>(n - 1)]; }
const ListedElement& element_of(std::int32_t e) { return listed_elements()[static_cast<std::size_t>(e - 1)]; }

// The choices every row of a listing depends on, for the kept rows' identity.
std::string common_settings(const BodyListingState& listing, const AspectListingContext& context) {
    // In session 3 with signs and month-first dates this gives "3|", the zodiac in force, then
    // "|signs|mdy". A setting that changes what a row holds has to appear in this string, or rows
    // collected under the old setting would still match.
    return std::to_string(listing.session) + "|" + context.zodiac.zodiac_in_force +
           (context.zodiac.sign_mode ? "|signs" : "|degrees") +
           (context.program_options.option_date_format() ? "|dmy" : "|mdy");
}

DateClockTextOptions date_options(const AspectListingContext& context) {
    DateClockTextOptions options;
    options.option_date_format = context.program_options.option_date_format();
    return options;
}

// The walk's step shared by both listings: the rows kept when they are the unit's,
// collected and sorted afresh otherwise, then the page.
class UnitStep : public BodyStep {
public:
    UnitStep(BodyListingState& listing, AspectListingContext& context, std::string settings)
        : listing_(listing), context_(context), settings_(std::move(settings)) {}

    void run(std::int32_t body, std::int32_t element, bool& stop) override {
        const ListingUnit unit = unit_of(body, element);
        ListingRows& rows = listing_.rows;
        // Rows left over from a page of another unit, or of other choices, are not this one's.
        if (!(rows.complete && rows.unit == unit)) {
            // Back to row 1 before collecting, as a row number reached in another unit's rows
            // means nothing in the new ones.
            listing_.counters.current_row = 1;
            rows.clear();
            ListingEvents events(context_.listing_tables);
            listing_.unopened = events.unopened();
            collect(body, element, events);
            sort_listing_rows(rows.rows);
            // Recorded only after collecting and sorting, so a collection that ends in an
            // exception never labels its rows as this unit's.
            rows.unit = unit;
        }
        // Saved before write, which moves the counters on. A full first planetary page starts at
        // current_row 1 and leaves it at 39; a redraw needs the 1 to show rows 1 to 39 again.
        if (!context_.canvas.display.print_to_printer) {
            listing_.shown_page = BodyListingState::ShownPage{body, element, listing_.counters};
        }
        write(body, element, listing_.counters, stop);
    }

    virtual void write(std::int32_t body, std::int32_t element, ListingCounters& counters, bool& stop) = 0;

protected:
    virtual ListingUnit unit_of(std::int32_t body, std::int32_t element) const = 0;
    virtual void collect(std::int32_t body, std::int32_t element, ListingEvents& events) = 0;

    BodyListingState& listing_;
    AspectListingContext& context_;
    std::string settings_;
};

class PlanetaryStep : public UnitStep {
public:
    using UnitStep::UnitStep;

    void write(std::int32_t body, std::int32_t, ListingCounters& counters, bool& stop) override {
        write_planetary_listing_page(context_.canvas, planetary_body(body).label, listing_.rows, counters, stop);
    }

private:
    // The line part is fixed at 0 here, and shown_rows_kept compares it with the element number
    // that run stored for the page.
    ListingUnit unit_of(std::int32_t body, std::int32_t) const override {
        const ListedBody& b = planetary_body(body);
        return {body, 0, std::string(b.view), b.glyph, "", "", settings_};
    }

    void collect(std::int32_t body, std::int32_t, ListingEvents& events) override {
        const ListedBody& b = planetary_body(body);
        // Built once for the unit and used for each chart; only the slot changes between calls.
        const BodyCalculator calculator(chart_inputs(context_.calculation), {std::string(b.view), b.glyph});
        const bool angle = is_angle_glyph(b.glyph);
        const bool sign_mode = context_.zodiac.sign_mode;
        CalculationState& state = listing_.calculation;
        collect_listing_rows(
            events, context_.host, date_options(context_),
            [&](const ChartSlotColumns& slot, ListingRow& row) {
                // The angles of an event whose time is marked as doubtful are not listed.
                if (angle && is_version_mark(slot[slot_column::F_Version])) return ChartRow::none;
                BodyValues values;
                if (!calculator.calculate(state, slot, values)) return ChartRow::left_out;
                make_planetary_row(values, sign_mode, row);
                return ChartRow::added;
            },
            listing_.rows);
    }
};

class ElementsStep : public UnitStep {
public:
    // The base gets an empty settings string, which the body then fills in. Kind, grouping and the
    // aspect set's name join the common settings, so switching from separations to aspects
    // collects the pair again.
    ElementsStep(BodyListingState& listing, AspectListingContext& context, const AspectPairChoices& kind)
        : UnitStep(listing, context, ""), row_settings_{kind.aspects(), kind.grouped, context.zodiac.sign_mode,
                                                         date_options(context)} {
        settings_ = std::string(kind.aspects() ? "aspects" : "separations") + (kind.grouped ? ",grouped|" : "|") +
                    common_settings(listing, context) + "|" + context.aspect_set.aspect_set_name;
    }

    void write(std::int32_t body, std::int32_t element, ListingCounters& counters, bool& stop) override {
        write_elements_listing_page(context_.canvas, aspecting_world_view(body), aspecting_body(body).label,
                                    element_of(element).label, listing_.rows, counters, stop);
    }

private:
    ListingUnit unit_of(std::int32_t body, std::int32_t element) const override {
        const ListedBody& b = aspecting_body(body);
        const ListedElement& e = element_of(element);
        // Node or perihelion is part of the identity because both can belong to the same planet
        // glyph.
        return {body, element, std::string(b.view), b.glyph, e.node ? "node" : "perihelion", e.planet_glyph,
                settings_};
    }

    void collect(std::int32_t body, std::int32_t element, ListingEvents& events) override {
        const ListedBody& b = aspecting_body(body);
        const ListedElement& e = element_of(element);
        const BodyCalculator calculator(chart_inputs(context_.calculation), {std::string(b.view), b.glyph},
                                        ElementSide{e.planet_glyph, e.node});
        const bool angle = is_angle_glyph(b.glyph);
        CalculationState& state = listing_.calculation;
        collect_listing_rows(
            events, context_.host, row_settings_.date_options,
            [&](const ChartSlotColumns& slot, ListingRow& row) {
                if (angle && is_version_mark(slot[slot_column::F_Version])) return ChartRow::none;
                BodyValues values;
                if (!calculator.calculate(state, slot, values)) return ChartRow::left_out;
                // A row that make_elements_row refuses counts as none, not as left_out: the chart
                // was calculated, it just gives no line.
                return make_elements_row(values, b.glyph, context_.aspect_set, row_settings_, row) ? ChartRow::added
                                                                                                   : ChartRow::none;
            },
            listing_.rows);
    }

    AspectRowSettings row_settings_;
};

// A cancelled collection leaves no rows; the next run collects the unit again.
ListingRunEnd cancelled(BodyListingState& listing) {
    // The page on show goes with its rows, since a redraw would have nothing to read. Row 1
    // matters too: the page writer steps past any higher current_row and would skip rows. The body
    // and element counters stay, so the next run resumes at the same unit.
    listing.rows.clear();
    listing.shown_page.reset();
    listing.counters.current_row = 1;
    return ListingRunEnd::Cancelled;
}

// Compares the numbers only, not the settings, so a redraw shows the rows as they were collected.
bool shown_rows_kept(const BodyListingState& listing, const BodyListingState::ShownPage& page) {
    const ListingRows& rows = listing.rows;
    return rows.complete && rows.unit.pair == page.body && rows.unit.line == page.element;
}

}  // namespace

BodyListingState::BodyListingState() { set_start_glyphs(calculation.position_lists); }

const std::string& aspecting_world_view(std::int32_t body) {
    // Static strings, because the function returns a reference and the page object holds on to it
    // while drawing.
    static const std::string geocentric = "Geocentric", heliocentric = "Heliocentric";
    return aspecting_body(body).view == "Heliocentric" ? heliocentric : geocentric;
}

// Finished also covers a screen run that stopped after one page, so it does not mean that every
// ticked body has been listed. Exceptions other than ListingCancelled pass through to the caller.
ListingRunEnd list_planetary(PlanetaryListing& listing, AspectListingContext& context) {
    PlanetaryStep step(listing, context, common_settings(listing, context));
    bool stop = false;
    try {
        walk_planetary_bodies(listing.choices, context.calculation.current_option_set, listing.counters, step, stop);
    } catch (const ListingCancelled&) {
        return cancelled(listing);
    }
    return ListingRunEnd::Finished;
}

ListingRunEnd list_elements(ElementsListing& listing, const AspectPairChoices& kind, AspectListingContext& context) {
    // Tested before anything is collected and whatever the kind, so separations need an aspect set
    // as well. The counters and kept rows stay untouched.
    if (context.aspect_set.aspect_count == 0) {
        context.canvas.messages.show("VELMORAK", "No aspect set selected", MessageIcon::None, MessageButtons::Ok);
        return ListingRunEnd::Finished;
    }
    ElementsStep step(listing, context, kind);
    bool stop = false;
    try {
        walk_element_pairs(listing.choices, listing.counters, step, stop);
    } catch (const ListingCancelled&) {
        return cancelled(listing);
    }
    return ListingRunEnd::Finished;
}

void redraw_planetary_listing_page(PlanetaryListing& listing, Canvas& canvas) {
    if (!listing.shown_page || canvas.display.print_to_printer || !shown_rows_kept(listing, *listing.shown_page)) return;
    // A copy, because writing moves the row and page on; drawing on the listing's own counters
    // would make the next run skip a page. The stop flag is required by the call and then dropped.
    ListingCounters counters = listing.shown_page->counters;
    bool stop = false;
    write_planetary_listing_page(canvas, planetary_bodies()[static_cast<std::size_t>(listing.shown_page->body - 1)].label,
                                 listing.rows, counters, stop);
}

void redraw_elements_listing_page(ElementsListing& listing, Canvas& canvas) {
    // The empty test must come first, as the last test reads the saved page.
    if (!listing.shown_page || canvas.display.print_to_printer || !shown_rows_kept(listing, *listing.shown_page)) return;
    const BodyListingState::ShownPage& page = *listing.shown_page;
    // For a second page after 40 rows the saved current_row is 40; the writer steps the copy to 41
    // and draws from there.
    ListingCounters counters = page.counters;
    bool stop = false;
    write_elements_listing_page(canvas, aspecting_world_view(page.body), aspecting_body(page.body).label,
                                element_of(page.element).label, listing.rows, counters, stop);
}

}  // namespace velmorak
