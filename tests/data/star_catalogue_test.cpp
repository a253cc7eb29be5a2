/*
 * Checks how the loader turns rows of a stars table into a catalogue addressed by constellation
 * group and star number, and into a separate list of chart stars. StarTable builds a small
 * database in a temporary folder; a test adds rows, calls load(), then reads the catalogue and the
 * recorded messages. Rows and changes to the option must be in place before load(), because that
 * call fills both results. A place that holds no star reads as 0, so the tests give their stars a
 * magnitude other than 0 and use it to tell held from left out. The last test runs the loader on
 * prepared database files instead.
 */
#include "data/star_catalogue.h"

#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "data/reference_databases.h"
#include "data/reference_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace velmorak {
namespace {

using testing::TempFolder;
using Fields = std::map<std::string, db::Value>;

// A stars table with the fields the loader reads, and an options table with its switch.
class StarTable {
public:
    StarTable() {
        database = db::Database::create(folder.file("stars.mdb"));
        using db::FieldType;
        // The key joins constellation and number under the index name "star", which load() selects
        // by that name; the two must change together.
        db::TableDef stars{"stars", {}, {{"star", "constellation;number", false, false}}};
        for (const char* text : {"constellation", "dec_sign", "star_name", "glyph", "greek_text"}) {
            stars.fields.push_back({text, FieldType::Text, 40});
        }
        for (const char* number : {"number", "ra_hours", "ra_mins", "ra_secs", "dec_degs", "dec_mins", "dec_secs",
                                   "pm_ra", "pm_dec", "magnitude", "absolute_magnitude", "in_zodiac", "line_to",
                                   "line_to_2", "line_to_hd", "hd_number", "sel_1"}) {
            stars.fields.push_back({number, FieldType::Double, 0});
        }
        database->create_table(stars);
        database->create_table({"options", {{"stars_in_charts", FieldType::Integer, 0}}, {}});
        options = database->open_table("options");
        options->add_new();
        options->set("stars_in_charts", 1);
        options->update();
        // Makes the new row the current one, so that the loader can read the switch and a test can
        // call edit() on it without moving first.
        options->move_first();
    }

    // A star at the given equatorial position with every read field filled; `extra`
    // overrides or adds fields.
    void add_star(const std::string& constellation, int number, double ra_degrees, double dec_degrees,
                  const Fields& extra = {}) {
        // Whole hours go to ra_hours and the whole remainder to ra_secs, which may therefore
        // exceed 60. For 61 degrees, 61 / 15 = 4.0667 gives 4 hours, 0 minutes and 240 seconds.
        const double ra_hours_total = ra_degrees / 15.0;
        // The sign travels in dec_sign alone, so the numbers are taken from the absolute value:
        // -5.5 becomes "-", 5 degrees, 0 minutes and 1800 seconds. Taking floor of the signed
        // value would give -6.
        const double dec_abs = std::fabs(dec_degrees);
        Fields f{{"constellation", constellation},
                 {"number", number},
                 {"ra_hours", std::floor(ra_hours_total)},
                 {"ra_mins", 0},
                 {"ra_secs", (ra_hours_total - std::floor(ra_hours_total)) * 3600.0},
                 {"dec_sign", dec_degrees < 0 ? "-" : "+"},
                 {"dec_degs", std::floor(dec_abs)},
                 {"dec_mins", 0},
                 {"dec_secs", (dec_abs - std::floor(dec_abs)) * 3600.0},
                 {"pm_ra", 0.0},
                 {"pm_dec", 0.0},
                 {"magnitude", 3.0},
                 {"absolute_magnitude", 1.0},
                 {"in_zodiac", 1},
                 {"line_to", 0},
                 {"line_to_2", 0},
                 {"line_to_hd", 0},
                 {"hd_number", 1000 + number},
                 {"sel_1", 0},
                 {"star_name", " "},
                 {"glyph", " "}};
        // Replaces a default of the same name, also with a null value. The loop below then skips
        // that null, which is how a test leaves a field of the new row unset.
        for (const auto& [k, v] : extra) f[k] = v;
        auto rs = database->open_table("stars");
        rs->add_new();
        for (const auto& [k, v] : f) {
            if (!v.is_null()) rs->set(k, v);
        }
        rs->update();
    }

    // A chart star of Taurus on the ecliptic with its name and glyph.
    void add_chart_star(int number, const std::string& name, const std::string& glyph) {
        // The field sel_1 = 1 puts the star in the chart group. The number also shifts the right
        // ascension, so star 3 lies at 63 degrees and can be told from its neighbours.
        add_star("Taurus", number, 60.0 + number, 20.0, {{"sel_1", 1}, {"star_name", name}, {"glyph", glyph}});
    }

    // Selects the index before handing the table over, and opens the table afresh so that rows
    // added earlier are seen. The options recordset is the shared one, so a test changes the
    // switch before calling this.
    void load() {
        auto stars = database->open_table("stars");
        stars->set_index("star");
        load_star_catalogue(catalogue, *stars, *options, messages);
    }

    // Gives the titles in the order shown, so a comparison checks which messages came, how many
    // and in what order.
    std::vector<std::string> titles() const {
        std::vector<std::string> t;
        for (const auto& m : messages.shown()) t.push_back(m.title);
        return t;
    }

    // Declared before the database and the recordset because members are destroyed in reverse
    // order: the recordset and this object's hold on the database go first, the folder with the
    // file after them.
    TempFolder folder;
    std::shared_ptr<db::Database> database;
    std::unique_ptr<db::Recordset> options;
    StarCatalogue catalogue;
    RecordingMessages messages;
};

// StarTable stays apart from the gtest class so that a plain TEST can also create one for each
// case of a table.
class StarFixture : public ::testing::Test, public StarTable {};

// The titles are compared whole, so these texts must agree with the loader's letter for letter.
constexpr const char* kTooMany = "USER ERROR - TOO MANY STARS IN GROUP STARS IN CHARTS";
constexpr const char* kNoName = "USER ERROR - YOU HAVE A STAR IN GROUP STARS IN CHARTS WITHOUT A NAME";
constexpr const char* kNoGlyph = "USER ERROR - YOU HAVE A STAR IN GROUP STARS IN CHARTS WITHOUT A GLYPH";
constexpr const char* kSameGlyph = "USER ERROR - YOU HAVE A TWO STARS IN GROUP STARS IN CHARTS WITH THE SAME GLYPH";

// Zodiac names take groups 1 to 12, Ophiuchus has 13, and 14 collects whatever else is given,
// including an empty name. Case and spelling count: "Scorpio" is 8, but "Scorpius" falls to 14.
TEST(StarGroup, ExactNamesOnly) {
    EXPECT_EQ(star_group_of("Aries"), 1);
    EXPECT_EQ(star_group_of("Scorpio"), 8);
    EXPECT_EQ(star_group_of("Pisces"), 12);
    EXPECT_EQ(star_group_of("Ophiuchus"), 13);
    EXPECT_EQ(star_group_of("aries"), 14);
    EXPECT_EQ(star_group_of("Scorpius"), 14);
    EXPECT_EQ(star_group_of(""), 14);
}

TEST_F(StarFixture, HoldsEachStarAtItsNumberWithEclipticPosition) {
    // Aldebaran, J2000: RA 4h35m55.2s, Dec +16 30 33; ecliptic 69.79 deg, -5.47 deg.
    add_star("Taurus", 7, (4 + 35 / 60.0 + 55.2 / 3600.0) * 15.0, 16 + 30 / 60.0 + 33 / 3600.0,
             {{"pm_ra", 3600.0}, {"pm_dec", -1800.0}, {"magnitude", 0.86}, {"line_to", 3}, {"hd_number", 29139}});
    load();
    EXPECT_TRUE(messages.empty());
    EXPECT_NEAR(catalogue.star_catalogue(2, 7, kStarLongitude) * kRadToDeg, 69.79, 0.01);
    EXPECT_NEAR(catalogue.star_catalogue(2, 7, kStarLatitude) * kRadToDeg, -5.47, 0.01);
    // Proper motion is stored in seconds of arc and held in radians: 3600 becomes one degree, and
    // -1800 half a degree the other way.
    EXPECT_NEAR(catalogue.star_catalogue(2, 7, kStarPmRa), kDegToRad, 1e-9);
    EXPECT_NEAR(catalogue.star_catalogue(2, 7, kStarPmDec), -0.5 * kDegToRad, 1e-9);
    EXPECT_FLOAT_EQ(catalogue.star_catalogue(2, 7, kStarMagnitude), 0.86f);
    EXPECT_EQ(catalogue.star_catalogue(2, 7, kStarLineTo), 3.0f);
    EXPECT_EQ(catalogue.star_catalogue(2, 7, kStarHdNumber), 29139.0f);
    // Index 2 of the coordinates is the declination, here 16 + 30/60 + 33/3600 = 16.509 degrees.
    EXPECT_NEAR(catalogue.star_coordinates(2, 7, 2) * kRadToDeg, 16.509, 0.001);
    EXPECT_EQ(catalogue.star_catalogue(2, 6, kStarLongitude), 0.0f);  // nothing at the neighbours
}

TEST_F(StarFixture, DeclinationSignComesFromDecSignAlone) {
    // Zero degrees cannot carry a minus, so "-" with 0 degrees 30 minutes must give -0.5. In the
    // next row "+" overrides the stored -5 and gives 5.
    add_star("Aries", 1, 30.0, 0.0, {{"dec_sign", "-"}, {"dec_degs", 0}, {"dec_secs", 0}, {"dec_mins", 30}});
    add_star("Aries", 2, 30.0, 0.0, {{"dec_sign", "+"}, {"dec_degs", -5}, {"dec_secs", 0}});
    load();
    EXPECT_NEAR(catalogue.star_coordinates(1, 1, 2) * kRadToDeg, -0.5, 1e-12);
    EXPECT_NEAR(catalogue.star_coordinates(1, 2, 2) * kRadToDeg, 5.0, 1e-12);
}

TEST_F(StarFixture, OtherStarsAreHeldOnlyWithin15DegreesOfTheEcliptic) {
    // At ecliptic longitude 90 the declination is the obliquity plus the latitude.
    const double obliquity = 23.4392911;
    // The pairs straddle the limit by a thousandth of a degree. Ophiuchus has a group of its own
    // but is still held to the limit, as group 14 is; the star at latitude -40 checks the southern
    // side.
    add_star("Ophiuchus", 1, 90.0, obliquity + 14.999);
    add_star("Ophiuchus", 2, 90.0, obliquity + 15.001);
    add_star("Orion", 3, 90.0, obliquity + 14.999);
    add_star("Orion", 4, 90.0, obliquity - 40.0);
    add_star("Gemini", 5, 90.0, obliquity + 40.0);  // zodiac constellations are always held
    load();
    EXPECT_NE(catalogue.star_catalogue(13, 1, kStarMagnitude), 0.0f);
    EXPECT_EQ(catalogue.star_catalogue(13, 2, kStarMagnitude), 0.0f);
    EXPECT_NE(catalogue.star_catalogue(14, 3, kStarMagnitude), 0.0f);
    EXPECT_EQ(catalogue.star_catalogue(14, 4, kStarMagnitude), 0.0f);
    EXPECT_NE(catalogue.star_catalogue(3, 5, kStarMagnitude), 0.0f);
}

TEST_F(StarFixture, EmptyLineFieldsAndAbsoluteMagnitudeReadAsNone) {
    add_star("Leo", 4, 150.0, 12.0,
             {{"line_to_2", db::Value()}, {"line_to_hd", db::Value()}, {"absolute_magnitude", db::Value()}});
    load();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(catalogue.star_catalogue(5, 4, kStarLineTo2), 0.0f);
    EXPECT_EQ(catalogue.star_catalogue(5, 4, kStarLineToHd), 0.0f);
    // An unset absolute magnitude reads as 10, not 0, since 0 is itself a possible magnitude. The
    // unset line fields do read as 0, meaning no line.
    EXPECT_EQ(catalogue.star_catalogue(5, 4, kStarAbsoluteMagnitude), 10.0f);
}

// A number outside 1 to 800, a number already taken in the group, or an empty position
// leaves the star out and names it; the rest of the catalogue loads.
TEST_F(StarFixture, StarsThatCannotBeHeldAreNamedNotLoaded) {
    add_star("Leo", 0, 150.0, 12.0, {{"star_name", "Zero"}});
    add_star("Leo", 801, 150.0, 12.0, {{"star_name", "TooHigh"}});
    // 40000 is also beyond the range of a signed 16-bit integer, so it must be refused rather than
    // wrap round or stop the load.
    add_star("Leo", 40000, 150.0, 12.0, {{"star_name", "Overflow"}});
    add_star("Cetus", 5, 30.0, 10.0, {{"star_name", "First Five"}});
    // Cetus and Pegasus both belong to group 14, so their stars compete for the same 800 places.
    // The magnitude of 2.0 against the default 3.0 shows below which of them was kept.
    add_star("Pegasus", 5, 0.5, 10.0, {{"star_name", "Second Five"}, {"magnitude", 2.0}});
    add_star("Leo", 9, 150.0, 12.0, {{"star_name", "NoPosition"}, {"ra_secs", db::Value()}});
    add_star("Leo", 800, 151.0, 12.0, {{"star_name", "Last"}});
    load();
    // One message gathers the problems of the whole load, so its text is searched for each name.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().title, kStarProblemTitle);
    const std::string& text = messages.last().text;
    for (const char* name : {"Zero", "TooHigh", "Overflow", "Second Five of Pegasus", "NoPosition"}) {
        EXPECT_NE(text.find(name), std::string::npos) << name;
    }
    EXPECT_NE(text.find("already held by First Five of Cetus"), std::string::npos) << text;
    // 800 is the highest number that can be held, so this star must not appear among the problems.
    EXPECT_EQ(text.find("Last"), std::string::npos);
    // Cetus keeps place 5 of the other constellations: the later Pegasus star did not overwrite it.
    EXPECT_FLOAT_EQ(catalogue.star_catalogue(14, 5, kStarMagnitude), 3.0f);
    EXPECT_NE(catalogue.star_catalogue(5, 800, kStarMagnitude), 0.0f);
}

TEST_F(StarFixture, EightValidChartStarsAreUsed) {
    // Glyphs run from 'a' for star 1 to 'h' for star 8, so no two are alike. The chart arrays
    // checked below are counted from 1 as well.
    for (int i = 1; i <= 8; ++i) add_chart_star(i, "Star " + std::to_string(i), std::string(1, 'a' + i - 1));
    load();
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(catalogue.chart_star_count, 8);
    EXPECT_EQ(catalogue.chart_star_names[1], "Star 1");
    EXPECT_EQ(catalogue.chart_star_glyphs[8], "h");
    EXPECT_NEAR(catalogue.chart_star_coordinates[3][1] * kRadToDeg, 63.0, 1e-9);
    EXPECT_FLOAT_EQ(catalogue.chart_star_data[3][5], 3.0f);
}

TEST(ChartStarGroup, Checks) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> stars;  // name, glyph
        std::vector<std::string> titles;
    };
    // A single star can raise both the name and the glyph message, but once a star has a fault the
    // later ones are not examined, so two nameless stars give one message. An empty name and a
    // single blank both count as no name.
    const std::vector<Case> cases = {
        {"nine stars", {{"A", "a"}, {"B", "b"}, {"C", "c"}, {"D", "d"}, {"E", "e"}, {"F", "f"}, {"G", "g"},
                        {"H", "h"}, {"I", "i"}, {"J", "j"}}, {kTooMany}},
        {"neither name nor glyph", {{"", ""}}, {kNoName, kNoGlyph}},
        {"blank name", {{" ", "a"}}, {kNoName}},
        {"name of two blanks is a name", {{"  ", "a"}}, {}},
        {"same glyph", {{"A", "a"}, {"B", "b"}, {"C", "a"}}, {kSameGlyph}},
        {"no further checks after a fault", {{"", "a"}, {"", "b"}}, {kNoName}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh table for each case keeps stars and messages from carrying over into the next.
        StarTable t;
        int n = 1;
        // Numbers rise from 1 so that no two stars claim the same place, which would add a message
        // of its own to the titles.
        for (const auto& [name, glyph] : c.stars) t.add_chart_star(n++, name, glyph);
        t.load();
        EXPECT_EQ(t.titles(), c.titles);
        if (c.titles.empty()) {
            EXPECT_EQ(t.catalogue.chart_star_count, static_cast<int>(c.stars.size()));
        } else {
            // A fault in the group drops the chart stars altogether; the sound ones are not used
            // either.
            EXPECT_EQ(t.catalogue.chart_star_count, 0);
        }
    }
}

TEST_F(StarFixture, SwitchOffKeepsTheChecksButUsesNoChartStars) {
    add_chart_star(1, "Aldebaran", "a");
    options->edit();
    options->set("stars_in_charts", 0);
    options->update();
    load();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(catalogue.chart_star_count, 0);
    // The name is filled in even though the count is 0, so code using the chart arrays must go by
    // chart_star_count and not by whether an entry has text.
    EXPECT_EQ(catalogue.chart_star_names[1], "Aldebaran");
}

TEST_F(StarFixture, ChartStarFarFromTheEclipticIsUsedButNotHeld) {
    add_star("Ursa Major", 1, 165.0, 61.0, {{"sel_1", 1}, {"star_name", "Dubhe"}, {"glyph", "a"}});
    load();
    EXPECT_EQ(catalogue.chart_star_count, 1);
    // At declination 61 the star lies well beyond 15 degrees from the ecliptic, so its place in
    // group 14 stays empty while the chart list still takes it.
    EXPECT_EQ(catalogue.star_catalogue(14, 1, kStarMagnitude), 0.0f);
}

TEST(BuiltStarDatabase, LoadsWithoutProblemsAndHoldsAldebaranInTaurus) {
    VELMORAK_NEED_TEST_DATA("stars.mdb");
    VELMORAK_NEED_TEST_DATA("option.mdb");
    RecordingMessages messages;
    ReferenceDatabases databases;
    open_stars_database(databases, messages, testing::test_data_folder());
    auto options = db::Database::open(testing::test_data_folder() + "/option.mdb");
    auto chart_options = options->open_table("options");
    StarCatalogue catalogue;
    load_star_catalogue(catalogue, *databases.stars_recordset, *chart_options, messages);
    // gtest evaluates the streamed text on failure alone, so last() is not called when there are
    // no messages.
    EXPECT_TRUE(messages.empty()) << messages.last().text;
    EXPECT_EQ(catalogue.chart_star_count, 0);

    auto& stars = *databases.stars_recordset;
    // Seeks by the first key field alone to reach a Taurus row. Rows of one constellation lie
    // together in index order, so the loop can stop at the first other name.
    stars.seek(db::SeekOp::Equal, {db::Value("Taurus")});
    ASSERT_FALSE(stars.no_match());
    // Star numbers start at 1, so 0 stands for not found, and the assertion after the loop stops
    // the test before it is used as an index.
    int aldebaran = 0, held = 0;
    // The end is tested first, so no field is read once the rows run out.
    for (; !stars.eof() && stars.get("constellation").text_or_empty() == "Taurus"; stars.move_next()) {
        if (stars.get("star_name").text_or_empty() == "Aldebaran") {
            aldebaran = static_cast<int>(stars.get("number").as_double());
        }
        ++held;
    }
    ASSERT_GT(aldebaran, 0);
    EXPECT_GT(held, 100);
    EXPECT_NEAR(catalogue.star_catalogue(2, aldebaran, kStarLongitude) * kRadToDeg, 69.79, 0.01);
    EXPECT_NEAR(catalogue.star_catalogue(2, aldebaran, kStarMagnitude), 0.85, 0.02);
    databases.close();
}

}  // namespace
}  // namespace velmorak
