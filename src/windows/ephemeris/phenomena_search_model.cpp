/*
 * Keeps the choices of a phenomena search in line with its world view and start year, finds the
 * first fault and makes the request of a run. which_planets has to run after the view or the start
 * year changes, because neither phenomena_ok nor phenomena_request drops a tick the view does not
 * offer. Years are read through search_whole throughout, so all steps agree on a typed year.
 */
#include "windows/ephemeris/phenomena_search_model.h"

#include "core/legacy_numeric.h"

namespace velmorak {

namespace {

using B = PhenomenaBody;

constexpr std::int32_t kFirstMinorBodyYear = 1489;

bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// Values beyond 32 bits are held at the nearest limit, as casting them would be undefined.
std::int32_t search_whole(const std::string& text) {
    const double x = round_half_even(val(text));
    if (x > 2147483647.0 || x < -2147483648.0) return x > 0 ? 2147483647 : -2147483647 - 1;
    return static_cast<std::int32_t>(x);
}

std::string search_calendar_of(const std::string& box) { return upper_case(box) == "G" ? "G" : "J"; }

// Switching a body off also unticks it in both columns, so a disabled box cannot carry a tick into
// a run; switching it on leaves the ticks alone.
void set_body(PhenomenaSearchFields& f, PhenomenaEnabled& e, B body, bool on) {
    e.bodies[static_cast<std::size_t>(body)] = on;
    if (!on) f.bodies.first(body) = f.bodies.second(body) = false;
}

}  // namespace

void which_planets(PhenomenaSearchFields& f, PhenomenaEnabled& e, bool& minor_bodies) {
    // The eclipses leave the body and search settings as they stand, ready for another view.
    if (f.view == PhenomenaView::eclipses) {
        e.choices = false;
    } else {
        const SampleKind kind = phenomena_kind(f.view);
        e.choices = true;
        for (const B body : {B::sun, B::moon, B::earth, B::node, B::perigee}) {
            set_body(f, e, body, phenomena_body_in_kind(body, kind));
        }
        e.stations = f.view == PhenomenaView::geocentric || f.view == PhenomenaView::lemnicentric;
        if (!e.stations) f.search.stations = false;
        e.nodes_apsides = f.view == PhenomenaView::heliocentric;
        if (!e.nodes_apsides) f.search.nodes_apsides = false;
    }
    // Applies to every view, eclipses included, and looks at the start year alone: 1488 rules
    // these bodies out, 1489 lets them in.
    minor_bodies = search_whole(f.start) >= kFirstMinorBodyYear;
    for (const B body : {B::chiron, B::vesta, B::juno, B::ceres, B::pallas}) {
        if (minor_bodies) {
            e.bodies[static_cast<std::size_t>(body)] = true;
        } else {
            set_body(f, e, body, false);
        }
    }
}

// The stars tick is cleared as well; the search kinds and the enabled flags are not touched.
void clear_planets(PhenomenaSearchFields& f) {
    f.bodies.left.fill(false);
    f.bodies.right.fill(false);
    f.bodies.stars = false;
}

std::optional<PhenomenaFault> phenomena_ok(const PhenomenaSearchFields& f) {
    using F = PhenomenaFault::Field;
    // Blanks are tested before any year is read as a number, so the later tests compare real
    // entries.
    if (blank(f.start)) return PhenomenaFault{"Start year cannot be a blank", "No entry for Start Year", F::start};
    if (blank(f.end_year)) return PhenomenaFault{"End year cannot be a blank", "No entry for End Year", F::end_year};
    // Equal years pass and make a search of one year.
    if (search_whole(f.end_year) < search_whole(f.start)) {
        return PhenomenaFault{"The end year cannot be earlier than the start year", "Star year greater than end year",
                              F::start};
    }
    // Eclipses use no aspect set, so an empty one is no fault there.
    if (f.view != PhenomenaView::eclipses && blank(f.aspects)) {
        return PhenomenaFault{"Aspect set cannot be a blank", "No entry for the aspect set", F::aspects};
    }
    const std::string calendar = search_calendar_of(f.gj);
    if (!phenomena_years_served(search_whole(f.start), search_whole(f.end_year), calendar)) {
        const std::string range = "The planetary tables serve the years " +
                                  std::to_string(first_phenomena_year(calendar)) + " to " +
                                  std::to_string(last_phenomena_year(calendar));
        // Tests the start year alone as a period of one year. If it is served, the end year must
        // be the one outside and gets the focus; otherwise the start year does.
        const bool start_served = phenomena_years_served(search_whole(f.start), search_whole(f.start), calendar);
        return PhenomenaFault{range, "Year outside the planetary tables", start_served ? F::end_year : F::start};
    }
    return std::nullopt;
}

// Checks nothing itself; phenomena_ok has to pass the same fields first.
PhenomenaRequest phenomena_request(const PhenomenaSearchFields& f) {
    PhenomenaRequest r;
    r.start_year = search_whole(f.start);
    r.end_year = search_whole(f.end_year);
    r.calendar = search_calendar_of(f.gj);
    r.view = f.view;
    r.aspect_set = f.aspects;
    // Trailing blanks of a typed name are not part of it.
    while (!r.aspect_set.empty() && r.aspect_set.back() == ' ') r.aspect_set.pop_back();
    r.search = f.search;
    r.bodies = f.bodies;
    return r;
}

}  // namespace velmorak
