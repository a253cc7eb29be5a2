// Which stars a star listing or star analysis takes under a group selection, which
// the LIST STARS window takes, and the catalogue records as the listings read them
// (the sign field of the declination, empty fields).

#include "events_fixture.h"

#include "core/legacy_numeric.h"
#include "data/star_choice.h"
#include "data/star_database_layout.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

StarGroupFlags flags(std::initializer_list<std::pair<int, double>> set) {
    // -1 in_zodiac, 0 sel_1, 1..12 user groups, 13 sel_4
    StarGroupFlags f;
    for (auto [k, v] : set) {
        if (k == -1) f.in_zodiac = v;
        else if (k == 0) f.sel_1 = v;
        else if (k == 13) f.sel_4 = v;
        else f.user[static_cast<std::size_t>(k - 1)] = v;
    }
    return f;
}

TEST(StarChoice, GroupSelectionsInTheirOrder) {
    // Groups 1 and 5 share a name, so do 3 and 6; group 4 is named "All Stars".
    const std::array<std::string, 12> names{"Royal", "", "Pair", "All Stars", "Royal", "Pair",
                                            "", "", "", "", "", ""};
    struct Case {
        const char* selection;
        StarGroupFlags star;
        bool chosen;
    } cases[] = {
        {"Basic Star Zodiac stars", flags({{-1, 1}}), true},
        {"Basic Star Zodiac stars", flags({{-1, 2}}), false},  // a flag counts when it is 1
        {"Basic Star Zodiac stars", flags({{-1, 1}, {13, 1}}), false},
        {"All Stars", flags({{-1, 1}, {0, 1}, {1, 1}, {13, 1}}), false},  // excluded under every choice
        {"All Stars", flags({}), true},
        {"Star Group for charts", flags({{0, 1}}), true},
        {"Star Group for charts", flags({{-1, 1}}), false},
        {"Royal", flags({{1, 1}}), true},
        {"Royal", flags({{5, 1}}), false},   // group 1 decides for its name
        {"Pair", flags({{3, 1}}), true},
        {"Pair", flags({{6, 1}}), true},     // groups 3 to 12 of one name: a member of either
        {"All Stars", flags({{2, 1}}), true},
        {"all stars", flags({}), false},     // case and blanks count
        {"All Stars ", flags({}), false},
        {"", flags({}), false},              // an empty text matches group 2's empty name only
        {"Gone", flags({{1, 1}}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_star_chosen(c.selection, c.star, names), c.chosen) << c.selection;
    // A group 3..12 named "All Stars" lets every star that is not excluded through.
    EXPECT_TRUE(is_star_chosen("All Stars", flags({{4, 0}}), names));
}

TEST(StarChoice, TheListStarsButtons) {
    struct Case {
        StarListChoice choice;
        StarGroupFlags star;
        const char* letter;
        bool taken;
    } cases[] = {
        {StarListChoice::all_stars, flags({}), "", true},
        {StarListChoice::all_stars, flags({{13, 1}}), "a", false},
        {StarListChoice::greek, flags({}), "a", true},
        {StarListChoice::greek, flags({}), " ", false},
        {StarListChoice::greek, flags({}), "ab", false},
        {StarListChoice::greek, flags({}), "", false},
        {StarListChoice::star_charts, flags({{-1, 1}}), "", true},
        {StarListChoice::stars_in_charts, flags({{0, 1}}), "", true},
        {StarListChoice::group_1, flags({{1, 1}}), "", true},
        {StarListChoice::group_3, flags({{3, 1}}), "", true},
        {StarListChoice::group_12, flags({{12, 1}}), "", true},
        {StarListChoice::group_12, flags({{11, 1}}), "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(star_list_takes(c.choice, c.star, c.letter), c.taken) << static_cast<int>(c.choice);
}

TEST(StarChoice, RecordsAreReadWithTheSignFieldAndEmptyFieldsStayEmpty) {
    test::TempFolder folder;
    auto file = db::Database::create(folder.str() + "/stars.mdb");
    file->create_table(stars_table_def());
    auto stars = file->open_table("stars");
    struct Row {
        const char* constellation;
        int number;
        const char* sign;
        int degs, mins;
        bool with_pm;
    } rows[] = {{"Aries", 2, "-", 0, 30, true}, {"Aries", 1, "+", -12, 0, true}, {"Leo", 1, "-", 5, 0, false}};
    for (const Row& r : rows) {
        stars->add_new();
        stars->set("constellation", r.constellation);
        stars->set("number", r.number);
        stars->set("ra_hours", 1);
        stars->set("ra_mins", 0);
        stars->set("ra_secs", 0.0);
        stars->set("dec_sign", r.sign);
        stars->set("dec_degs", r.degs);
        stars->set("dec_mins", r.mins);
        stars->set("dec_secs", 0.0);
        if (r.with_pm) {
            stars->set("pm_ra", 0.1);
            stars->set("pm_dec", -0.2);
        }
        stars->set("sel_2_10", 1);
        stars->update();
    }
    const auto entries = read_star_entries(*stars);
    ASSERT_EQ(entries.size(), 3u);
    // In the order of the index: constellation, number.
    EXPECT_NEAR(*entries[0].declination / kDegToRad, 12.0, 1e-12);   // the sign field decides
    EXPECT_NEAR(*entries[1].declination / kDegToRad, -0.5, 1e-12);
    EXPECT_NEAR(*entries[0].right_ascension / kDegToRad, 15.0, 1e-12);
    EXPECT_NEAR(*entries[0].pm_dec, -0.2 * kPi / 648000.0, 1e-20);
    EXPECT_TRUE(entries[0].has_position());
    EXPECT_FALSE(entries[2].has_position());
    EXPECT_FALSE(entries[2].magnitude.has_value());
    EXPECT_EQ(entries[2].flags.user[11], 1);
    EXPECT_EQ(entries[2].position, 3);
}

}  // namespace
}  // namespace velmorak
