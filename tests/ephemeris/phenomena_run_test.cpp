// Whole phenomena listings of the test data folder drawn on recording surfaces: the
// span of the years, the eclipse listing's first and last rows, the sample step of each
// world view, a phenomenon at the first moment of the span, and screen pages in a row
// listing exactly the rows of the printed listing, page breaks among rows of one date
// included; a restart begins again at page 1.

#include "offline_ephemeris.h"

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"
#include "data/option_views.h"
#include "display/canvas.h"
#include "display/canvas_fixture.h"
#include "display/chart_context.h"
#include "ephemeris/month_phenomena.h"
#include "ephemeris/phenomena_run.h"
#include "support/asteroid_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace velmorak {
namespace {

using B = PhenomenaBody;

// A host without a window: showing progress and yielding do nothing, the percentages are kept in
// the order they come, and a cancel is reported only once a test has set the flag.
class QuietHost : public EphemerisHost {
public:
    std::vector<int> percents;
    bool cancel = false;
    void show_progress(bool) override {}
    void set_progress(int percent) override { percents.push_back(percent); }
    void yield() override {}
    bool cancel_requested() override { return cancel; }
};

// The fixture the listing tests share. The order of the members matters: offline refers into
// ephemeris, and wheels is built from offline, aspect_set_name, chart_sources and drawing, so
// these have to be declared before it.
struct PhenomenaPages : testing::CanvasFixture {
    testing::OfflineEphemeris ephemeris{messages};
    OfflineBiography& offline = ephemeris.offline;
    std::string aspect_set_name = "Standard";
    SimpleChartSources chart_sources;
    ChartDrawingState drawing;
    ChartContext wheels{canvas,          offline.calculation, offline.slots, offline.current, offline.zodiac,
                        aspect_set_name, chart_sources,       drawing,       {},              {}};
    QuietHost host;

    // Dereferences the offline calculation context and looks up the zodiac table in the chart
    // options' recordset, so the tests open the ephemeris first. The result is tied to the
    // fixture's own objects and must not outlive it.
    EphemerisContext context() {
        return EphemerisContext{wheels,
                                *offline.calculation_context,
                                offline.aspect_set,
                                offline.chart_options,
                                zodiac_table_lookup(offline.chart_options.zodiac_recordset.get()),
                                offline.zodiac,
                                offline.current,
                                {},
                                host};
    }

    // A request for one calendar year, the same year being first and last of the span. The Moon is
    // left out; a test that wants its many aspects and ingresses ticks it itself.
    static PhenomenaRequest geocentric_year(int year) {
        PhenomenaRequest r;
        r.start_year = r.end_year = year;
        r.view = PhenomenaView::geocentric;
        // In this order: aspects, ingresses, stations, and nodes with apsides. The last is off
        // here because the tests ask for those passages in the heliocentric view.
        r.search = {true, true, true, false};
        for (const B b : {B::sun, B::mercury, B::venus, B::mars, B::jupiter, B::saturn, B::uranus, B::neptune,
                          B::pluto}) {
            r.bodies.first(b) = r.bodies.second(b) = true;
        }
        return r;
    }
    // Both years belong to the span: 2005 to 2010 runs up to the first moment of 2011. Bodies and
    // searches keep their defaults.
    static PhenomenaRequest eclipses(int from, int to) {
        PhenomenaRequest r;
        r.start_year = from;
        r.end_year = to;
        r.view = PhenomenaView::eclipses;
        return r;
    }

    // Every row a listing writes: the date text, clock, phenomenon and both positions.
    struct Row {
        std::string date, clock, text, body1, body2;
        // Compares all five texts, so a screen row equals a printed one only when both were
        // written to the last character alike.
        bool operator==(const Row&) const = default;
    };
    // The rows on one surface's calls, in order; a row is the texts drawn at one y after
    // the heading's two lines.
    static std::vector<std::vector<Row>> pages_of(const std::vector<RecordedCall>& calls) {
        // Rebuilds the listing from the drawing calls alone. Texts in a row at one height are
        // gathered in line, and a change of height hands the finished line to flush, which opens a
        // page, adds a row or drops it.
        std::vector<std::vector<Row>> pages;
        std::vector<const RecordedCall*> line;
        double y = -1.0;
        // The first text of a line decides what the line is: a page number or title opens a page,
        // the DATE column heading is dropped, and anything else with at least five texts is a row.
        // A heading has to come before the first row, because rows go to pages.back().
        const auto flush = [&] {
            if (line.empty()) return;
            if (line.front()->text.rfind("Page ", 0) == 0 || line.front()->text == "Planetary Phenomena" ||
                line.front()->text.rfind("Sun and Moon Eclipses", 0) == 0) {
                pages.emplace_back();
            } else if (line.front()->text != "DATE" && line.size() >= 5) {
                // An ingress or a station has no second position.
                pages.back().push_back({line[1]->text, line[2]->text, line[3]->text, line[4]->text,
                                        line.size() > 5 ? line[5]->text : ""});
            }
            // Emptied whatever the line was, so that the texts of a heading or a skipped line do
            // not run into the next row.
            line.clear();
        };
        for (const RecordedCall& c : calls) {
            if (c.op != "text") continue;
            // The second argument of a text call is its height. The first text of the listing
            // normally differs from the starting -1 and flushes an empty line, which does nothing.
            if (c.args[1] != y) {
                flush();
                y = c.args[1];
            }
            line.push_back(&c);
        }
        // No change of height follows the last line, so without this the final row of the listing
        // would be lost.
        flush();
        return pages;
    }
    // Drops the page breaks, so that listings with pages of different length, 39 rows on screen
    // and 70 on paper, can be compared row by row.
    static std::vector<Row> all_rows(const std::vector<std::vector<Row>>& pages) {
        std::vector<Row> rows;
        for (const auto& p : pages) rows.insert(rows.end(), p.begin(), p.end());
        return rows;
    }

    // The screen pages of a listing until it ends (or `limit` pages), each page's calls
    // kept apart; page numbers as headed.
    std::vector<std::vector<Row>> screen_pages(const PhenomenaRequest& r, int limit, std::vector<int>* numbers = nullptr) {
        EphemerisContext c = context();
        PhenomenaListing listing(c, r);
        std::vector<std::vector<Row>> pages;
        display.print_to_printer = false;
        for (int k = 0; k < limit; ++k) {
            // Cleared before each page so that pages_of sees the calls of this page alone; that is
            // why exactly one page is expected back below.
            phenomena.calls.clear();
            EXPECT_TRUE(listing.next_screen_page());
            const auto drawn = pages_of(phenomena.calls);
            EXPECT_EQ(drawn.size(), 1u);
            // The expectation above does not stop the test, so a page without a heading is kept as
            // an empty one instead of calling front() on an empty vector.
            pages.push_back(drawn.empty() ? std::vector<Row>{} : drawn.front());
            if (numbers) numbers->push_back(listing.page());
            // Asked only after the page has been stored, so the last page is part of the result.
            // The limit ends the loop if the listing never reports its end.
            if (listing.finished()) break;
        }
        return pages;
    }

    std::vector<std::vector<Row>> printed_pages(const PhenomenaRequest& r) {
        EphemerisContext c = context();
        PhenomenaListing listing(c, r);
        display.print_to_printer = true;
        printer.paper.calls.clear();
        // The printer's counter runs on from one printing to the next, so the sheets of this
        // listing are the difference.
        const int before = printer.pages_emitted;
        EXPECT_TRUE(listing.print_all());
        // Has to come before the count is taken and the calls are read, so that both cover the
        // finished print job.
        finish_printing(canvas);
        printed_sheets = printer.pages_emitted - before;
        return pages_of(printer.paper.calls);
    }
    // Set by printed_pages and holds the sheets of the latest printing only, so it is read before
    // another listing is printed.
    int printed_sheets = 0;

    // Takes the entries straight from the source, with no drawing and no pages, so tests can check
    // dates and longitudes as numbers. A request that yields no source gives an empty list.
    std::vector<PhenomenaEntry> entries(const PhenomenaRequest& r) {
        EphemerisContext c = context();
        std::unique_ptr<PhenomenaSource> source = make_phenomena_source(c, r);
        std::vector<PhenomenaEntry> out;
        PhenomenaEntry e;
        while (source && source->next(e)) out.push_back(e);
        return out;
    }
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: inside a
// helper it would leave only the helper, and the test would go on without data.
#define VELMORAK_OPEN_GEOCENTRIC()     \
    if (!ephemeris.open("Geocentric")) \
    GTEST_SKIP() << "no option.mdb or planet tables in VELMORAK_TEST_DATA (./test.sh builds them)"

// Both columns count. Geocentric Sun and Mars against Saturn allow 5 days, while Mercury on the
// right alone brings the step down to 2. The lemnicentric view takes 1 day even for Pluto.
TEST(PhenomenaSteps, TheStepFollowsTheWorldViewAndTheFastestBodyTicked) {
    struct Case {
        PhenomenaView view;
        std::vector<B> left, right;
        float step;
    };
    const Case cases[] = {
        {PhenomenaView::geocentric, {B::sun, B::mars}, {B::saturn}, 5.0f},
        {PhenomenaView::geocentric, {B::sun}, {B::mercury}, 2.0f},
        {PhenomenaView::tychonic, {B::mercury}, {B::moon}, 1.0f},
        {PhenomenaView::geocentric, {B::perigee}, {}, 1.0f},
        {PhenomenaView::heliocentric, {B::earth}, {}, 6.0f},
        {PhenomenaView::heliocentric, {B::venus}, {}, 4.0f},
        {PhenomenaView::heliocentric, {B::venus}, {B::mercury}, 2.0f},
        {PhenomenaView::lemnicentric, {B::pluto}, {}, 1.0f},
    };
    for (const Case& c : cases) {
        PhenomenaRequest r;
        r.view = c.view;
        for (const B b : c.left) r.bodies.first(b) = true;
        for (const B b : c.right) r.bodies.second(b) = true;
        EXPECT_EQ(phenomena_step(r), c.step) << static_cast<int>(c.view) << " " << c.left.size();
    }
}

TEST_F(PhenomenaPages, EachAsteroidBoxStandsForTheAsteroidItNames) {
    VELMORAK_OPEN_GEOCENTRIC();
    // A body is found in the calculation's lists by its glyph: each asteroid's must be the
    // glyph the calculation lists that asteroid's own position under.
    CalculationState state;
    // Calculates one moment and notes the glyph under which each asteroid's position is listed,
    // giving a reference that does not depend on phenomena_body_glyph.
    const auto listed = testing::asteroid_glyphs_by_position(state, chart_inputs(*offline.calculation_context),
                                                             2451545.0);
    const std::pair<B, const char*> asteroids[] = {
        {B::vesta, "Vesta"}, {B::juno, "Juno"}, {B::ceres, "Ceres"}, {B::pallas, "Pallas"}};
    for (const auto& [body, name] : asteroids) {
        ASSERT_TRUE(listed.contains(name)) << name;
        EXPECT_EQ(phenomena_body_glyph(body), listed.at(name)) << name;
    }
}

// Checks the bounds and order of a year's entries, then counts events known for 2005: the stations
// of Mercury and the sign changes of the Sun.
TEST_F(PhenomenaPages, AYearRunsFromItsFirstMomentAndEndsWithTheFirstEntryAfterIt) {
    VELMORAK_OPEN_GEOCENTRIC();
    const double start = first_of_year(2005, "G");
    const double end = first_of_year(2006, "G");
    const std::vector<PhenomenaEntry> found = entries(geocentric_year(2005));
    // Stops the test here if too little was found, since front() and back() below need a list that
    // is not empty.
    ASSERT_GT(found.size(), 100u);
    EXPECT_GE(found.front().date, start);
    EXPECT_LT(found.front().date, start + 3.0);
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end(),
                               [](const PhenomenaEntry& a, const PhenomenaEntry& b) { return a.date < b.date; }));
    // The last entry is the first after the span; every other lies inside it.
    EXPECT_GT(found.back().date, end);
    // Written as i + 1 < size() to leave out the last entry, which is meant to lie beyond the
    // span.
    for (std::size_t i = 0; i + 1 < found.size(); ++i) EXPECT_LE(found[i].date, end) << found[i].text;

    // Mercury's ingresses and stations of the year, in order.
    const std::string mercury = phenomena_body_glyph(B::mercury);
    int stations = 0;
    for (const PhenomenaEntry& e : found) {
        if (e.text == mercury + " R" || e.text == mercury + " D") ++stations;
    }
    // Turns in both directions are counted together: three retrograde periods give three R and
    // three D.
    EXPECT_EQ(stations, 6);

    // The Sun's ingresses alone: twelve, Aquarius on 19 January the first.
    PhenomenaRequest r = geocentric_year(2005);
    // The request comes with nine bodies ticked in both columns; they are all cleared so that only
    // the Sun's own ingresses remain.
    for (auto& b : r.bodies.left) b = false;
    for (auto& b : r.bodies.right) b = false;
    r.bodies.first(B::sun) = true;
    r.search = {false, true, false, false};
    const std::vector<PhenomenaEntry> sun = entries(r);
    ASSERT_EQ(sun.size(), 12u);
    // The signs are counted from Aries at 0, so index 10 is Aquarius.
    EXPECT_NE(sun.front().text.find(glyph_text(sign_glyphs[10])), std::string::npos) << "Aquarius on 20 January";
    EXPECT_LT(sun.front().date, start + 20.0);
}

TEST_F(PhenomenaPages, EveryPhenomenonFromTheFirstMomentOfTheSpanIsFound) {
    VELMORAK_OPEN_GEOCENTRIC();
    // The Moon's aspects and ingresses, several a day: a span starting on 1 January lists
    // the same first days as a longer span running through them.
    PhenomenaRequest r = geocentric_year(2005);
    r.bodies.first(B::moon) = r.bodies.second(B::moon) = true;
    const double start = first_of_year(2005, "G");
    std::vector<PhenomenaEntry> year = entries(r);
    PhenomenaRequest before = r;
    before.start_year = 2004;
    std::vector<PhenomenaEntry> longer = entries(before);
    // The longer run began a year earlier and is cut to the three days from the start of 2005. The
    // year's own run is cut only at the far end, so an entry before its start would still show as
    // a difference.
    std::erase_if(longer, [&](const PhenomenaEntry& e) { return e.date < start || e.date >= start + 3.0; });
    std::erase_if(year, [&](const PhenomenaEntry& e) { return e.date >= start + 3.0; });
    ASSERT_GT(longer.size(), 6u);
    EXPECT_LT(longer.front().date, start + 0.5) << "something happens on the first day";
    ASSERT_EQ(year.size(), longer.size());
    for (std::size_t i = 0; i < year.size(); ++i) {
        EXPECT_EQ(year[i].text, longer[i].text);
        EXPECT_NEAR(year[i].date, longer[i].date, 1e-6);
    }
}

// Runs each request twice, interpolated and fully calculated, and compares the entries pair by
// pair. The same phenomena must come in the same order before the longitudes can be set against
// each other.
TEST_F(PhenomenaPages, InterpolatedPositionsKeepWithinASecondOfCalculatedOnes) {
    VELMORAK_OPEN_GEOCENTRIC();
    struct Case {
        PhenomenaView view;
        std::vector<B> bodies;
        int year = 2003;
    };
    // The Moon at both ends of the reference span too: its interpolation leans on the
    // coarse lunar series, which must keep up whatever the century.
    const Case cases[] = {
        {PhenomenaView::geocentric, {B::sun, B::moon, B::mercury, B::venus, B::mars, B::jupiter, B::pluto}},
        {PhenomenaView::geocentric, {B::sun, B::moon, B::saturn}, 1901},
        {PhenomenaView::tychonic, {B::moon, B::venus, B::uranus}, 2098},
        {PhenomenaView::geocentric, {B::sun, B::mercury, B::venus, B::mars, B::saturn, B::neptune}},
        {PhenomenaView::heliocentric, {B::earth, B::mercury, B::venus, B::mars, B::uranus}},
        {PhenomenaView::tychonic, {B::sun, B::venus, B::mars, B::jupiter}},
    };
    for (const Case& c : cases) {
        PhenomenaRequest r;
        r.view = c.view;
        r.start_year = r.end_year = c.year;
        // Stations are searched only in the geocentric cases and node and apsis passages only in
        // the heliocentric ones; the Tychonic cases look for aspects and ingresses alone.
        r.search = {true, true, c.view == PhenomenaView::geocentric, c.view == PhenomenaView::heliocentric};
        for (const B b : c.bodies) r.bodies.first(b) = r.bodies.second(b) = true;
        const std::vector<PhenomenaEntry> interpolated = entries(r);
        r.interpolate_positions = false;
        const std::vector<PhenomenaEntry> calculated = entries(r);
        ASSERT_EQ(interpolated.size(), calculated.size());
        ASSERT_GT(interpolated.size(), 100u);
        double worst = 0.0;
        for (std::size_t i = 0; i < interpolated.size(); ++i) {
            const PhenomenaEntry& a = interpolated[i];
            const PhenomenaEntry& b = calculated[i];
            ASSERT_EQ(a.text, b.text);
            for (const double d : {signed_difference_rad(a.longitude1, b.longitude1),
                                   signed_difference_rad(a.longitude2, b.longitude2)}) {
                // Radians divided by kDegToRad are degrees, and 3600 times that are seconds of
                // arc, so the limit of 1 below stands for 1/3600 of a degree.
                worst = std::max(worst, std::fabs(d) / kDegToRad * 3600.0);
            }
        }
        // Printed on success too, so that a loss of accuracy can be noticed before it reaches the
        // limit.
        std::printf("interpolated positions, world view %d: worst %.3f\"\n", static_cast<int>(c.view), worst);
        EXPECT_LT(worst, 1.0) << static_cast<int>(c.view);
    }
}

TEST_F(PhenomenaPages, TheEclipseListingEndsWithTheFirstEclipseAfterTheSpan) {
    VELMORAK_OPEN_GEOCENTRIC();
    const std::vector<PhenomenaEntry> found = entries(eclipses(2005, 2010));
    ASSERT_GT(found.size(), 20u);
    const double start = first_of_year(2005, "G");
    // The span takes in the whole of 2010, so it ends at the first moment of 2011.
    const double end = first_of_year(2011, "G");
    // 8 April 2005 (solar, hybrid) is the first; 4 January 2011 (solar, partial) the last.
    EXPECT_NEAR(found.front().date, julian_day(8, 4, 2005, "G", 0.0) + 20.0 / 24.0, 0.1);
    // The day comes before the month, so 4, 1 is 4 January. The tolerance of 0.1 day is 2.4 hours.
    EXPECT_NEAR(found.back().date, julian_day(4, 1, 2011, "G", 0.0) + 8.9 / 24.0, 0.1);
    EXPECT_GT(found.back().date, end);
    EXPECT_GT(found.front().date, start);
    // The text begins with the body and the eclipse mark, one character each; what follows is the
    // separator and the letter of the kind, P for partial.
    EXPECT_EQ(found.back().text.substr(0, 2), glyph_text(glyph_bodies[0]) + glyph_text(month_mark::solar_eclipse));
    EXPECT_EQ(found.back().text.substr(2), glyph_text(month_mark::separator) + "P");
    for (const PhenomenaEntry& e : found) {
        EXPECT_FALSE(e.body1.empty());
        EXPECT_FALSE(e.body2.empty());
    }
}

TEST_F(PhenomenaPages, TwoCenturiesOfEclipsesListWhatTheirDecadesListOneByOne) {
    VELMORAK_OPEN_GEOCENTRIC();
    const std::vector<PhenomenaEntry> whole = entries(eclipses(1900, 2099));
    std::vector<PhenomenaEntry> decades;
    for (int year = 1900; year < 2100; year += 10) {
        const double end = first_of_year(year + 10, "G");
        for (const PhenomenaEntry& e : entries(eclipses(year, year + 9))) {
            // Each decade's listing also ends with the first eclipse after its span, which the
            // next decade lists again, so it is dropped here. The run from 2090 keeps its extra
            // entry because the listing of both centuries ends with the same one.
            if (e.date < end || year == 2090) decades.push_back(e);
        }
    }
    ASSERT_GT(whole.size(), 800u);
    ASSERT_EQ(whole.size(), decades.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_NEAR(whole[i].date, decades[i].date, 1e-6) << i;
        EXPECT_EQ(whole[i].text, decades[i].text) << i;
    }
    // The penumbral lunar eclipse of 2 January 2075, 09:53 UT, just after a piece of the
    // search begins.
    const double jan_2075 = julian_day(2, 1, 2075, "G", 0.0) + (9.0 + 53.0 / 60.0) / 24.0;
    // Within 0.01 day, about 14 minutes, of the expected time.
    const bool listed = std::any_of(whole.begin(), whole.end(),
                                    [&](const PhenomenaEntry& e) { return std::fabs(e.date - jan_2075) < 0.01; });
    EXPECT_TRUE(listed);
}

TEST_F(PhenomenaPages, ScreenPagesInARowListWhatThePrintedListingLists) {
    VELMORAK_OPEN_GEOCENTRIC();
    for (const PhenomenaRequest& r : {geocentric_year(2005), eclipses(2005, 2010)}) {
        SCOPED_TRACE(r.view == PhenomenaView::eclipses ? "eclipses" : "geocentric");
        std::vector<int> numbers;
        // A thousand pages is far more than these listings need; it only keeps a listing that
        // never finishes from looping for good.
        const auto screen = screen_pages(r, 1000, &numbers);
        const auto printed = printed_pages(r);
        ASSERT_FALSE(screen.empty());
        // Every page but the last must be full, so the last is left out of the count.
        for (std::size_t i = 0; i + 1 < screen.size(); ++i) EXPECT_EQ(screen[i].size(), 39u) << i;
        for (std::size_t i = 0; i + 1 < printed.size(); ++i) EXPECT_EQ(printed[i].size(), 70u) << i;
        EXPECT_EQ(printed_sheets, static_cast<int>(printed.size()));
        EXPECT_FALSE(printed.back().empty()) << "a page starts only when a row follows";
        const auto a = all_rows(screen);
        const auto b = all_rows(printed);
        EXPECT_EQ(a.size(), b.size());
        EXPECT_TRUE(a == b);
        for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<int>(i) + 1);
        if (r.view != PhenomenaView::eclipses) {
            // A page break falls among rows of one date somewhere in the year: the same
            // moment ends one page and begins the next.
            bool split = false;
            for (std::size_t i = 0; i + 1 < screen.size(); ++i) {
                // Compares the printed date and clock, so two rows count as one moment when they
                // agree to the precision the listing shows.
                split = split || (screen[i].back().date == screen[i + 1].front().date &&
                                  screen[i].back().clock == screen[i + 1].front().clock);
            }
            EXPECT_TRUE(split);
        }
    }
}

TEST_F(PhenomenaPages, ARestartBeginsAgainAtPageOne) {
    VELMORAK_OPEN_GEOCENTRIC();
    const PhenomenaRequest r = geocentric_year(2005);
    EphemerisContext c = context();
    display.print_to_printer = false;
    // Held by pointer so that the listing can be replaced by a new one on the same context, which
    // is what a restart amounts to here.
    auto listing = std::make_unique<PhenomenaListing>(c, r);
    std::vector<std::vector<Row>> pages;
    for (int k = 0; k < 3; ++k) {
        phenomena.calls.clear();
        listing->next_screen_page();
        pages.push_back(pages_of(phenomena.calls).front());
    }
    EXPECT_EQ(listing->page(), 3);
    // Shows that the pages really moved on; otherwise finding the first page again after the
    // restart would prove nothing.
    EXPECT_NE(pages[0].front(), pages[1].front());
    // The new listing is built before the assignment destroys the old one, so for a moment both
    // exist on the same context.
    listing = std::make_unique<PhenomenaListing>(c, r);
    phenomena.calls.clear();
    listing->next_screen_page();
    EXPECT_EQ(listing->page(), 1);
    EXPECT_TRUE(pages_of(phenomena.calls).front() == pages[0]);
    bool headed = false;
    // The whole text has to match, so a heading such as Page 10 would not do.
    for (const RecordedCall& call : phenomena.calls) headed = headed || call.text == "Page 1";
    EXPECT_TRUE(headed);
}

}  // namespace
}  // namespace velmorak
