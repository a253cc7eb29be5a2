// The star positions listing over a star table of the test's own: the year and
// magnitude texts, the stored places of every star, the pages of the chosen stars in
// the chosen order with none lost or repeated between pages, and the refused year.

#include "listings_fixture.h"

#include "core/legacy_numeric.h"
#include "data/star_database_layout.h"
#include "listings/star_positions.h"
#include "platform/db/recordset.h"

#include <set>

namespace velmorak::testing {
namespace {

// Checks the helpers without a table or a canvas. leading_number reads as much of the text as
// forms a number, so " -44" gives -44 and "6abc" gives 6, and it gives 0 where no number leads.
TEST(StarPositionTexts, TheYearAndTheMagnitudeLimit) {
    struct Case {
        const char* text;
        double number;
    } cases[] = {{"2000", 2000}, {"1950.7", 1950.7}, {" -44", -44}, {"6abc", 6}, {"x", 0}, {"", 0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(leading_number(c.text), c.number) << c.text;
    // The fraction is dropped, not rounded: 1950.7 would round to 1951. An empty text is year 0,
    // which is a valid answer and differs from the empty optional of a refused year.
    EXPECT_EQ(listing_year("1950.7"), 1950);
    EXPECT_EQ(listing_year(""), 0);
    EXPECT_FALSE(listing_year("99999").has_value());
    EXPECT_FALSE(listing_year("-40000").has_value());

    StarPositionChoices choices;
    // The limit is strict: 5.99 is listed under a limit of 6, while a star of exactly 6.0 is kept
    // out. An entry with no magnitude set is not kept out.
    choices.max_magnitude = "6";
    StarEntry bright, limit, unknown;
    bright.magnitude = 5.99f;
    limit.magnitude = 6.0;
    bright.absolute_magnitude = 7.0;
    choices.magnitudes = StarMagnitudes::apparent;
    EXPECT_FALSE(magnitude_keeps_out(choices, bright));
    EXPECT_TRUE(magnitude_keeps_out(choices, limit));
    EXPECT_FALSE(magnitude_keeps_out(choices, unknown));
    // The same star changes sides with the choice: its apparent 5.99 passes the limit, its
    // absolute 7.0 does not.
    choices.magnitudes = StarMagnitudes::absolute;
    EXPECT_TRUE(magnitude_keeps_out(choices, bright));
    EXPECT_FALSE(magnitude_keeps_out(choices, unknown)) << "an absolute magnitude without a value is kept";
    choices.magnitudes = StarMagnitudes::all;
    EXPECT_FALSE(magnitude_keeps_out(choices, limit));
}

// Builds a real database of 100 stars for each test. The listing member lives through all calls of
// run() in a test, so its row and page carry from one call to the next, and a test that wants to
// start over has to reset them.
struct StarPositionsRun : ListingFixture {
    std::shared_ptr<db::Database> file;
    std::unique_ptr<db::Recordset> stars;
    std::unique_ptr<ChartInputs> inputs;
    StarPositionsListing listing;
    const std::string zodiac = "Tropical";

    void SetUp() override {
        ListingFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the rest
        // would go on with a fixture that is not set up.
        if (IsSkipped()) return;
        offline.display.chart_key = "list only stars";
        file = db::Database::create(scratch.file("stars.mdb"));
        file->create_table(stars_table_def());
        stars = file->open_table("stars");
        // 100 stars in five constellations, right ascension spread over the sky; every
        // tenth excluded, star 7 of each constellation without an absolute magnitude.
        const char* constellations[] = {"Aries", "Leo", "Lyra", "Orion", "Virgo"};
        // Constellation and number together are unique: i = 37 gives Lyra, number 8. Each of the
        // five constellations gets numbers 1 to 20.
        for (int i = 0; i < 100; ++i) {
            stars->add_new();
            stars->set("constellation", constellations[i % 5]);
            stars->set("number", i / 5 + 1);
            stars->set("star_number", i / 5 + 1);
            stars->set("star_name", "S" + std::to_string(i));
            stars->set("ra_hours", (i * 7) % 24);
            stars->set("ra_mins", i % 60);
            stars->set("ra_secs", 0.0);
            stars->set("dec_sign", i % 2 ? "-" : "+");
            stars->set("dec_degs", i % 60);
            stars->set("dec_mins", 0);
            stars->set("dec_secs", 0.0);
            stars->set("pm_ra", 0.01);
            stars->set("pm_dec", 0.02);
            stars->set("magnitude", 1.0 + (i % 50) / 10.0);
            // Number 7 is i = 30 to 34, so five stars keep a null in this field; a later test
            // counts them.
            if (i / 5 + 1 != 7) stars->set("absolute_magnitude", -1.0);
            // Ten stars, S9, S19 and so on up to S99, are marked as excluded, which leaves 90 to
            // list.
            stars->set("sel_4", i % 10 == 9 ? 1 : 0);
            stars->update();
        }
        stars->set_index("star");
        inputs = std::make_unique<ChartInputs>(chart_inputs(*offline.calculation_context));
    }

    // One call draws one page on the screen, or prints when print_to_printer is set. It still
    // returns true when no star is left to show; false means the listing was refused.
    bool run() {
        set_display_area(offline.canvas);
        StarPositionsContext context{offline.canvas, *file, *stars, *inputs, offline.zodiac, zodiac};
        return list_star_positions(listing, context);
    }

    // The star names written on a surface.
    static std::vector<std::string> names(const RecordingSurface& s) {
        // Only an S followed by a digit counts, the form SetUp gives the names, so headings and
        // other words beginning with S are passed over.
        std::vector<std::string> out;
        for (const std::string& t : texts(s))
            if (t.size() > 1 && t[0] == 'S' && std::isdigit(static_cast<unsigned char>(t[1]))) out.push_back(t);
        return out;
    }
};

TEST_F(StarPositionsRun, ScreenPagesListEveryChosenStarOnceInTheChosenOrder) {
    for (StarOrder order : {StarOrder::number, StarOrder::longitude}) {
        SCOPED_TRACE(static_cast<int>(order));
        // A fresh listing for each order; otherwise the second order would start at the row where
        // the first one ended.
        listing = StarPositionsListing{};
        listing.choices.order = order;
        std::vector<std::string> shown;
        std::vector<std::size_t> per_page;
        // Three pages and an empty fourth call are expected. The bound of ten ends the loop even
        // if the listing never runs out.
        for (int call = 0; call < 10; ++call) {
            screen.clear();
            ASSERT_TRUE(run());
            const auto page = names(screen);
            if (page.empty()) break;
            // Written at a readable size.
            for (const RecordedCall& text : screen.of("text")) {
                EXPECT_GT(text.font_size, 1.0f);
                EXPECT_LT(text.font_size, 100.0f);
            }
            per_page.push_back(page.size());
            shown.insert(shown.end(), page.begin(), page.end());
        }
        // 90 stars not excluded: 39, 39 and 12.
        EXPECT_EQ(per_page, (std::vector<std::size_t>{39, 39, 12}));
        // The pages add up to 90 names, so 90 different ones means that none was repeated or lost.
        EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), 90u);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "S9"), 0) << "an excluded star";
        if (order == StarOrder::longitude) {
            // The stored longitudes ascend along the listing.
            std::vector<double> longitudes;
            const std::vector<std::string> fields{"longitude", "star_name", "sel_4"};
            // The values come in the order of the fields asked for: v[0] is the longitude and v[2]
            // the exclusion mark.
            stars->read_all("longitude", fields, [&](std::span<const db::Value> v) {
                if (v[2].as_double() != 1) longitudes.push_back(v[0].as_double());
            });
            EXPECT_TRUE(std::is_sorted(longitudes.begin(), longitudes.end()));
        }
    }
}

// Storing the places covers the whole table, whatever the choices let through to the page. The
// second half lists all stars and then reads the table again, to see that showing an empty field
// does not fill it.
TEST_F(StarPositionsRun, EveryStarIsStoredOnceForTheYearAndEmptyFieldsAreShownNotWritten) {
    listing.choices.year = "";
    listing.choices.stars = StarListChoice::group_1;  // nobody: only the storing runs
    screen.clear();
    ASSERT_TRUE(run());
    EXPECT_TRUE(names(screen).empty());
    int stored = 0, without_absolute = 0;
    const std::vector<std::string> fields{"longitude", "Latitude", "absolute_magnitude"};
    stars->read_all("star", fields, [&](std::span<const db::Value> v) {
        // Adds 1 for a star that has both places and a longitude from 0 up to, but not including,
        // a full turn in radians.
        stored += !v[0].is_null() && !v[1].is_null() && v[0].as_double() >= 0 && v[0].as_double() < kTwoPi;
        without_absolute += v[2].is_null();
    });
    EXPECT_EQ(stored, 100) << "excluded and unlisted stars are stored too";
    listing.choices.stars = StarListChoice::all_stars;
    listing.row = 1;
    screen.clear();
    ASSERT_TRUE(run());
    const auto all = texts(screen);
    // The heading repeats the year as it was typed, so an empty year leaves nothing before the
    // full stop, though it is reckoned as year 0.
    EXPECT_EQ(all.front(), "Geocentric Star Listing for Zodiac Tropical and year .");
    EXPECT_EQ(without_absolute, 5);
    const std::vector<std::string> after{"absolute_magnitude"};
    int still_empty = 0;
    stars->read_all("star", after, [&](std::span<const db::Value> v) { still_empty += v[0].is_null(); });
    EXPECT_EQ(still_empty, 5);
}

TEST_F(StarPositionsRun, AYearOutsideTheCalendarIsRefusedWithAMessage) {
    listing.choices.year = "99999";
    EXPECT_FALSE(run());
    // Stops the test here if no message came, because last() on the next line needs one.
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.last().text.find("99999"), std::string::npos);
}

// Shows two pages, disturbs both the listing and the stored places with a print, then asks for the
// second page again. The redraw has to work from what was remembered about that page, not from
// what the table holds by then.
TEST_F(StarPositionsRun, ANewWindowSizeDrawsThePageOnShowAgainAndContinueGoesOnAfterIt) {
    std::vector<std::string> pages[2];
    for (int call = 0; call < 2; ++call) {
        screen.clear();
        ASSERT_TRUE(run());
        pages[call] = texts(screen);
    }
    const int next_row = listing.row, next_page = listing.page;
    // A print of another year stores other places and starts the choices afresh.
    const StarPositionsListing::ShownPage shown = *listing.shown;
    // The print uses the same listing object and star table, so it moves row and page on and
    // leaves the places of 1900 in the table.
    listing.choices = StarPositionChoices{};
    listing.choices.year = "1900";
    listing.row = 1;
    offline.display.print_to_printer = true;
    ASSERT_TRUE(run());
    offline.display.print_to_printer = false;
    // Puts back the position after the second page and the choices it was shown with, as they were
    // before the print.
    listing.row = next_row;
    listing.page = next_page;
    listing.choices = shown.choices;

    screen.clear();
    StarPositionsContext context{offline.canvas, *file, *stars, *inputs, offline.zodiac, zodiac};
    redraw_star_positions_page(listing, context);
    EXPECT_EQ(texts(screen), pages[1]) << "the second page again, with the places of its own year";
    // The redraw must leave row and page alone; had it advanced them, the next run would skip the
    // third page.
    EXPECT_EQ(listing.row, next_row);
    EXPECT_EQ(listing.page, next_page);
    screen.clear();
    ASSERT_TRUE(run());
    EXPECT_NE(texts(screen), pages[1]) << "Continue shows the third page";
}

}  // namespace
}  // namespace velmorak::testing
