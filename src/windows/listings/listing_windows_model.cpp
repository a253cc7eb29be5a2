/*
 * Holds the rules behind the listing windows without touching a widget: what a command does to a
 * listing's counters, printer flag and session, and which check boxes the aspect pairs window has.
 * The boxes are built from the body lists of the four frames on the first call of pair_boxes() and
 * kept from then on. A box carries its frame, column and position, and pair_tick() uses these
 * three to find its tick, so the body lists and the tick arrays must keep the same order.
 */
#include "windows/listings/listing_windows_model.h"

#include <vector>

namespace velmorak {

namespace {

// The four asteroids share one option. A key not named here gets BodyOption::none, so a new
// optional body must be added here to be tied to its option.
BodyOption option_of(std::string_view key) {
    if (key == "node") return BodyOption::moon_node;
    if (key == "perigee") return BodyOption::moon_peri;
    if (key == "chiron") return BodyOption::chiron;
    if (key == "vesta" || key == "juno" || key == "ceres" || key == "pallas") return BodyOption::asteroids;
    return BodyOption::none;
}

void add_two_columns(std::vector<PairBox>& boxes, std::string_view prefix, PairFrame frame,
                     std::span<const PairBody> bodies) {
    for (int column = 1; column <= 2; ++column) {
        for (std::size_t k = 0; k < bodies.size(); ++k) {
            const PairBody& body = bodies[k];
            boxes.push_back({std::string(prefix) + std::string(body.key) + "_" + std::to_string(column), frame, column,
                             k, body.key, body.caption, option_of(body.key)});
        }
    }
}

std::vector<PairBox> make_boxes() {
    std::vector<PairBox> boxes;
    add_two_columns(boxes, "geo_", PairFrame::Geocentric, geocentric_bodies());
    // The geo/helio frame: one box a body; the bodies found in both columns end in _1 and _2.
    const auto geo = geocentric_bodies();
    for (std::size_t k = 0; k < geo.size(); ++k) {
        const std::string key(geo[k].key);
        // These six keys take no number: "sun" gives "gh_sun", while a key outside the list gets
        // "_1" here and, unless it is "earth", "_2" among the partners below.
        const bool single = key == "asc" || key == "mh" || key == "sun" || key == "moon" || key == "node" ||
                            key == "perigee";
        boxes.push_back({"gh_" + key + (single ? "" : "_1"), PairFrame::GeoHelio, 1, k, geo[k].key, geo[k].caption,
                         option_of(key)});
    }
    const auto partners = geo_helio_partners();
    for (std::size_t k = 0; k < partners.size(); ++k) {
        const std::string key(partners[k].key);
        boxes.push_back({"gh_" + key + (key == "earth" ? "" : "_2"), PairFrame::GeoHelio, 2, k, partners[k].key,
                         partners[k].caption, option_of(key)});
    }
    add_two_columns(boxes, "hel_", PairFrame::Heliocentric, heliocentric_bodies());
    add_two_columns(boxes, "lem_", PairFrame::Lemnicentric, lemnicentric_bodies());
    return boxes;
}

}  // namespace

void start_listing_command(ListingCommand command, ListingCounters& counters, bool& print_to_printer,
                           std::int32_t& session) {
    switch (command) {
        case ListingCommand::display:
            counters.start_screen();
            ++session;
            print_to_printer = false;
            break;
        case ListingCommand::print:
            counters.start_print();
            ++session;
            print_to_printer = true;
            break;
        // The counters stay where the last page left them, so the listing goes on from there.
        case ListingCommand::continue_page:
            print_to_printer = false;
            break;
        // The session is not raised, unlike in DISPLAY, so rows already kept still belong to this
        // listing.
        case ListingCommand::restart:
            counters.pair_count = counters.line = counters.current_row = 1;
            print_to_printer = false;
            break;
        case ListingCommand::print_listing:
            // Pair count and line start at 0 here but at 1 in Restart; the row starts at 1 in
            // both.
            counters.pair_count = counters.line = 0;
            counters.current_row = 1;
            print_to_printer = true;
            break;
    }
}

std::span<const PairBox> pair_boxes() {
    static const std::vector<PairBox> boxes = make_boxes();
    return boxes;
}

bool& pair_tick(AspectPairChoices& choices, const PairBox& box) {
    // The position is used unchecked, so the box must come from pair_boxes().
    const std::size_t k = box.position;
    switch (box.frame) {
        case PairFrame::Geocentric: return box.column == 1 ? choices.geo_1[k] : choices.geo_2[k];
        case PairFrame::GeoHelio: return box.column == 1 ? choices.gh_left[k] : choices.gh_right[k];
        case PairFrame::Heliocentric: return box.column == 1 ? choices.hel_1[k] : choices.hel_2[k];
        case PairFrame::Lemnicentric: break;
    }
    return box.column == 1 ? choices.lem_1[k] : choices.lem_2[k];
}

}  // namespace velmorak
