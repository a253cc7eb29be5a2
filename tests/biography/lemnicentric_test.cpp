// The lemnicentric view: the Sun and Earth branch rows and their turn flags, the pairs
// chosen over the lemnicentric rows, and the ingress, station, recurrence and aspect
// detectors on hand-written samples.

#include "detector_fixture.h"
#include "pair_sets.h"

#include "core/angles.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace velmorak {
namespace {

using testing::DetectorFixture;
using testing::wrapped_radians;

// Rows count from 1 and are not indexes into glyph_bodies, which the tests below read at 2 for
// Mercury (row 7), 4 for Mars (row 9), 0 for the Sun and 10 for the Earth.
constexpr int kSun = 1, kEarth = 2, kSunBranch = 3, kSunSecond = 4, kEarthBranch = 5, kEarthSecond = 6;
constexpr int kMercury = 7, kMars = 9, kSaturn = 11, kPluto = 14, kChiron = 15;

// The lemnicentric rows of a run: Sun, Earth, their branch rows, Mercury .. Pluto and
// Chiron.
struct Lemni : DetectorFixture {
    explicit Lemni(int direction = 1) : DetectorFixture(direction) {
        run.world_view = "Lemnicentric";
        auto& rows = run.lemni_rows;
        rows.count = rows.list_rows = 15;
        for (int r = 1; r <= 14; ++r) rows.glyphs[r] = glyph_text(lemniscate_glyphs_start[static_cast<std::size_t>(r)]);
        rows.glyphs[kChiron] = glyph_text(glyph_chiron);
        // The orb class is worked out from the glyph, so this loop has to come after all fifteen
        // glyphs are filled in.
        for (int r = 1; r <= 15; ++r) rows.orb_classes[r] = static_cast<std::int16_t>(orb_class(rows.glyphs[r], {}));
        // A stored place that a test does not set stays NaN. Every ordered comparison with NaN is
        // false, whereas a zero would be a real longitude that a moving body could meet.
        for (int r = 1; r <= 15; ++r) {
            run.radical.lemni_longitudes[r] = std::numeric_limits<double>::quiet_NaN();
            run.epoch.lemni_longitudes[r] = std::numeric_limits<double>::quiet_NaN();
        }
    }
    // Replaces the run's parameters whole and builds the pair sets from them. Later changes to p
    // have no effect until this is called again, and the pairs must be chosen before a detector
    // runs.
    void select_lemni(const BiographyParameters& p) {
        run.parameters = p;
        select_lemni_pairs(run.pairs, p, ListGlyphs{run.lemni_rows.count, run.lemni_rows.glyphs.data()}, {});
    }
    // Gives the row of the first table; a test that needs the second table reaches into run.second
    // itself.
    SampleRow& row(int r) { return run.first.lemni[static_cast<std::size_t>(r)]; }
    // After an orb of the set is changed by hand.
    void refresh_orbs() { orbs = aspect_orb_tables(aspects); }
    // Shifts the zero-based list into samples 1 to 5, so values[2] becomes the middle sample, 3.
    static void set(SampleRow& row, std::array<double, 5> values) {
        for (int k = 1; k <= 5; ++k) row.set(k, values[static_cast<std::size_t>(k - 1)]);
    }
};

using testing::Pairs;
using testing::pairs_of;

// A turn shows as a jump of pi in the Sun's row. The branch adds another pi to the samples on the
// higher side of the jump: 1.02 + pi becomes 1.02 + 2 pi, the same direction as 1.02, so the
// branch runs on smoothly apart from a whole turn. The second branch lies pi beyond the first when
// the flag is set and equals it otherwise.
TEST(LemniBranches, FollowTheSunAcrossATurnOfItsDirection) {
    const double pi = kPi;
    struct Case {
        const char* what;
        std::array<double, 5> sun;
        std::array<double, 5> branch;
        std::array<double, 5> second;
        // Expected to be true only when the jump touches the middle sample, that is, lies between
        // samples 2 and 3 or 3 and 4.
        bool flip;
    } cases[] = {
        {"a turn between samples 2 and 3",
         {1.0, 1.01, 1.02 + pi, 1.03 + pi, 1.04 + pi},
         {1.0, 1.01, 1.02 + 2 * pi, 1.03 + 2 * pi, 1.04 + 2 * pi},
         {1.0 + pi, 1.01 + pi, 1.02 + 3 * pi, 1.03 + 3 * pi, 1.04 + 3 * pi},
         true},
        {"a turn between samples 3 and 4",
         {1.0, 1.01, 1.02, 1.03 + pi, 1.04 + pi},
         {1.0, 1.01, 1.02, 1.03 + 2 * pi, 1.04 + 2 * pi},
         {1.0 + pi, 1.01 + pi, 1.02 + pi, 1.03 + 3 * pi, 1.04 + 3 * pi},
         true},
        {"a turn between samples 4 and 5: one branch",
         {1.0, 1.01, 1.02, 1.03, 1.04 + pi},
         {1.0, 1.01, 1.02, 1.03, 1.04 + 2 * pi},
         {1.0, 1.01, 1.02, 1.03, 1.04 + 2 * pi},
         false},
        {"a turn between samples 1 and 2: one branch",
         {1.0 + pi, 1.01, 1.02, 1.03, 1.04},
         {1.0 + 2 * pi, 1.01, 1.02, 1.03, 1.04},
         {1.0 + 2 * pi, 1.01, 1.02, 1.03, 1.04},
         false},
        {"no turn", {1.0, 1.02, 1.04, 1.06, 1.08}, {1.0, 1.02, 1.04, 1.06, 1.08}, {1.0, 1.02, 1.04, 1.06, 1.08},
         false},
    };
    for (const Case& c : cases) {
        Lemni f;
        Lemni::set(f.row(kSun), c.sun);
        Lemni::set(f.row(kEarth), {2.0, 2.0, 2.0, 2.0, 2.0});
        // The branches and flags are derived from the Sun and Earth rows, so both rows must be
        // filled before this call.
        prepare_lemni_rows(*f.context);
        for (int k = 1; k <= 5; ++k) {
            EXPECT_NEAR(f.row(kSunBranch).samples[k], c.branch[k - 1], 1e-12) << c.what << " sample " << k;
            EXPECT_NEAR(f.row(kSunSecond).samples[k], c.second[k - 1], 1e-12) << c.what << " sample " << k;
            // The Earth does not turn here, so its branch must repeat the row exactly and needs no
            // tolerance.
            EXPECT_EQ(f.row(kEarthBranch).samples[k], 2.0);
        }
        EXPECT_EQ(f.run.lemni_flips.sun_first, c.flip) << c.what;
        EXPECT_EQ(f.run.lemni_flips.sun_second, c.flip) << c.what << ": one table when both hold one instant";
        EXPECT_FALSE(f.run.lemni_flips.earth_first);
    }
    // Against the lifetime sky each table has its own branches and flags.
    Lemni apart;
    apart.run.compare_prenatal = false;
    Lemni::set(apart.row(kSun), {1.0, 1.01, 1.02, 1.03, 1.04});
    Lemni::set(apart.row(kEarth), {2.0, 2.0, 2.0 + kPi, 2.0 + kPi, 2.0 + kPi});
    Lemni::set(apart.run.second.lemni[kSun], {1.0, 1.01, 1.02 + kPi, 1.03 + kPi, 1.04 + kPi});
    Lemni::set(apart.run.second.lemni[kEarth], {2.0, 2.0, 2.0, 2.0, 2.0});
    prepare_lemni_rows(*apart.context);
    EXPECT_TRUE(apart.run.lemni_flips.sun_first);
    EXPECT_FALSE(apart.run.lemni_flips.sun_second);
    EXPECT_FALSE(apart.run.lemni_flips.earth_first);
    EXPECT_TRUE(apart.run.lemni_flips.earth_second);
}

TEST(LemniSelection, PairsEachMovingRowOnceAndNeverTheSunAndEarthRowsTogether) {
    Lemni f;
    BiographyParameters p;
    p.t_sun = p.t_mercury = p.c_mars = 1;
    f.select_lemni(p);
    // The one Sun switch marks rows 1, 3 and 4, so three of the four pairs with Mars come from the
    // Sun and the fourth from Mercury.
    EXPECT_EQ(pairs_of(f.run.pairs.lemni_pairs_within),
              (Pairs{{kSun, kMars}, {kSunBranch, kMars}, {kSunSecond, kMars}, {kMercury, kMars}}));
    for (const int r : {kSun, kSunBranch, kSunSecond, kMercury}) {
        EXPECT_TRUE(f.run.pairs.lemni_pairs_all.watched(r));
        EXPECT_TRUE(f.run.pairs.lemni_pairs_between.watched(r));
    }

    // The Sun and Earth against each other: the rows keep their marks but pair nothing.
    p = BiographyParameters{};
    p.t_sun = p.t_earth = p.c_sun = p.c_earth = p.c_pluto = p.t_chiron = 1;
    p.self = 1;
    f.select_lemni(p);
    for (int r = 1; r <= 6; ++r) {
        EXPECT_TRUE(f.run.pairs.lemni_pairs_within.watched(r));
        // Goes through all 36 ordered combinations of the six Sun and Earth rows, including a row
        // with itself, because the ban covers the branches as well as the two bodies.
        for (int s = 1; s <= 6; ++s) {
            EXPECT_FALSE(f.run.pairs.lemni_pairs_within.pair(r, s));
            EXPECT_FALSE(f.run.pairs.lemni_pairs_between.pair(r, s));
        }
    }
    // Chiron, from its own entry's glyph, is chosen like any body; with "No Cross
    // Aspects" the stored-chart pairs are a body with itself only.
    EXPECT_TRUE(f.run.pairs.lemni_pairs_within.pair(kChiron, kPluto) ||
                f.run.pairs.lemni_pairs_within.pair(kPluto, kChiron));
    // Chiron is marked on the t side alone and Pluto on the c side alone, so neither can pair with
    // itself. The Sun and Earth are on both sides but are barred, which leaves nothing. Adding
    // c_chiron below completes the single pair {15, 15}.
    EXPECT_TRUE(pairs_of(f.run.pairs.lemni_pairs_between).empty());
    p.c_chiron = 1;
    f.select_lemni(p);
    EXPECT_EQ(pairs_of(f.run.pairs.lemni_pairs_between), (Pairs{{kChiron, kChiron}}));
}

// At 120.3 with a step of 0.5 the longitude goes from 119.8 at sample 2 to 120.3 at sample 3 and
// crosses 120. On the backward run the step is -0.5, so the same boundary lies between samples 3
// and 4. The signs named stay the same there, while the qualifier becomes FROM.
TEST(LemniIngress, NamesTheSignsLeftAndEnteredAndTheDirectionAlongTheRun) {
    struct Case {
        int direction;
        double at;
        const char* qualifier;
    } cases[] = {{1, 120.3, "TO"}, {-1, 120.3, "FROM"}, {1, 0.3, "TO"}};
    for (const Case& c : cases) {
        Lemni f(c.direction);
        BiographyParameters p;
        p.t_mars = 1.0;
        p.t_sun = 1;
        f.select_lemni(p);
        DetectorFixture::move(f.row(kMars), c.at, 0.5 * c.direction);
        DetectorFixture::move(f.row(kSun), 120.3, 0.5);  // the Sun's rows are never searched
        DetectorFixture::move(f.row(kSunBranch), 120.3, 0.5);
        detect_lemni_constellation_ingress(*f.context);
        // The Sun's rows cross the same boundary in the forward cases at 120.3, so a count of one
        // also shows that they were passed over. The assertion ends the test on a wrong count,
        // before rows()[0] could be read from an empty list.
        ASSERT_EQ(f.rows().size(), 1u) << c.at;
        const PhenomenonRecord& r = f.rows()[0];
        EXPECT_EQ(r.code, "IC");
        EXPECT_EQ(r.name_1, glyph_text(glyph_bodies[4]));
        // Signs are 30 degrees wide and indexed from 0, so 120.3 falls in sign 4, entered from
        // sign 3. At 0.3 the sign is 0 and the one before it wraps round to 11.
        const int sign = c.at > 100.0 ? 4 : 0;
        EXPECT_EQ(r.to, glyph_text(sign_glyphs[static_cast<std::size_t>(sign)]));
        EXPECT_EQ(r.from, glyph_text(sign_glyphs[static_cast<std::size_t>(sign == 0 ? 11 : sign - 1)]));
        EXPECT_EQ(r.qualifier, c.qualifier);
        EXPECT_EQ(r.mark_1, c.direction == 1 ? " " : "R") << "a longitude growing with time falls along a backward run";
    }
}

TEST(LemniStations, APlanetTurningIsListedAndTheSunNever) {
    Lemni f;
    BiographyParameters p;
    p.t_mercury = p.t_sun = 1;
    f.select_lemni(p);
    // Mercury and the Sun get the same bend, a rise to a maximum and then a fall, so the single
    // record can only come from the choice of row and not from the motion.
    DetectorFixture::move(f.row(kMercury), 100.0, 0.0, -0.2, 0.3);
    DetectorFixture::move(f.row(kSun), 200.0, 0.0, -0.2, 0.3);
    detect_lemni_stations(*f.context);
    ASSERT_EQ(f.rows().size(), 1u);
    EXPECT_EQ(f.rows()[0].code, "R");
    EXPECT_EQ(f.rows()[0].name_1, glyph_text(glyph_bodies[2]));
    EXPECT_EQ(f.rows()[0].station, "R") << "a maximum: it turns back";
}

TEST(LemniRecurrences, TheSunsRowHasNoMarkAndEpochSeparationsRecurBothWays) {
    Lemni f;
    f.run.kind_code = 'B';
    BiographyParameters p;
    p.t_sun = p.c_mars = 1;
    p.birth_transits = p.epoch_transits = p.ab = p.recur = 1;
    f.select_lemni(p);
    // The Sun gains 0.9 degree a step on Mars, half a degree ahead at the middle sample.
    // The epoch separation (0.1) and its mirror both come within a step; the birth's
    // (1.2) only as it stands. The branch rows take no part.
    DetectorFixture::move(f.row(kSun), 100.5, 1.0);
    // The branch copies the Sun's motion exactly, so if it were searched too, its recurrences
    // would appear as extra entries in the list below.
    DetectorFixture::move(f.row(kSunBranch), 100.5, 1.0);
    DetectorFixture::move(f.row(kMars), 100.0, 0.1);
    // Sun less Mars runs -1.3, -0.4, 0.5, 1.4, 2.3 over the five samples. The epoch's 0.1 and its
    // mirror -0.1 both fall between samples 2 and 3, and the birth's 1.2 between samples 3 and 4.
    // The birth's mirror, -1.2, falls between samples 1 and 2, away from the middle sample, and is
    // not expected.
    f.run.radical.lemni_longitudes[kSun] = wrapped_radians(61.2);
    f.run.radical.lemni_longitudes[kMars] = wrapped_radians(60.0);
    f.run.epoch.lemni_longitudes[kSun] = wrapped_radians(50.1);
    f.run.epoch.lemni_longitudes[kMars] = wrapped_radians(50.0);
    detect_lemni_recurrences(*f.context);
    std::vector<std::string> found;
    for (const auto& r : f.rows()) found.push_back(r.code + r.aspect_glyph);
    // The comparison is of whole lists, so the order counts: the epoch's recurrences come before
    // the birth's, and each F, the separation as it stands, before its mirror R.
    EXPECT_EQ(found, (std::vector<std::string>{"REF", "RER", "RBF"})) << "no RA while both tables are one instant";
    for (const auto& r : f.rows()) {
        EXPECT_EQ(r.name_1, glyph_text(glyph_bodies[0]));
        EXPECT_TRUE(r.mark_1.empty()) << "the Sun's row carries no motion mark";
        // A blank and an empty mark mean different things: a body in direct motion carries one
        // blank, while a row without a motion mark has an empty string.
        EXPECT_EQ(r.mark_2, " ") << "Mars's does";
    }
}

// One pair, one aspect: Mars (row 9) moving half a degree a step against a stored or
// moving second body.
struct LemniAspect : Lemni {
    explicit LemniAspect(char kind = 'T') {
        run.kind_code = kind;
        run.parameters.aspects = 1;
    }
    // Takes p by value because two of its fields are overwritten. select_lemni replaces
    // run.parameters entirely, so the aspects and orb switches already set on the run are copied
    // into p first; without that they would be lost.
    void choose(BiographyParameters p) {
        p.aspects = run.parameters.aspects;
        p.orb = run.parameters.orb;
        select_lemni(p);
    }
    // The orb edges alone of a square with orbs of a degree, one class's orb set apart.
    void square_edges(const BiographyParameters& p, std::vector<float> AspectSet::*orbs, float orb) {
        run.parameters.aspects = 0;
        run.parameters.orb = 1;
        choose(p);
        set_aspects({{90.0f, "SQ", 1.0f}});
        (aspects.*orbs)[1] = orb;
        // The detector's orb tables are derived from the set, so they must be rebuilt once the orb
        // has been changed by hand.
        refresh_orbs();
    }
};

// An angle such as 120 is met at 120 and again at 240. Mars at 239.8 moves to 240.3 by sample 4
// and so crosses the second side. For 0 and 180 the two sides coincide and a crossing must give
// one record, not two. At 10.0 Mars stays between 9 and 11 and meets nothing.
TEST(LemniAspects, ExactAspectsAreSoughtOnTheSidesTheAngleHas) {
    struct Case {
        float angle;
        double at;  // Mars at sample 3, the stored Mercury at 0
        std::size_t records;
    } cases[] = {{120.0f, 120.2, 1}, {120.0f, 239.8, 1}, {180.0f, 180.2, 1}, {0.0f, 0.2, 1}, {0.0f, 10.0, 0}};
    for (const Case& c : cases) {
        LemniAspect f;
        BiographyParameters p;
        p.t_mars = 1.0;
        p.c_mercury = 1;
        p.transit_event = 1;
        f.choose(p);
        f.set_aspects({{c.angle, "XX", 1.0f}});
        DetectorFixture::move(f.row(kMars), c.at, 0.5);
        f.run.radical.lemni_longitudes[kMercury] = 0.0;
        f.run.radical.lemni_retrograde[kMercury] = "R";
        detect_lemni_aspects(*f.context);
        ASSERT_EQ(f.rows().size(), c.records) << c.angle << " at " << c.at;
        if (c.records == 0) continue;
        const PhenomenonRecord& r = f.rows()[0];
        EXPECT_EQ(r.code, "B");
        EXPECT_EQ(r.qualifier, "");
        EXPECT_EQ(r.aspect_code, "XX");
        EXPECT_EQ(r.aspect_glyph, f.aspects.aspect_set_glyphs[1]);
        EXPECT_EQ(r.longitude_2, 0.0) << "the stored place itself";
        EXPECT_EQ(r.mark_2, "R") << "a planet's stored mark";
    }
    // A pair the matrix leaves out, or an empty set, adds nothing.
    LemniAspect none;
    BiographyParameters p;
    p.t_mars = 1.0;
    p.c_venus = 1;
    p.transit_event = 1;
    none.choose(p);
    // Mars passes from 89.7 to 90.2, a square to a body stored at 0. No set is given here, so the
    // aspects the fixture starts with are used.
    DetectorFixture::move(none.row(kMars), 90.2, 0.5);
    none.run.radical.lemni_longitudes[kMercury] = 0.0;
    detect_lemni_aspects(*none.context);
    EXPECT_TRUE(none.rows().empty()) << "Mercury is not chosen";
    // Row 8 is Venus. Its stored place was NaN during the first call, and setting it is the one
    // change that makes the record appear.
    none.run.radical.lemni_longitudes[8] = 0.0;
    detect_lemni_aspects(*none.context);
    EXPECT_EQ(none.rows().size(), 1u) << "Venus is";
    // Records build up from one detector call to the next, so the Venus record has to be cleared
    // before the empty set is tried.
    none.rows().clear();
    none.set_aspects({});
    detect_lemni_aspects(*none.context);
    EXPECT_TRUE(none.rows().empty());
}

TEST(LemniAspects, OrbEdgesFollowTheFasterBodyAndTheSunRowsTakeTheSunsOrb) {
    // Within the moving sky: Mars (row 9) gains on Saturn (row 11) across 90 - 1 degrees.
    struct Case {
        double mars_step, saturn_step;
        const char* qualifier;
    } cases[] = {{0.5, 0.0, "AE"}, {0.0, -0.5, "SE"}};
    // With Mars moving, its separation from Saturn rises from 88.6 to 89.1 and crosses 89, the
    // lower edge of the square. With Saturn moving backward it is the faster body, and its
    // separation from Mars falls from 271.4 to 270.9 across 271, the upper edge of the square at
    // 270. The geometry is the same, but the qualifier changes from AE to SE.
    for (const Case& c : cases) {
        LemniAspect f;
        BiographyParameters p;
        p.t_mars = 1.0;
        p.c_saturn = 1;
        p.transit_transit = 1;
        // With an orb of 5 the edges would lie at 85 and 95, which the motion between 88.1 and
        // 90.1 never reaches, so taking the wrong orb would leave no record.
        f.square_edges(p, &AspectSet::orbs_moon, 5.0f);  // a Moon rule on Saturn's row would take this
        DetectorFixture::move(f.row(kMars), 89.1, c.mars_step);
        DetectorFixture::move(f.row(kSaturn), 0.0, c.saturn_step);
        detect_lemni_aspects(*f.context);
        ASSERT_EQ(f.rows().size(), 1u) << c.mars_step;
        EXPECT_EQ(f.rows()[0].qualifier, c.qualifier)
            << c.mars_step << ": the separation of the faster body from the slower meets the edge";
    }
    // The Sun's branch row (3) takes the Sun's orb.
    LemniAspect sun;
    BiographyParameters p;
    p.t_sun = 1;
    p.c_saturn = 1;
    p.transit_event = 1;
    sun.square_edges(p, &AspectSet::orbs_sun, 3.0f);
    // The Sun's orb of 3 puts the edge at 87, crossed between 86.6 and 87.1. The row ends at 88.1,
    // so the common one-degree orb, with its edge at 89, would give nothing.
    DetectorFixture::move(sun.row(kSunBranch), 87.1, 0.5);
    sun.run.radical.lemni_longitudes[kSaturn] = 0.0;
    detect_lemni_aspects(*sun.context);
    ASSERT_EQ(sun.rows().size(), 1u);
    EXPECT_EQ(sun.rows()[0].qualifier, "AE");
    EXPECT_TRUE(sun.rows()[0].mark_1.empty());
}

TEST(LemniAspects, BranchRowsCountOnlyWhereTheSunActuallyIs) {
    struct Case {
        const char* what;
        int row;
        bool flip;
        // Without a turn the offset plays no part: the first branch counts even 5 radians away,
        // and the second is dropped even at 0 because it repeats the first. With a turn, 0.05
        // either way is accepted and 0.2 is refused, so the limit lies between them.
        double actual_off;  // the Sun's actual place less the row's middle sample, radians
        bool recorded;
    } cases[] = {
        {"the first branch, no turn", kSunBranch, false, 5.0, true},
        {"the second branch, no turn", kSunSecond, false, 0.0, false},
        {"a turn, the Sun on the branch", kSunBranch, true, 0.05, true},
        {"a turn, the Sun on the second branch", kSunSecond, true, -0.05, true},
        {"a turn, the Sun 0.2 ahead", kSunBranch, true, 0.2, false},
        {"a turn, the Sun on the other branch", kSunBranch, true, -kPi + 0.05, false},
    };
    for (const Case& c : cases) {
        LemniAspect f;
        BiographyParameters p;
        p.t_sun = 1;
        p.c_mars = 1;
        p.transit_event = 1;
        f.choose(p);
        f.set_aspects({{0.0f, "CO", 1.0f}});
        DetectorFixture::move(f.row(c.row), 50.2, 0.5);
        f.run.radical.lemni_longitudes[kMars] = wrapped_radians(50.0);
        // The flags are set by hand because prepare_lemni_rows is not called here; the rows alone
        // would not tell the detector that there was a turn.
        f.run.lemni_flips.sun_first = f.run.lemni_flips.sun_second = c.flip;
        double asked = 0.0;
        // Stands in for the calculation of the Sun's actual place and notes the moment asked for.
        // It is measured from the middle sample at 50.2 degrees, while the crossing is at 50.0;
        // that gap of about 0.0035 radian is too small to affect any case.
        f.context->lemni_sun_earth = [&](double moment, double& sun, double& earth) {
            asked = moment;
            sun = f.row(c.row).samples[3] + c.actual_off;
            earth = 0.0;
            return true;
        };
        detect_lemni_aspects(*f.context);
        EXPECT_EQ(f.rows().size(), c.recorded ? 1u : 0u) << c.what;
        if (c.flip) {
            EXPECT_GT(asked, 0.0) << c.what << ": the Sun is asked for at the crossing";
        }
    }
    // The stored Sun is one place: rows 4 and 6 of a stored chart are never paired.
    LemniAspect stored;
    BiographyParameters p;
    p.t_mars = 1.0;
    p.c_sun = p.c_earth = 1;
    p.transit_event = 1;
    stored.choose(p);
    stored.set_aspects({{0.0f, "CO", 1.0f}});
    DetectorFixture::move(stored.row(kMars), 50.2, 0.5);
    for (const int r : {kSun, kSunBranch, kSunSecond}) stored.run.radical.lemni_longitudes[r] = wrapped_radians(50.0);
    for (const int r : {kEarth, kEarthBranch, kEarthSecond}) stored.run.radical.lemni_longitudes[r] = wrapped_radians(50.0);
    detect_lemni_aspects(*stored.context);
    std::vector<std::string> seconds;
    for (const auto& r : stored.rows()) seconds.push_back(r.name_2);
    // Six stored rows share the place at 50 degrees, yet Mars must meet the Sun once and the Earth
    // once, in that order, or one conjunction would be listed several times.
    EXPECT_EQ(seconds, (std::vector<std::string>{glyph_text(glyph_bodies[0]), glyph_text(glyph_bodies[10])}));
    for (const auto& r : stored.rows()) EXPECT_TRUE(r.mark_2.empty());
}

}  // namespace
}  // namespace velmorak
