// The stars listing over generated events and a small star table of the test's own:
// the screen pages, Continue after Continue, show every row of the printed listing
// once and in the same order across stars, bodies and the three listings; the star
// choice and the horizon box decide which listings run; the charts are calculated
// once a session; a cancel leaves the block to be collected again; each block lists
// its rows from the smallest azimuth or separation on; the longitude and latitude
// listing leaves out the bodies it has no latitude for.

#include "listings_fixture.h"

#include "core/constant_tables.h"
#include "data/chart_calculation.h"
#include "data/star_database_layout.h"
#include "data/star_choice.h"
#include "listings/star_bodies.h"
#include "listings/star_listing.h"
#include "platform/db/recordset.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace velmorak::testing {
namespace {

struct CatalogueStar {
    const char* constellation;
    int number;
    const char* letter;
    const char* name;
    int ra_h, ra_m;
    double ra_s;
    const char* sign;
    int dec_d, dec_m;
    double dec_s;
    double pm_ra, pm_dec, magnitude, absolute;
    int in_zodiac, excluded;
};

constexpr CatalogueStar kStars[] = {
    {"Scorpius", 1, "a", "Antares", 16, 29, 24.4, "-", 26, 25, 55.0, -0.012, -0.023, 0.96, -5.28, 1, 1},
    {"Leo", 1, "a", "Regulus", 10, 8, 22.3, "+", 11, 58, 2.0, -0.249, 0.005, 1.35, -0.52, 1, 0},
    {"Lyra", 1, "a", "Vega", 18, 36, 56.3, "+", 38, 47, 1.0, 0.201, 0.286, 0.03, 0.58, 0, 0},
    {"Taurus", 1, "a", "Aldebaran", 4, 35, 55.2, "+", 16, 30, 33.0, 0.063, -0.189, 0.85, -0.63, 1, 0},
    {"Virgo", 1, "a", "Spica", 13, 25, 11.6, "-", 11, 9, 41.0, -0.043, -0.032, 0.97, -3.55, 1, 0},
};

struct StarListingRun : ListingFixture {
    std::shared_ptr<db::Database> star_file;
    std::unique_ptr<db::Recordset> stars;
    StarOrbOptions orbs;
    StarListing listing;
    std::unique_ptr<ChartInputs> inputs;

    void SetUp() override {
        ListingFixture::SetUp();
        if (IsSkipped()) return;
        offline.display.chart_key = "stars listing";
        star_file = db::Database::create(scratch.file("stars.mdb"));
        star_file->create_table(stars_table_def());
        stars = star_file->open_table("stars");
        for (const CatalogueStar& s : kStars) {
            stars->add_new();
            stars->set("constellation", s.constellation);
            stars->set("number", s.number);
            stars->set("star_number", s.number);
            stars->set("greek_letter", s.letter);
            stars->set("star_name", s.name);
            stars->set("ra_hours", s.ra_h);
            stars->set("ra_mins", s.ra_m);
            stars->set("ra_secs", s.ra_s);
            stars->set("dec_sign", s.sign);
            stars->set("dec_degs", s.dec_d);
            stars->set("dec_mins", s.dec_m);
            stars->set("dec_secs", s.dec_s);
            stars->set("pm_ra", s.pm_ra);
            stars->set("pm_dec", s.pm_dec);
            stars->set("magnitude", s.magnitude);
            stars->set("absolute_magnitude", s.absolute);
            stars->set("spectral_type", "B");
            stars->set("luminosity_class", "V");
            stars->set("distance", 100.0);
            stars->set("luminosity", 10.0);
            stars->set("in_zodiac", s.in_zodiac);
            stars->set("sel_4", s.excluded);
            stars->update();
        }
        stars->set_index("star");
        // Orb set 1: 12 degrees for every star brighter than magnitude 6.
        orbs.orb_1_magnitude = 6;
        orbs.orb_1_degs = 12;
        ProgramPreferences& p = offline.program_options.preferences;
        p.listings_horizon_star_group = p.listings_long_lat_star_group = p.listings_longitude_star_group =
            "Basic Star Zodiac stars";
        p.listings_horizon_orb_set = p.listings_long_lat_orb_set = p.listings_longitude_orb_set = "1";
        listing.choices.horizon = true;
        listing.choices.bodies[2] = true;   // geocentric Sun
        listing.choices.bodies[22] = true;  // heliocentric Mars
        listing.choices.bodies[0] = true;   // Ascendant: the longitude listing alone
        use_events(generated_events(30, 28));
        inputs = std::make_unique<ChartInputs>(chart_inputs(*offline.calculation_context));
    }

    bool run() {
        set_display_area(offline.canvas);
        StarListingContext context{offline.canvas, *inputs, offline.aspect_set, offline.program_options, orbs,
                                   offline.zodiac, offline.tables, *stars, host};
        return list_stars(listing, context);
    }

    // The texts a surface took, less the page numbers and the sheets' title block.
    static std::vector<std::string> page_texts(const RecordingSurface& surface) {
        std::vector<std::string> out;
        for (const std::string& t : texts(surface))
            if (t.rfind("Page ", 0) != 0 && !t.empty() && t != "VelMorak Chart") out.push_back(t);
        return out;
    }

    // Every screen page of a listing started with DISPLAY, Continue until it ends.
    std::vector<std::vector<std::string>> screen_pages() {
        offline.display.print_to_printer = false;
        start_star_listing_screen(listing);
        std::vector<std::vector<std::string>> pages;
        for (int call = 0; call < 400 && listing.at.phase <= 3; ++call) {
            screen.clear();
            EXPECT_TRUE(run());
            pages.push_back(page_texts(screen));
        }
        EXPECT_EQ(listing.at.phase, 4);
        return pages;
    }

    std::vector<std::string> printed() {
        offline.display.print_to_printer = true;
        start_star_listing_print(listing);
        printer.paper.clear();
        printer.begin_document();
        EXPECT_TRUE(run());
        printer.end_document();
        return page_texts(printer.paper);
    }

    // The texts of each printed sheet, in the order drawn.
    std::vector<std::vector<RecordedCall>> printed_sheets() {
        printed();
        std::vector<std::vector<RecordedCall>> sheets(1);
        for (const RecordedCall& c : printer.paper.calls) {
            if (c.op == "end_page") sheets.emplace_back();
            if (c.op == "text") sheets.back().push_back(c);
        }
        while (!sheets.empty() && sheets.back().empty()) sheets.pop_back();
        return sheets;
    }

    // The listing a sheet belongs to: its title, the first text that names a listing.
    static std::string sheet_title(const std::vector<RecordedCall>& sheet) {
        for (const RecordedCall& c : sheet)
            if (c.text.find("Listing") != std::string::npos) return c.text;
        return "";
    }

    static std::size_t box_of(std::string_view name) {
        const auto bodies = star_bodies();
        return static_cast<std::size_t>(
            std::find_if(bodies.begin(), bodies.end(), [&](const StarBody& b) { return b.box == name; }) -
            bodies.begin());
    }

    static std::vector<std::string> titles(const std::vector<std::string>& texts) {
        std::vector<std::string> out;
        for (const std::string& t : texts)
            if (t.find("Listing") != std::string::npos) out.push_back(t);
        return out;
    }
};

TEST_F(StarListingRun, ScreenPagesShowThePrintedListingRowForRowAcrossStarsBodiesAndListings) {
    const auto pages = screen_pages();
    std::vector<std::string> shown;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        // Only the Continue that finds the listings ended shows an empty window.
        if (k + 1 < pages.size()) { EXPECT_FALSE(pages[k].empty()) << "page " << k + 1; }
        shown.insert(shown.end(), pages[k].begin(), pages[k].end());
    }
    const std::vector<std::string> paper = printed();
    ASSERT_FALSE(paper.empty());
    EXPECT_EQ(shown, paper);
    // All three listings ran, each over the chosen stars only.
    const auto all = titles(paper);
    auto has = [&](const std::string& text) {
        return std::any_of(all.begin(), all.end(), [&](const std::string& t) { return t == text; });
    };
    EXPECT_TRUE(has("Horizon and Zenith Listing for the star "));
    EXPECT_TRUE(has("Aspects Listing in Longitude and Latitude for the star "));
    EXPECT_TRUE(has("Aspects Listing in Longitude star "));
    for (const std::string& t : paper) {
        EXPECT_EQ(t.find("Lyra"), std::string::npos) << "a star outside the basic zodiac";
        EXPECT_EQ(t.find("Scorpius"), std::string::npos) << "an excluded star";
    }
    // The charts were calculated twice a session at most: without bodies, then with them.
    EXPECT_LE(host.shown, 4);
}

TEST_F(StarListingRun, TheHorizonBoxAndTheGroupNoneLeaveTheirListingsOut) {
    listing.choices.horizon = false;
    offline.program_options.preferences.listings_long_lat_star_group = "None";
    const auto paper = printed();
    for (const std::string& t : titles(paper)) {
        EXPECT_NE(t, "Horizon and Zenith Listing for the star ");
        EXPECT_NE(t, "Aspects Listing in Longitude and Latitude for the star ");
    }
    EXPECT_FALSE(titles(paper).empty());
    // A screen run starts straight with the longitude listing.
    offline.display.print_to_printer = false;
    start_star_listing_screen(listing);
    screen.clear();
    ASSERT_TRUE(run());
    EXPECT_EQ(titles(page_texts(screen)).front(), "Aspects Listing in Longitude star ");
}

TEST_F(StarListingRun, ContinueAfterTheEndListsNothingAndACancelKeepsTheBlock) {
    screen_pages();
    screen.clear();
    ASSERT_TRUE(run());
    EXPECT_TRUE(titles(page_texts(screen)).empty());
    EXPECT_EQ(listing.at.phase, 4);

    start_star_listing_screen(listing);
    host.cancel_after = 5;
    EXPECT_FALSE(run());
    EXPECT_EQ(listing.at.phase, 1);
    EXPECT_EQ(listing.at.row, 1);
    host.cancel_after = -1;
    screen.clear();
    ASSERT_TRUE(run());
    EXPECT_FALSE(titles(page_texts(screen)).empty());
}

// An angle as a cell shows it ("123°04'05\""), in seconds of arc.
long cell_seconds(const std::string& text) {
    std::vector<long> numbers;
    for (std::size_t k = 0; k < text.size();) {
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        numbers.push_back(std::stol(text.substr(k, end - k)));
        k = end;
    }
    long seconds = 0;
    long unit = 3600;
    for (const long n : numbers) {
        seconds += n * unit;
        unit /= 60;
    }
    return seconds;
}

// Each block, on paper, lists its rows from the smallest key on: the horizon listing by
// the star's azimuth, the longitude and latitude listing by the separation in its ORB
// column; every sheet of a block goes on from where the sheet before stopped.
TEST_F(StarListingRun, EachBlockListsItsRowsFromTheSmallestAzimuthOrSeparationOn) {
    const std::pair<const char*, const char*> keys[] = {
        {"Horizon and Zenith Listing for the star ", " AZIMUTH"},
        {"Aspects Listing in Longitude and Latitude for the star ", "     ORB"},
    };
    const auto sheets = printed_sheets();
    for (const auto& [title, column] : keys) {
        SCOPED_TRACE(title);
        int ordered_sheets = 0;
        for (const auto& sheet : sheets) {
            if (sheet_title(sheet) != title) continue;
            // The column's title, and the cells below it in that column, line by line.
            const auto heading = std::find_if(sheet.begin(), sheet.end(),
                                              [&](const RecordedCall& c) { return c.text == column; });
            ASSERT_NE(heading, sheet.end());
            std::map<double, long> cells;
            for (const RecordedCall& c : sheet)
                if (c.args[1] > heading->args[1] && std::fabs(c.args[0] - heading->args[0]) < 1.0)
                    cells[c.args[1]] = cell_seconds(c.text);
            std::vector<long> shown;
            for (const auto& [line, seconds] : cells) shown.push_back(seconds);
            EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "a sheet of " << shown.size() << " rows";
            if (std::adjacent_find(shown.begin(), shown.end(), std::less<long>()) != shown.end()) ++ordered_sheets;
        }
        EXPECT_GE(ordered_sheets, 2) << "sheets whose rows have keys of their own to order";
    }
}

// The longitude and latitude listing takes no Ascendant, MC, Moon's node or perigee, ticked
// or not; the longitude listing lists each of them with the star.
TEST_F(StarListingRun, TheLongitudeAndLatitudeListingLeavesOutTheAscendantMCNodeAndPerigee) {
    offline.current.moon_node = offline.current.moon_peri = 1;
    inputs = std::make_unique<ChartInputs>(chart_inputs(*offline.calculation_context));
    listing.choices.horizon = false;
    listing.choices.bodies = {};
    const std::pair<const char*, GlyphCode> longitude_only[] = {{"ascendant", glyph_ascendant},
                                                                {"mc", glyph_midheaven},
                                                                {"moon_asc", glyph_moon_nodes[0]},
                                                                {"moon_perigee", glyph_moon_apsides[0]}};
    for (const auto& [box, glyph] : longitude_only) listing.choices.bodies[box_of(box)] = true;
    listing.choices.bodies[box_of("geo_sun")] = true;
    // The bodies of each listing's blocks, as the column titles name them.
    std::map<std::string, std::set<std::string>> bodies;
    for (const auto& sheet : printed_sheets()) {
        for (const RecordedCall& c : sheet)
            if (c.text.size() == 3 && c.text.starts_with("  ") && c.text[2] != ' ')
                bodies[sheet_title(sheet)].insert(c.text.substr(2));
    }
    const std::set<std::string>& long_lat = bodies["Aspects Listing in Longitude and Latitude for the star "];
    const std::set<std::string>& longitude = bodies["Aspects Listing in Longitude star "];
    EXPECT_EQ(long_lat, std::set<std::string>{glyph_text(glyph_bodies[0])});
    for (const auto& [box, glyph] : longitude_only) EXPECT_TRUE(longitude.contains(glyph_text(glyph))) << box;
}

}  // namespace
}  // namespace velmorak::testing
