// The constellation figures: matched to catalogue stars, committed as HR pairs, and
// stored once each in the star database.

#include "builder.h"

#include "data/reference_fixtures.h"
#include "data/star_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace velmorak::builder {
namespace {

const std::string kSource = VELMORAK_SOURCE_DIR;

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ConstellationLines, CommittedLinksMatchTheFigures) {
    const std::string figures = std::string(VELMORAK_SHARED_DATA_DIR) + "/constellations/constellations.lines.json";
    if (!std::filesystem::exists(figures)) GTEST_SKIP() << "no shared figures at " << figures;
    testing::TempFolder folder;
    const ConstellationLinks links = match_constellation_lines(figures, read_star_table(kSource + "/data/bright_stars.tsv"));
    write_constellation_links(links, folder.file("constellation_lines.tsv"));
    EXPECT_TRUE(read_file(folder.file("constellation_lines.tsv")) == read_file(kSource + "/data/constellation_lines.tsv"))
        << "data/constellation_lines.tsv is out of date: rebuild it with build_reference_dbs constellation-lines";
    // The few vertices without a catalogue star lie far from the ecliptic.
    EXPECT_LT(links.unmatched.size(), 30u);
    for (const std::string& vertex : links.unmatched) {
        for (const char* zodiac : {"Ari:", "Tau:", "Gem:", "Cnc:", "Leo:", "Vir:", "Lib:", "Sco:", "Sgr:", "Cap:",
                                   "Aqr:", "Psc:", "Oph:"}) {
            EXPECT_NE(vertex.rfind(zodiac, 0), 0u) << vertex;
        }
    }
}

TEST(ConstellationLines, AVertexWithoutAStarBreaksItsFigureAndAPairIsKeptOnce) {
    testing::TempFolder folder;
    {
        std::ofstream out(folder.file("lines.json"));
        // Three stars on a line, a vertex 1 degree from any star between the second
        // and the third, and the first segment drawn again backwards in another figure.
        out << R"({"type":"FeatureCollection","features":[)"
               R"({"type":"Feature","id":"Ori","geometry":{"type":"MultiLineString","coordinates":)"
               R"([[[10.0,5.0],[-10.0,5.0],[-10.0,6.0],[-10.0,7.0]]]}},)"
               R"({"type":"Feature","id":"Tau","geometry":{"type":"MultiLineString","coordinates":)"
               R"([[[350.0,5.0],[10.0,5.02]]]}}]})";
    }
    auto star = [](int hr, double ra_hours, int dec_degs) {
        BrightStar s;
        s.hr = hr;
        s.ra_hours = static_cast<int>(ra_hours);
        s.ra_mins = static_cast<int>((ra_hours - s.ra_hours) * 60.0 + 1e-9);
        s.dec_degs = dec_degs;
        return s;
    };
    // RA 10 degrees = 0h40m, RA -10 = 350 degrees = 23h20m.
    const std::vector<BrightStar> stars = {star(1, 40.0 / 60.0, 5), star(2, 23.0 + 20.0 / 60.0, 5),
                                           star(3, 23.0 + 20.0 / 60.0, 7)};
    const ConstellationLinks links = match_constellation_lines(folder.file("lines.json"), stars);
    ASSERT_EQ(links.links.size(), 1u);
    EXPECT_EQ(links.links[0].constellation, "Ori");
    EXPECT_EQ(links.links[0].hr_1, 1);
    EXPECT_EQ(links.links[0].hr_2, 2);
    ASSERT_EQ(links.unmatched.size(), 1u);
    EXPECT_EQ(links.unmatched[0], "Ori: vertex at RA 350.0000, Dec +6.0000");

    write_constellation_links(links, folder.file("links.tsv"));
    const auto back = read_constellation_links(folder.file("links.tsv"));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].hr_2, 2);
}

StarRecordSeed seed(int hr, int group, int number, double magnitude, long hd) {
    StarRecordSeed s;
    s.star.hr = hr;
    s.star.magnitude = magnitude;
    s.star.hd = hd;
    s.group = group;
    s.number = number;
    return s;
}

TEST(ConstellationLines, TheBrighterStarCarriesALinkWhileItHasRoom) {
    // HR 1 is the brightest of its group; HR 9 belongs to another group.
    std::vector<StarRecordSeed> seeds = {seed(1, 2, 1, 0.9, 101), seed(2, 2, 2, 3.0, 102), seed(3, 2, 3, 3.5, 103),
                                         seed(4, 2, 4, 4.0, 104), seed(5, 2, 5, 4.5, 105), seed(9, 14, 7, 1.7, 109)};
    const std::vector<ConstellationLink> links = {
        {"Tau", 2, 1}, {"Tau", 1, 3}, {"Tau", 1, 4},  // line_to, line_to_2, line_to_hd of HR 1
        {"Tau", 5, 1},                                  // HR 1 is full: HR 5 carries it
        {"Aur", 2, 9},                                  // across groups: HD on the brighter HR 9
        {"Tau", 1, 77},                                 // HR 77 is not in the database
    };
    const auto refused = place_constellation_links(seeds, links);
    EXPECT_EQ(seeds[0].line_to, 2);
    EXPECT_EQ(seeds[0].line_to_2, 3);
    EXPECT_EQ(seeds[0].line_to_hd, 104);
    EXPECT_EQ(seeds[4].line_to, 1);
    EXPECT_EQ(seeds[5].line_to_hd, 102);
    EXPECT_EQ(seeds[1].line_to + seeds[1].line_to_2 + seeds[1].line_to_hd, 0);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0], "Tau: HR 1 - HR 77: a star is not in the star database, which keeps the 800 brightest named stars of each group");

    // Both stars full: the link is refused, not written over another.
    std::vector<StarRecordSeed> full = {seed(1, 2, 1, 1.0, 101), seed(2, 2, 2, 2.0, 102)};
    for (StarRecordSeed& s : full) s.line_to = s.line_to_2 = 9, s.line_to_hd = 9;
    EXPECT_EQ(place_constellation_links(full, {{"Tau", 1, 2}}).size(), 1u);
    EXPECT_EQ(full[0].line_to, 9);
}

// The links of the delivered star database, as pairs of HD numbers.
struct StoredLinks {
    std::multiset<std::pair<long, long>> pairs;  // each stored link, smaller HD first
    std::map<long, long> line_to_hd;             // star's HD -> its line_to_hd
};

StoredLinks stored_links(const std::string& path) {
    auto database = db::Database::open(path);
    auto rs = database->open_table("stars");
    std::map<std::pair<int, int>, long> hd_of;  // (group, number) -> HD
    struct Row {
        int group, number;
        long hd, line_to, line_to_2, line_to_hd;
    };
    std::vector<Row> rows;
    rs->move_first();
    while (!rs->eof()) {
        Row r{star_group_of(rs->get("constellation").text_or_empty()),
              static_cast<int>(rs->get("number").as_double()),
              static_cast<long>(rs->get("hd_number").as_double()),
              static_cast<long>(rs->get("line_to").as_double()),
              static_cast<long>(rs->get("line_to_2").as_double()),
              static_cast<long>(rs->get("line_to_hd").as_double())};
        hd_of[{r.group, r.number}] = r.hd;
        rows.push_back(r);
        rs->move_next();
    }
    StoredLinks links;
    auto add = [&](long a, long b) { links.pairs.insert(std::minmax(a, b)); };
    for (const Row& r : rows) {
        if (r.line_to > 0) add(r.hd, hd_of.at({r.group, static_cast<int>(r.line_to)}));
        if (r.line_to_2 > 0) add(r.hd, hd_of.at({r.group, static_cast<int>(r.line_to_2)}));
        if (r.line_to_hd > 0) {
            add(r.hd, r.line_to_hd);
            links.line_to_hd[r.hd] = r.line_to_hd;
        }
    }
    return links;
}

TEST(ConstellationLines, TheStarDatabaseJoinsTheFiguresOnceEach) {
    testing::TempFolder folder;
    const auto table = read_star_table(kSource + "/data/bright_stars.tsv");
    const auto committed = read_constellation_links(kSource + "/data/constellation_lines.tsv");
    const auto refused = build_star_database(table, {}, folder.file("stars.mdb"), committed);
    std::map<int, long> hd_of_hr;
    for (const BrightStar& s : table) hd_of_hr[s.hr] = s.hd;
    const StoredLinks stored = stored_links(folder.file("stars.mdb"));

    auto has = [&](int hr_1, int hr_2) {
        return stored.pairs.count(std::minmax(hd_of_hr.at(hr_1), hd_of_hr.at(hr_2))) == 1;
    };
    // Orion's belt, and no line across it from end to end.
    EXPECT_TRUE(has(1852, 1903));
    EXPECT_TRUE(has(1903, 1948));
    EXPECT_FALSE(has(1852, 1948));
    // The Hyades V from Aldebaran to epsilon Tauri, with the horns to zeta and beta.
    const int hyades[] = {1457, 1412, 1346, 1373, 1409};
    for (int i = 0; i + 1 < 5; ++i) EXPECT_TRUE(has(hyades[i], hyades[i + 1])) << hyades[i];
    EXPECT_TRUE(has(1457, 1910));
    EXPECT_TRUE(has(1409, 1791));
    // beta Tauri and iota Aurigae lie in two groups: the HD number joins them.
    EXPECT_EQ(stored.line_to_hd.at(hd_of_hr.at(1791)), hd_of_hr.at(1577));

    // Every link once: as many stored pairs as distinct ones, plus those refused.
    const std::set<std::pair<long, long>> distinct(stored.pairs.begin(), stored.pairs.end());
    EXPECT_EQ(distinct.size(), stored.pairs.size());
    EXPECT_EQ(stored.pairs.size() + refused.size(), committed.size());
}

}  // namespace
}  // namespace velmorak::builder
