/*
 * Drives the star listings, one kind after another, through stars and bodies, writing one block of
 * rows per star or per star and body. The position lives in StarListing, not in the short-lived
 * StarRun, so on screen each list_stars call writes one page and the next call resumes there,
 * while a print runs through to the end. Call a start function first: it resets the position and
 * raises the session number, which makes earlier rows and charts unusable. Charts are shared by
 * the blocks of a session, rows by the pages of a block.
 */
#include "listings/star_listing.h"

#include "common/zodiac_setup.h"
#include "core/orbs.h"
#include "data/aspect_set.h"
#include "data/option_views.h"
#include "data/program_options.h"
#include "listings/star_pages.h"

#include <algorithm>

namespace velmorak {

namespace {

// The group and orb set of each listing, from the stored star options.
struct ListingChoice {
    // References into the program preferences, which must outlive this object.
    const std::string& group;
    const std::string& orb_set;
};

ListingChoice choice_of(StarListingKind kind, const ProgramPreferences& p) {
    switch (kind) {
    case StarListingKind::horizon: return {p.listings_horizon_star_group, p.listings_horizon_orb_set};
    case StarListingKind::long_lat: return {p.listings_long_lat_star_group, p.listings_long_lat_orb_set};
    case StarListingKind::longitude: break;
    }
    return {p.listings_longitude_star_group, p.listings_longitude_orb_set};
}

bool any_body(const StarListingChoices& choices) {
    return std::any_of(choices.bodies.begin(), choices.bodies.end(), [](bool b) { return b; });
}

bool takes_body(StarListingKind kind, const StarListingChoices& choices, std::size_t b) {
    // The longitude listing takes any ticked body; the others need one that is marked for
    // longitude and latitude.
    return choices.bodies[b] && (kind == StarListingKind::longitude || star_bodies()[b].long_lat);
}

class StarRun {
public:
    StarRun(StarListing& listing, StarListingContext& context)
        : listing_(listing), context_(context), paper_(context.canvas.display.print_to_printer),
          options_(context.orbs),
          preferences_(context.program_options.preferences),
          actual_(context.inputs.stars_actual_position) {}

    // Runs from the listing's position; false on a cancel.
    bool run() {
        stars_ = read_star_entries(context_.stars);
        StarListingPosition& at = listing_.at;
        // A print begins at the first star, wherever the position stood.
        if (paper_) at = StarListingPosition{};
        try {
            while (at.phase <= 3) {
                const auto kind = static_cast<StarListingKind>(at.phase);
                if (run_listing(kind)) return true;  // a screen page is on show
                // The listing has ended: the next one starts with the first star.
                ++at.phase;
                // On screen the page number runs on from one listing to the next; on paper it
                // starts again.
                at.star = at.body = at.row = 1;
                if (paper_) at.page = 1;
            }
        } catch (const ListingCancelled&) {
            // Rows of a cancelled run are dropped, and session -1 keeps them from passing as
            // current. Star and body stay, so a further screen run begins the interrupted block at
            // its first row.
            listing_.rows.clear();
            listing_.rows_session = -1;
            listing_.shown.reset();
            at.row = 1;
            return false;
        }
        if (!paper_) {
            // Nothing left to list: the window is left empty.
            set_display_area(context_.canvas);
            listing_.shown.reset();
        }
        return true;
    }

private:
    // True when a screen page was written.
    bool run_listing(StarListingKind kind) {
        // A reference to the stored position: returning from inside the loops leaves star and body
        // where they are, and the next call enters both loops at that point.
        StarListingPosition& at = listing_.at;
        if (kind == StarListingKind::horizon && !listing_.choices.horizon) return false;
        const ListingChoice choice = choice_of(kind, preferences_);
        if (choice.group == "None") return false;
        if (kind != StarListingKind::horizon && !any_body(listing_.choices)) return false;
        for (; at.star <= static_cast<int>(stars_.size()); ++at.star, at.body = 1) {
            const StarEntry& star = stars_[static_cast<std::size_t>(at.star - 1)];
            if (!is_star_chosen(choice.group, star.flags, preferences_.star_group_names)) {
                // A resume row belongs to the block it was reached in, so it must not carry over
                // to the next chosen star.
                at.row = 1;
                continue;
            }
            // The horizon listing has one block per star and no body loop; at.body stays 1.
            if (kind == StarListingKind::horizon) {
                if (block(kind, star, 0, choice)) return true;
                continue;
            }
            for (; at.body <= static_cast<int>(kStarBodies); ++at.body) {
                const auto b = static_cast<std::size_t>(at.body - 1);
                if (!takes_body(kind, listing_.choices, b)) continue;
                if (block(kind, star, b, choice)) return true;
            }
        }
        return false;
    }

    // One block: collected (unless its rows are kept from the page before) and written
    // from at.row. True when a screen page was written.
    bool block(StarListingKind kind, const StarEntry& star, std::size_t body, const ListingChoice& choice) {
        StarListingPosition& at = listing_.at;
        // Row and page are zeroed because every page of a block shares the same rows.
        StarListingPosition identity{at.phase, at.star, at.body, 0, 0};
        // Only a continued block reuses rows. Row 1 means a fresh block, which is collected even
        // when the identity matches.
        const bool kept = at.row > 1 && listing_.rows_session == listing_.session && listing_.rows_for == identity;
        if (!kept) {
            at.row = 1;
            collect(kind, star, body, choice);
            listing_.rows_for = identity;
            listing_.rows_session = listing_.session;
        }
        const int count = static_cast<int>(listing_.rows.size());
        // With 40 rows and at.row 41 the block is done, and the caller moves on to the next body
        // or star. An empty block ends the same way, as 1 > 0.
        if (at.row > count) {
            // Nothing (more) to write for this block.
            at.row = 1;
            return false;
        }
        StarPageBlock page{kind, star, body, listing_.rows, listing_.charts.left_out};
        // Saved before writing, so that a redraw starts from this page's first row and number.
        if (!paper_) listing_.shown = at;
        const bool stopped = write_star_pages(context_.canvas, page, at.row, at.page);
        if (paper_) {
            at.row = 1;
            at.page = 1;
            return false;
        }
        (void)stopped;
        return true;
    }

    void collect(StarListingKind kind, const StarEntry& star, std::size_t body, const ListingChoice& choice) {
        listing_.rows.clear();
        ensure_charts(kind);
        const float v = static_cast<float>(star.magnitude.value_or(0.0));
        const float m = static_cast<float>(star.absolute_magnitude.value_or(0.0));
        // A star lacking either magnitude gets orb 0; the zeros put in for v and m above are then
        // not used.
        StarRowContext rows{listing_.charts, &context_.aspect_set, actual_, context_.zodiac.sign_mode,
                            star.magnitude && star.absolute_magnitude ? star_orb(options_, choice.orb_set, v, m)
                                                                      : 0.0f};
        listing_.rows = collect_star_rows(kind, star, body, rows, listing_.scratch);
        sort_star_rows(listing_.rows);
        // The host gets its turn before the question, so a cancel that arrives during it is
        // noticed. The throw comes before block marks the rows as kept.
        context_.host.yield();
        if (context_.host.cancel_requested()) throw ListingCancelled();
    }

    // The charts are calculated once a session; the aspect listings add the bodies.
    void ensure_charts(StarListingKind kind) {
        StarBodyTicks keep{};
        // The horizon listing leaves every body out, which spares their places in the charts.
        if (kind != StarListingKind::horizon) keep = listing_.choices.bodies;
        // Session 3 in the Tropical zodiac gives "3|Tropical|", followed by 48 digits for the
        // ticks. The closing bar stops a zodiac name from matching a longer one that begins with
        // it.
        const std::string prefix = std::to_string(listing_.session) + "|" + context_.zodiac.zodiac_in_force + "|";
        std::string identity = prefix;
        for (bool b : keep) identity += b ? '1' : '0';
        StarCharts& charts = listing_.charts;
        // The horizon listing reads no body: charts made for the aspect listings serve it.
        const bool usable = charts.complete && (charts.identity == identity || (kind == StarListingKind::horizon &&
                                                                                 charts.identity.rfind(prefix, 0) == 0));
        if (usable) return;
        ListingEvents events(context_.listing_tables);
        listing_.unopened = events.unopened();
        DateClockTextOptions dates;
        dates.option_date_format = context_.program_options.option_date_format();
        collect_star_charts(events, context_.inputs, keep, dates, context_.host, charts);
        // Must follow the collection, which resets the whole result, identity included.
        charts.identity = identity;
        listing_.left_out = charts.left_out;
    }

    StarListing& listing_;
    StarListingContext& context_;
    bool paper_;
    const StarOrbOptions& options_;
    const ProgramPreferences& preferences_;
    bool actual_;
    std::vector<StarEntry> stars_;
};

}  // namespace

void start_star_listing_screen(StarListing& listing) {
    listing.at = StarListingPosition{};
    // Rows and charts carry the session they were made in, so raising it forces both to be
    // collected again.
    ++listing.session;
    listing.shown.reset();
}

void start_star_listing_print(StarListing& listing) {
    listing.at = StarListingPosition{};
    ++listing.session;
}

bool list_stars(StarListing& listing, StarListingContext& context) { return StarRun(listing, context).run(); }

void redraw_star_listing_page(StarListing& listing, StarListingContext& context) {
    if (!listing.shown || context.canvas.display.print_to_printer) return;
    const StarListingPosition at = *listing.shown;
    // Redraws from kept rows alone and collects nothing; if they belong to another session or
    // block, the page is left as it is.
    if (listing.rows_session != listing.session || listing.rows_for != StarListingPosition{at.phase, at.star, at.body, 0, 0})
        return;
    const std::vector<StarEntry> stars = read_star_entries(context.stars);
    // The stars have just been read again, so the stored number is checked against the new list.
    if (at.star < 1 || at.star > static_cast<int>(stars.size())) return;
    // Copies, so that drawing the page again does not move the position saved for it.
    int row = at.row;
    int page = at.page;
    StarPageBlock block{static_cast<StarListingKind>(at.phase), stars[static_cast<std::size_t>(at.star - 1)],
                        static_cast<std::size_t>(std::max(at.body, 1) - 1), listing.rows, listing.left_out};
    write_star_pages(context.canvas, block, row, page);
}

}  // namespace velmorak
