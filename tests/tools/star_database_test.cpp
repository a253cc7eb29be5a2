/*
 * Checks the steps that turn catalogue text into a numbered, named star list. Spectra are split
 * and fixed-width lines parsed into BrightStar records, which are written out as table rows and
 * read back; number_stars then combines such records with a name map from a separate file to give
 * each star a group, a number and perhaps a name. The tests share no mutable state: each builds
 * its own input, and those that need files work in a temporary folder. One test depends on a
 * catalogue outside the source tree and skips itself when that is absent.
 */
#include "builder.h"

#include "data/reference_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace velmorak::builder {
namespace {

// A leading letter can supply the class: gG9 yields G9 with III, and dM3 yields M3 with V. Text
// after the class is dropped, as in K0IIIbCN-0.5, while A0p has no class and leaves it empty.
TEST(SplitSpectrum, TypeAndLuminosityClass) {
    const struct {
        const char *spectrum, *type, *cls;
    } cases[] = {
        {"A1Vn", "A1", "V"},          {"K0IIIbCN-0.5", "K0", "IIIb"}, {"gG9", "G9", "III"},
        {"M1-2Ia-Iab", "M1", "Ia-Ia"}, {"B9.5V", "B9.5", "V"},        {"F5IV-V", "F5", "IV-V"},
        {"A0p", "A0", ""},            {"dM3", "M3", "V"},             {"K1.5IIIFe-0.5", "K1.5", "III"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        std::string type, cls;
        split_spectrum(c.spectrum, type, cls);
        EXPECT_EQ(type, c.type) << c.spectrum;
        EXPECT_EQ(cls, c.cls) << c.spectrum;
        // The class is cut to five characters, so the six of Ia-Iab in M1-2Ia-Iab come out as
        // Ia-Ia.
        EXPECT_LE(cls.size(), 5u);
    }
}

// Two lines of the catalogue's fixed-width format.
const char* kAldebaranLine =
    "1457 87Alp TauBD+16  629  29139 94027 168I   3321  Alp Tau  043010.9+161830043555.2+163033180.97-20."
    "25 0.85  +1.54 +1.90 +0.94   K5+III            v+0.063-0.190 +.048+054SB   < 17  9.8 121.7AC   6*";

TEST(BrightStarCatalogue, ParsesNameFieldsAndPositionAndKeepsTheTableRoundTrip) {
    BrightStar star;
    ASSERT_TRUE(parse_bsc_line(kAldebaranLine, star));
    EXPECT_EQ(star.hr, 1457);
    EXPECT_EQ(star.flamsteed, 87);
    EXPECT_EQ(star.bayer, "Alp");
    EXPECT_EQ(star.constellation, "Tau");
    EXPECT_EQ(star.hd, 29139);
    // The line holds two positions, 04 30 10.9 and then 04 35 55.2; these values show that the
    // second is the one taken.
    EXPECT_EQ(star.ra_hours, 4);
    EXPECT_EQ(star.ra_mins, 35);
    EXPECT_DOUBLE_EQ(star.ra_secs, 55.2);
    EXPECT_EQ(star.dec_sign, '+');
    EXPECT_EQ(star.dec_degs, 16);
    EXPECT_EQ(star.dec_secs, 33);
    EXPECT_DOUBLE_EQ(star.magnitude, 0.85);
    EXPECT_DOUBLE_EQ(star.pm_ra, 0.063);
    EXPECT_DOUBLE_EQ(star.pm_dec, -0.190);
    EXPECT_TRUE(star.has_parallax);
    EXPECT_DOUBLE_EQ(star.parallax, 0.048);

    BrightStar back;
    ASSERT_TRUE(parse_star_table_line(star_table_line(star), back));
    // Rows are compared as text, so parsing a row and writing it again must reproduce every
    // character.
    EXPECT_EQ(star_table_line(back), star_table_line(star));

    std::string unnamed(kAldebaranLine);
    // Ten characters are replaced by ten spaces, which keeps all later columns at their offsets;
    // only the missing designation can cause the rejection.
    unnamed.replace(4, 10, "          ");  // no Flamsteed number, letter or constellation
    EXPECT_FALSE(parse_bsc_line(unnamed, star));
}

TEST(BrightStarCatalogue, CommittedTableMatchesTheCatalogue) {
    const std::string catalog = std::string(VELMORAK_SHARED_DATA_DIR) + "/bsc5/catalog";
    if (!std::filesystem::exists(catalog)) GTEST_SKIP() << "no shared catalogue at " << catalog;
    testing::TempFolder folder;
    write_star_table(catalog, folder.file("bright_stars.tsv"));
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // The comparison is made outside the macro, so a mismatch prints the rebuild hint and not the
    // full text of both tables.
    EXPECT_TRUE(read(folder.file("bright_stars.tsv")) ==
                read(std::string(VELMORAK_SOURCE_DIR) + "/data/bright_stars.tsv"))
        << "data/bright_stars.tsv is out of date: rebuild it with build_reference_dbs star-table";
}

TEST(StarNames, FirstNameOfEachBayerDesignation) {
    testing::TempFolder folder;
    {
        // The inner scope closes the stream, so the text is on disk before read_star_names opens
        // the file.
        std::ofstream out(folder.file("sefstars.txt"));
        out << "# comment\n"
               "Aldebaran  ,alTau,ICRS,04,35,55.2,+16,30,33.5,63.45,-188.94,54.26,48.94,0.86, 16,  629\n"
               "Rohini  ,alTau,ICRS,04,35,55.2,+16,30,33.5,63.45,-188.94,54.26,48.94,0.86, 16,  629\n"
               "Toliman,al-2Cen,ICRS,14,39,35.1,-60,50,13.8,0,0,0,0,1.33,0,0\n"
               "Zubenelgenubi,alLib,ICRS,14,50,52.7,-16,02,30.4,0,0,0,0,2.75,0,0\n"
               "Andromeda Galaxy,M31,ICRS,00,42,44.3,+41,16,07.5,0,0,0,0,3.44,0,0\n";
    }
    const auto names = read_star_names(folder.file("sefstars.txt"));
    // Index 0 is the key for a designation without a superscript. Aldebaran and Rohini share
    // alTau, and the earlier line wins.
    EXPECT_EQ(names.at(bayer_key("Alp", 0, "Tau")), "Aldebaran");
    EXPECT_EQ(names.at(bayer_key("Alp", 2, "Cen")), "Toliman");
    // Five data lines give three names: the second alTau name is a duplicate, and M31 is not a
    // Bayer designation.
    EXPECT_EQ(names.size(), 3u);

    // A name listed without a superscript goes to the brighter of two stars of that letter.
    BrightStar a1, a2, tau;
    // The file lists alLib without a superscript, while these two stars carry 1 and 2. Lower
    // magnitude is brighter, so 2.75 beats 5.2 and the second star gets the name.
    a1.hr = 1, a1.bayer = "Alp", a1.bayer_index = 1, a1.constellation = "Lib", a1.magnitude = 5.2;
    a2.hr = 2, a2.bayer = "Alp", a2.bayer_index = 2, a2.constellation = "Lib", a2.magnitude = 2.75;
    tau.hr = 3, tau.bayer = "Alp", tau.constellation = "Tau", tau.magnitude = 0.85;
    const auto seeds = number_stars({a1, a2, tau}, names);
    std::map<int, std::string> by_hr;
    for (const auto& s : seeds) by_hr[s.star.hr] = s.name;
    EXPECT_EQ(by_hr[1], "");
    EXPECT_EQ(by_hr[2], "Zubenelgenubi");
    EXPECT_EQ(by_hr[3], "Aldebaran");
}

// Numbers run from 1 by brightness within each group, and a group keeps its 800
// brightest stars.
TEST(NumberStars, ByBrightnessWithinGroupsAndAtMost800) {
    std::vector<BrightStar> stars;
    // Magnitudes run from 6.0 for hr 100 down to 5.196 for hr 904, so brightness order is the
    // reverse of input order and numbering by position would fail.
    for (int i = 0; i < 805; ++i) {
        BrightStar s;
        s.hr = 100 + i;
        s.constellation = i % 2 ? "Ori" : "Cet";  // both in the group of other constellations
        s.magnitude = 6.0 - i * 0.001;            // later lines brighter
        stars.push_back(s);
    }
    // These two are brighter than all the others but belong to groups of their own, so they must
    // not use up places among the 800.
    BrightStar oph;
    oph.hr = 1, oph.constellation = "Oph", oph.magnitude = 2.0;
    BrightStar sco;
    sco.hr = 2, sco.constellation = "Sco", sco.magnitude = 1.0;
    stars.push_back(oph);
    stars.push_back(sco);
    const auto seeds = number_stars(stars, {});
    std::set<std::pair<int, int>> numbers;
    int others = 0;
    for (const auto& s : seeds) {
        // The pair is the key because each group starts again at 1; only a repeat within one group
        // is an error.
        EXPECT_TRUE(numbers.insert({s.group, s.number}).second) << "number used twice";
        EXPECT_GE(s.number, 1);
        EXPECT_LE(s.number, 800);
        if (s.group == 14) {
            ++others;
            EXPECT_LT(s.star.hr, 100 + 805);
            // With 805 candidates for 800 places, hr 100 to 104 drop out and hr 105 is the
            // faintest kept.
            EXPECT_GE(s.star.hr, 100 + 5) << "the five faintest are left out";
            if (s.number == 1) {
                EXPECT_EQ(s.star.hr, 100 + 804);
            }
        }
        if (s.star.hr == 1) {
            EXPECT_EQ(s.group, 13);
        }
        if (s.star.hr == 2) {
            EXPECT_EQ(s.group, 8);
        }
    }
    EXPECT_EQ(others, 800);
}

// Spellings must match exactly, including Antila and Corana Australis, so changing them in the
// lookup breaks this test. An unknown abbreviation gives an empty string.
TEST(ConstellationNames, ProgramSpellings) {
    EXPECT_EQ(constellation_name("Sco"), "Scorpio");
    EXPECT_EQ(constellation_name("Cap"), "Capricorn");
    EXPECT_EQ(constellation_name("Ant"), "Antila");
    EXPECT_EQ(constellation_name("CrA"), "Corana Australis");
    EXPECT_EQ(constellation_name("Boo"), "Bootes");
    EXPECT_EQ(constellation_name("Xyz"), "");
}

}  // namespace
}  // namespace velmorak::builder
