// The rules of the phenomena search window: the boxes each world view offers, the
// start-year rule of Chiron and the asteroids, the check before a run, and the request
// taken from the fields.

#include "windows/ephemeris/phenomena_search_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmorak {
namespace {

using B = PhenomenaBody;
using V = PhenomenaView;

// Ticks every body in both columns and every search, so a tick missing afterwards was taken away
// by which_planets. The default year 2005 lies past 1489, which keeps the rule for Chiron and the
// asteroids out of tests that are about the view.
PhenomenaSearchFields everything_ticked(V view, const std::string& start = "2005") {
    PhenomenaSearchFields f;
    f.view = view;
    f.start = start;
    f.bodies.left.fill(true);
    f.bodies.right.fill(true);
    f.bodies.stars = true;
    f.search = {true, true, true, true};
    return f;
}

TEST(PhenomenaSearchRules, EachWorldViewOffersItsOwnBodiesAndSearches) {
    struct Case {
        V view;
        std::vector<B> off;  // disabled and unticked in both columns
        bool stations, nodes_apsides, choices;
    };
    // Only the heliocentric view offers the nodes and apsides, and it drops the stations, as the
    // Tychonic view does too. The Earth is off in the geocentric and Tychonic views, while the
    // heliocentric view keeps it and drops the Sun.
    const Case cases[] = {
        {V::geocentric, {B::earth}, true, false, true},
        {V::tychonic, {B::earth}, false, false, true},
        {V::heliocentric, {B::sun, B::moon, B::node, B::perigee}, false, true, true},
        {V::lemnicentric, {B::moon, B::node, B::perigee}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.view));
        PhenomenaSearchFields f = everything_ticked(c.view);
        PhenomenaEnabled e;
        // Starts as false, so the true expected below has to be written by which_planets for the
        // year 2005.
        bool minor = false;
        which_planets(f, e, minor);
        // Goes through all the bodies, not just those listed as off, so one disabled by mistake
        // fails as well. The enabled state and the ticks of both columns must agree for each body.
        for (int b = 0; b < kPhenomenaBodyCount; ++b) {
            const auto body = static_cast<B>(b);
            const bool off = std::find(c.off.begin(), c.off.end(), body) != c.off.end();
            EXPECT_EQ(e.body(body), !off) << b;
            EXPECT_EQ(f.bodies.first(body), !off) << b;
            EXPECT_EQ(f.bodies.second(body), !off) << b;
        }
        EXPECT_EQ(e.stations, c.stations);
        EXPECT_EQ(f.search.stations, c.stations);
        // A search that the view does not offer is both disabled and unticked; one that it offers
        // keeps its tick.
        EXPECT_EQ(e.nodes_apsides, c.nodes_apsides);
        EXPECT_EQ(f.search.nodes_apsides, c.nodes_apsides);
        EXPECT_TRUE(f.search.aspects && f.search.ingresses && f.bodies.stars);
        EXPECT_TRUE(e.choices);
        EXPECT_TRUE(minor);
    }

    // Back to geocentric: the Sun and the Moon come back enabled, unticked.
    PhenomenaSearchFields f = everything_ticked(V::heliocentric);
    PhenomenaEnabled e;
    bool minor = false;
    which_planets(f, e, minor);
    f.view = V::geocentric;
    // The same fields and enabled states go through twice. The heliocentric pass cleared the Sun
    // and Moon ticks, and the change of view does not remember them.
    which_planets(f, e, minor);
    EXPECT_TRUE(e.body(B::sun) && e.body(B::moon) && !e.body(B::earth));
    EXPECT_FALSE(f.bodies.first(B::sun) || f.bodies.second(B::moon));

    // The eclipses disable the choices and leave every tick.
    PhenomenaSearchFields eclipses = everything_ticked(V::eclipses);
    PhenomenaEnabled ee;
    which_planets(eclipses, ee, minor);
    EXPECT_FALSE(ee.choices);
    // The Earth and the nodes and apsides are checked because the geocentric view would clear both
    // of these ticks.
    EXPECT_TRUE(eclipses.bodies.first(B::earth) && eclipses.bodies.second(B::moon) && eclipses.search.nodes_apsides);
}

TEST(PhenomenaSearchRules, ChironAndTheAsteroidsOnlyFrom1489) {
    const std::vector<B> minor_bodies = {B::chiron, B::vesta, B::juno, B::ceres, B::pallas};
    // The last year before the limit. The flag starts as true so that the call has to clear it,
    // and Quaoar and Sedna are checked to show that the rule does not reach them.
    PhenomenaSearchFields f = everything_ticked(V::geocentric, "1488");
    PhenomenaEnabled e;
    bool minor = true;
    which_planets(f, e, minor);
    EXPECT_FALSE(minor);
    for (const B b : minor_bodies) EXPECT_FALSE(e.body(b) || f.bodies.first(b) || f.bodies.second(b));
    EXPECT_TRUE(f.bodies.first(B::quaoar) && f.bodies.first(B::sedna) && e.body(B::sedna));
    // 1489: enabled again, without ticks; a blank year counts as 0.
    f.start = "1489";
    which_planets(f, e, minor);
    EXPECT_TRUE(minor);
    // The fields are the ones the 1488 pass worked on, so its cleared ticks stay cleared once the
    // bodies are enabled again.
    for (const B b : minor_bodies) EXPECT_TRUE(e.body(b) && !f.bodies.first(b));
    f.start = "";
    which_planets(f, e, minor);
    EXPECT_FALSE(minor);
}

TEST(PhenomenaSearchRules, TheCheckNamesTheFirstFaultAndItsField) {
    using F = PhenomenaFault::Field;
    struct Case {
        std::string start, end, aspects;
        V view;
        std::string text, title;
        F focus;
    };
    // The second and third rows leave the aspect set blank as well, yet expect the fault of the
    // years: the years are checked before the aspect set. When the end lies before the start, the
    // focus goes to the start year, not the end.
    const Case cases[] = {
        {"  ", "2010", "Standard", V::geocentric, "Start year cannot be a blank", "No entry for Start Year", F::start},
        {"2005", "", "", V::geocentric, "End year cannot be a blank", "No entry for End Year", F::end_year},
        {"2010", "2005", "", V::geocentric, "The end year cannot be earlier than the start year",
         "Star year greater than end year", F::start},
        {"2005", "2005", " ", V::geocentric, "Aspect set cannot be a blank", "No entry for the aspect set", F::aspects},
        {"-4000", "2005", "Standard", V::geocentric, "The planetary tables serve the years",
         "Year outside the planetary tables", F::start},
        {"2005", "4000", "Standard", V::geocentric, "The planetary tables serve the years",
         "Year outside the planetary tables", F::end_year},
        {"2005", "99999", "Standard", V::eclipses, "The planetary tables serve the years",
         "Year outside the planetary tables", F::end_year},
    };
    for (const Case& c : cases) {
        PhenomenaSearchFields f;
        f.start = c.start;
        f.end_year = c.end;
        f.aspects = c.aspects;
        f.view = c.view;
        const auto fault = phenomena_ok(f);
        ASSERT_TRUE(fault.has_value()) << c.text;
        // Only the beginning of the text is compared, as the message about the tables goes on past
        // the words in the row. Title and focus must match whole.
        EXPECT_EQ(fault->text.substr(0, c.text.size()), c.text);
        EXPECT_EQ(fault->title, c.title);
        EXPECT_EQ(fault->focus, c.focus) << c.text;
    }
    // Equal years pass; the eclipses need no aspect set.
    PhenomenaSearchFields f;
    f.start = f.end_year = "2005";
    f.aspects = "Standard";
    EXPECT_FALSE(phenomena_ok(f).has_value());
    f.aspects = "";
    f.view = V::eclipses;
    EXPECT_FALSE(phenomena_ok(f).has_value());
    // The years the message names are served, the ones outside them are not.
    const std::int32_t first = first_phenomena_year("G"), last = last_phenomena_year("G");
    // Both outer years are served. Each refused pair below has one end still inside, so a single
    // year outside is enough to refuse the period.
    EXPECT_TRUE(phenomena_years_served(first, last, "G"));
    EXPECT_FALSE(phenomena_years_served(first - 1, first, "G"));
    EXPECT_FALSE(phenomena_years_served(last, last + 1, "G"));
}

TEST(PhenomenaSearchRules, TheRequestTakesWholeYearsAndTheCalendarLetter) {
    PhenomenaSearchFields f;
    // "1999.6" must round to 2000. The start then lies after the end of -35, and the request is
    // still built: it converts the fields and leaves the order of the years to phenomena_ok.
    f.start = "1999.6";
    f.end_year = "-35";
    f.gj = "j";
    // The trailing spaces must be gone from the aspect set's name in the request.
    f.aspects = "Standard  ";
    EXPECT_EQ(phenomena_request(f).start_year, 2000);
    EXPECT_EQ(phenomena_request(f).end_year, -35);
    EXPECT_EQ(phenomena_request(f).calendar, "J");
    EXPECT_EQ(phenomena_request(f).aspect_set, "Standard");
    f.gj = "g";
    EXPECT_EQ(phenomena_request(f).calendar, "G");
}

}  // namespace
}  // namespace velmorak
