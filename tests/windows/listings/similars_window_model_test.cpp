// The search window's rules without widgets: options stored at once and read back,
// the orb and hits checks, the aspect-set list, and the panels, boxes and frames that
// follow the world view, the comparison and the option set.

#include "windows/listings/similars_window_model.h"

#include "platform/runtime_error.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace velmorak {
namespace {

namespace c = similars_code;
// These are indices into a panel's `bodies` ticks and its `body_visible` flags. The first five, 0
// to 4, run in the same order as the columns of the world view table further down, so that test
// can loop over plain numbers.
constexpr int kSun = 0, kEarth = 1, kMoon = 2, kNode = 3, kPerigee = 4, kMercury = 5, kChiron = 13, kVesta = 14,
              kStars = 18;

// The map takes the place of the option record: the model writes into it through the callback it
// is built with and reads from it through `field()`. `record` is declared before `model`, so it
// exists before the callback can run and outlives the model. GoogleTest builds a new fixture for
// each test, so every test starts with an empty record.
struct SimilarsModel : ::testing::Test {
    std::map<std::string, db::Value> record;
    // Each write replaces the value under its field name, so the map holds the latest state of a
    // field and no history. A check that the map is empty after a call therefore needs a clear
    // before it.
    SimilarsWindowModel model{[this](OptionRecordWrites::Fields fields) {
        for (const auto& [field, value] : fields) record[std::string(field)] = value;
    }};
    SimilarsDisplayInputs inputs;

    // The starting inputs leave the optional bodies, the houses and the epoch choice available. A
    // test about something being withheld copies these inputs and takes values away.
    SimilarsModel() {
        inputs.moon_node = 1;
        inputs.moon_peri = 1;
        inputs.chiron = 1;
        inputs.asteroids = 1;
        inputs.stars_in_charts = 1;
        inputs.houses_in_use = "Placidus";
        inputs.active_event_has_epoch = true;
    }
    // The returned reader looks into the map at the moment it is called, so changes made to
    // `record` after it was created are seen by the next load.
    SimilarsWindowModel::Field field() {
        return [this](std::string_view name) {
            const auto found = record.find(std::string(name));
            // A name that was not stored gives a default-made value instead of an error. That is
            // how the tests present a field without a value.
            return found == record.end() ? db::Value() : found->second;
        };
    }
    // The ticks are written straight into the choices, past `choose`, so no display rule runs and
    // nothing is unticked until the next `choose` call.
    void tick_all() {
        for (PanelTicks& p : model.choices.panels) {
            p.bodies.fill(true);
            p.houses.fill(true);
        }
    }
    const SimilarsPanelView& panel(Panel p) const { return model.panel(p); }
};

// The record is the only link between the two windows here: one model fills it through its
// choices, and a second model is loaded from it.
TEST_F(SimilarsModel, EveryChoiceIsStoredAtOnceAndAFreshWindowReadsItBack) {
    model.load(field(), inputs);
    model.choose(SimilarsGroup::world_view, c::hel_geo, inputs);
    model.choose(SimilarsGroup::epoch, c::both, inputs);
    model.choose(SimilarsGroup::comparison, c::similar_charts, inputs);
    model.choose(SimilarsGroup::similar, c::all_orientation, inputs);
    model.choose(SimilarsGroup::planets, 2, inputs);
    model.choose(SimilarsGroup::angles, 2, inputs);
    model.choose(SimilarsGroup::elements, 2, inputs);
    model.choose(SimilarsGroup::same, 2, inputs);
    // Leaving a box returns something that tests true only when the text is refused, so a false
    // result means the text was accepted and stored.
    EXPECT_FALSE(model.leave_orb_box(SimilarsOrbBox::similar_degs, "9", inputs));
    EXPECT_FALSE(model.leave_orb_box(SimilarsOrbBox::angles_mins, "59", inputs));
    EXPECT_FALSE(model.leave_orb_box(SimilarsOrbBox::elements_degs, "x", inputs));
    EXPECT_FALSE(model.leave_hits_box("12", inputs));
    model.leave_aspect_set("Major");
    EXPECT_EQ(record.at("similars_world_view").as_long(), 6);
    EXPECT_EQ(record.at("similars_epoch").as_long(), 3);
    EXPECT_EQ(record.at("similars_similar_orb_degs").as_long(), 9);
    EXPECT_EQ(record.at("similars_orb_elements_degs").as_long(), 0);  // letters read as 0
    EXPECT_EQ(record.at("similars_orb_elements_degs_text").as_text(), "x");  // kept as typed
    EXPECT_EQ(record.at("similars_similar_hits").as_long(), 12);

    // The write callback of this model drops everything, so reading back cannot alter the record,
    // and what the model shows can only have come from `load`.
    SimilarsWindowModel fresh{[](OptionRecordWrites::Fields) {}};
    fresh.load(field(), inputs);
    const SimilarsChoices& r = fresh.choices;
    // The order follows the list of members: world view 6, epoch 3, comparison 5, similar 4, and
    // then 2 for planets, angles, elements and same.
    EXPECT_EQ(std::vector<std::int16_t>({r.world_view, r.epoch, r.comparison, r.similar, r.planets, r.angles,
                                         r.elements, r.same}),
              std::vector<std::int16_t>({6, 3, 5, 4, 2, 2, 2, 2}));
    EXPECT_EQ(r.similar_orb_degs, "9");
    EXPECT_EQ(r.angles_orb_mins, "59");
    EXPECT_EQ(r.orb_elements_degs, "x");
    EXPECT_EQ(r.similar_hits, "12");
    EXPECT_EQ(r.aspect_set, "Major");
    // Fields without a value take the option record's defaults.
    SimilarsWindowModel empty{[](OptionRecordWrites::Fields) {}};
    // The reader looks at the map when called, so clearing it here is enough to make every field
    // come back without a value in the load below.
    record.clear();
    empty.load(field(), inputs);
    EXPECT_EQ(empty.choices.world_view, 1);
    EXPECT_EQ(empty.choices.similar_orb_degs, "2");
    EXPECT_EQ(empty.choices.similar_hits, "5");
    EXPECT_EQ(empty.choices.aspect_set, "Standard");
    // A stored code no button has selects none of its group.
    record["similars_option"] = 6;
    SimilarsWindowModel unknown{[](OptionRecordWrites::Fields) {}};
    unknown.load(field(), inputs);
    // The code 6 is kept as it was read and is not replaced by the default. Only the display
    // reacts: no frame is on view and no panel is visible.
    EXPECT_EQ(unknown.chosen(SimilarsGroup::comparison), 6);
    EXPECT_EQ(unknown.frame_on_view, 0);
    for (const SimilarsPanelView& p : unknown.panels) EXPECT_FALSE(p.visible);
}

// Each orb box typed, the program's options closed and read again from the data folder's
// option record, as a restart reads them: every box shows its text as typed, and the search
// takes the fraction it holds; the record keeps the box's whole number where other programs
// read the orb. A number another program set alone is shown as that number.
TEST(SimilarsOrbs, EveryOrbBoxShowsItsTextAsTypedAfterARestart) {
    VELMORAK_NEED_TEST_DATA("option.mdb");
    test::test_application();
    test::TestDataFolder folder("velmorak_similars_orbs_");
    SimilarsDisplayInputs inputs;
    // The program's options read from the folder, the window's model loaded from them.
    const auto restarted = [&](const std::function<void(SimilarsWindowModel&, Program&)>& use) {
        // Messages, program and model are all made anew on each call and destroyed when it
        // returns. Only what was written to the folder's option record can pass from one call to
        // the next.
        RecordingMessages messages;
        Program program{messages, folder.path().string()};
        test::read_option_database(program, messages, folder.path().string());
        // The streamed `messages.last()` is evaluated only when the check fails, which is when
        // there is a message to show.
        EXPECT_TRUE(messages.empty()) << messages.last().text;
        // The model's callback and the reader passed to `load` both hold `program` by reference,
        // so the model must be used only while this call is running. That is why the test's work
        // is passed in as `use`.
        SimilarsWindowModel model{
            [&](OptionRecordWrites::Fields fields) { program.chart_options.store(fields); }};
        model.load([&](std::string_view field) { return program.chart_options.field(field); }, inputs);
        use(model, program);
    };
    const struct {
        SimilarsOrbBox box;
        const char* typed;
        // It differs from the typed text on purpose: ".9" has the whole number 0, "1." has 1, " 5"
        // with its leading space has 5, and "x" has 0.
        long stored;  // the whole number of the box's field
    } boxes[] = {
        {SimilarsOrbBox::similar_degs, ".9", 0}, {SimilarsOrbBox::similar_mins, "1.", 1},
        {SimilarsOrbBox::angles_degs, "7", 7},   {SimilarsOrbBox::angles_mins, " 5", 5},
        {SimilarsOrbBox::elements_degs, "x", 0}, {SimilarsOrbBox::elements_mins, "30", 30},
    };
    // The first run only types into the boxes. The checks wait for the second run, where the texts
    // must have come back from the folder.
    restarted([&](SimilarsWindowModel& model, Program&) {
        for (const auto& b : boxes) EXPECT_FALSE(model.leave_orb_box(b.box, b.typed, inputs)) << b.typed;
    });
    restarted([&](SimilarsWindowModel& model, Program& program) {
        for (const auto& b : boxes) {
            EXPECT_EQ(model.orb_text(b.box), b.typed);
            // This reads the number field directly, as a program that knows nothing of the typed
            // texts would.
            EXPECT_EQ(program.chart_options.field(similars_field(b.box)).as_long(), b.stored) << b.typed;
        }
        // The texts are ".9" degrees and "1." minutes, so the orb is 0.9 + 1/60, about 0.9167. Had
        // the search used the stored whole numbers 0 and 1, it would get only 1/60, about 0.0167.
        EXPECT_FLOAT_EQ(orb_from_texts(model.choices.similar_orb_degs, model.choices.similar_orb_mins),
                        0.9f + 1.0f / 60.0f);
        // Only the number is changed, while the text field still holds ".9", whose whole number is
        // 0. The next run therefore finds a number and a text that disagree.
        program.chart_options.store(similars_field(SimilarsOrbBox::similar_degs), db::Value(3));
    });
    restarted([&](SimilarsWindowModel& model, Program&) {
        // The number 3 wins over the text that no longer fits it. The minutes were left alone,
        // their number 1 still agrees with "1.", and so they keep the typed form.
        EXPECT_EQ(model.choices.similar_orb_degs, "3") << "the number another program set";
        EXPECT_EQ(model.choices.similar_orb_mins, "1.");
    });
}

// An option record of an earlier version, without the orb boxes' texts: the boxes show
// the numbers, and a box left stores its number alone.
TEST_F(SimilarsModel, ARecordWithoutTheTypedTextsShowsAndStoresTheNumbers) {
    record["similars_similar_orb_degs"] = db::Value(4);
    // This reader behaves like a record whose collection has no such item: asking for a text field
    // raises an error instead of giving an empty value. `load` must absorb that error, or the
    // window could not open on such a record.
    const SimilarsWindowModel::Field earlier = [this](std::string_view name) {
        if (name.ends_with("_text")) throw RuntimeError(error_number::item_not_found, "Item not found in this collection.");
        return field()(name);
    };
    model.load(earlier, inputs);
    EXPECT_EQ(model.choices.similar_orb_degs, "4");
    EXPECT_FALSE(model.leave_orb_box(SimilarsOrbBox::similar_degs, ".5", inputs));
    // The whole number of ".5" is 0, and it replaces the 4 set at the start.
    EXPECT_EQ(record.at("similars_similar_orb_degs").as_long(), 0);
    // The map would accept any name, so the missing entry shows that the model itself held the
    // text back, having met the absent field during `load`.
    EXPECT_EQ(record.count("similars_similar_orb_degs_text"), 0u);
}

// A field another program set to a value no window stores (a text where a number goes, a
// number beyond the field), which the start has told, is read as the field without a value:
// the window opens on the option record's defaults for it, with no run-time error.
TEST_F(SimilarsModel, AValueNoWindowStoresIsReadAsTheFieldWithoutAValue) {
    // This model is loaded from an empty record and serves as the yardstick. Comparing with it
    // instead of with written-out numbers keeps the test valid if a default changes.
    SimilarsWindowModel without{[](OptionRecordWrites::Fields) {}};
    without.load(field(), inputs);
    // The cases cover different ways to be unusable. "2x" begins with a digit but is not a number
    // as a whole. 9223372036854775807.0 rounds to 2 to the power 63 as a double, just past the
    // largest signed 64-bit integer. 40000 is past 32767, the largest signed 16-bit value.
    const struct {
        const char* field;
        db::Value value;
    } cases[] = {
        {"similars_option", db::Value("zz")},          {"similars_world_view", db::Value(9223372036854775807.0)},
        {"similars_same", db::Value("2x")},            {"similars_similar_orb_degs", db::Value("zz")},
        {"similars_angles_orb_mins", db::Value(40000)}, {"similars_similar_hits", db::Value("five")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        record.clear();
        // Only one field is bad at a time and the others are without a value, so comparing the
        // full set of choices also shows that a bad field does not disturb its neighbours.
        record[c.field] = c.value;
        SimilarsWindowModel read{[](OptionRecordWrites::Fields) {}};
        read.load(field(), inputs);
        const SimilarsChoices& r = read.choices;
        const SimilarsChoices& e = without.choices;
        EXPECT_EQ(std::vector<std::int16_t>({r.world_view, r.epoch, r.comparison, r.similar, r.planets, r.angles,
                                             r.elements, r.same}),
                  std::vector<std::int16_t>({e.world_view, e.epoch, e.comparison, e.similar, e.planets, e.angles,
                                             e.elements, e.same}));
        EXPECT_EQ(std::vector<std::string>({r.similar_orb_degs, r.similar_orb_mins, r.angles_orb_degs,
                                            r.angles_orb_mins, r.orb_elements_degs, r.orb_elements_mins,
                                            r.similar_hits}),
                  std::vector<std::string>({e.similar_orb_degs, e.similar_orb_mins, e.angles_orb_degs,
                                            e.angles_orb_mins, e.orb_elements_degs, e.orb_elements_mins,
                                            e.similar_hits}));
    }
}

TEST_F(SimilarsModel, OrbBoxesAcceptTheirRangesAndRefuseTheRestWithoutStoring) {
    struct Case {
        SimilarsOrbBox box;
        const char* text;
        bool accepted;
    };
    // Both ends are tried: degrees take 0 to 9 and refuse 10 and -1, minutes take 59 and refuse 60
    // and -5. An empty box and letters are accepted, since they read as 0, which is in range.
    const Case cases[] = {{SimilarsOrbBox::similar_degs, "9", true},   {SimilarsOrbBox::similar_degs, "10", false},
                          {SimilarsOrbBox::similar_degs, "-1", false}, {SimilarsOrbBox::similar_degs, "0", true},
                          {SimilarsOrbBox::angles_mins, "59", true},   {SimilarsOrbBox::angles_mins, "60", false},
                          {SimilarsOrbBox::angles_mins, "-5", false},  {SimilarsOrbBox::elements_mins, "", true},
                          {SimilarsOrbBox::elements_mins, "ab", true}};
    for (const Case& k : cases) {
        // The record is emptied for each case so that a refusal can be shown to have written
        // nothing. The model is kept, so the box still holds the text of the last accepted case.
        record.clear();
        const std::string before = model.orb_text(k.box);
        const auto refused = model.leave_orb_box(k.box, k.text, inputs);
        EXPECT_EQ(!refused, k.accepted) << k.text;
        if (refused) {
            EXPECT_EQ(refused->title, "ORB ERROR");
            EXPECT_TRUE(record.empty());
            // A refused text does not stay in the box. After "9" is accepted, "10" is refused and
            // the box still reads "9".
            EXPECT_EQ(model.orb_text(k.box), before);
        } else {
            EXPECT_EQ(record.count(std::string(similars_field(k.box))), 1u);
            // The box keeps what was typed, not the number read from it: "ab" stays "ab" although
            // it counts as 0.
            EXPECT_EQ(model.orb_text(k.box), k.text);
        }
    }
    record.clear();
    // The hits box is stricter than the orb boxes: letters are refused here, where an orb box
    // would read them as 0.
    const auto refused = model.leave_hits_box("x1", inputs);
    // This has to be an assertion that ends the test, because the next line dereferences the
    // result.
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->title, "HITS ERROR");
    EXPECT_TRUE(record.empty());
}

TEST_F(SimilarsModel, TheAspectSetListHoldsNoneThenEachRunOfNames) {
    // Only neighbouring equal names are merged: the first two "A" become one entry, while the "A"
    // after "B" starts a new run and is listed again. A caller that wants each name once must pass
    // equal names next to each other.
    model.fill_aspect_sets({"A", "A", "B", "A"});
    EXPECT_EQ(model.aspect_set_entries, (std::vector<std::string>{"None", "A", "B", "A"}));
    // A second fill replaces the list instead of adding to it, and "None" remains even when there
    // are no names.
    model.fill_aspect_sets({});
    EXPECT_EQ(model.aspect_set_entries, std::vector<std::string>{"None"});
}

TEST_F(SimilarsModel, PanelsFollowTheComparisonAndItsSameOrDifferentBodies) {
    struct Case {
        std::int16_t comparison;
        SimilarsGroup group;
        std::int16_t code;
        std::vector<std::pair<Panel, int>> shown;  // panel and Left
    };
    // Code 1 uses the event side alone, and code 2 adds the table side. The angles comparison
    // needs two panels for each side, so it shows two or four, and the positions shift to fit. The
    // similar charts comparison makes the same split through its own group, with
    // `same_orientation` giving one panel and `all_same` two.
    const Case cases[] = {
        {c::similar_planets, SimilarsGroup::planets, 1, {{Panel::event, 4440}}},
        {c::similar_planets, SimilarsGroup::planets, 2, {{Panel::event, 3120}, {Panel::tables, 6160}}},
        {c::similar_angles, SimilarsGroup::angles, 1, {{Panel::event, 3120}, {Panel::event_2, 6160}}},
        {c::similar_angles,
         SimilarsGroup::angles,
         2,
         {{Panel::event, 120}, {Panel::event_2, 3120}, {Panel::tables, 6160}, {Panel::tables_2, 9120}}},
        {c::same_constellation, SimilarsGroup::same, 1, {{Panel::event, 4440}}},
        {c::similar_charts, SimilarsGroup::similar, c::same_orientation, {{Panel::event, 4440}}},
        {c::similar_charts, SimilarsGroup::similar, c::all_same, {{Panel::event, 3120}, {Panel::tables, 6160}}},
    };
    for (const Case& k : cases) {
        // The group's code is set before the comparison, so the panels are laid out from both
        // values by the time they are checked.
        model.choose(k.group, k.code, inputs);
        model.choose(SimilarsGroup::comparison, k.comparison, inputs);
        EXPECT_EQ(model.frame_on_view, k.comparison);
        std::vector<std::pair<Panel, int>> shown;
        // All four panels are examined in a fixed order, so comparing the lists also proves that
        // the panels not named in a case are hidden.
        for (Panel p : {Panel::event, Panel::event_2, Panel::tables, Panel::tables_2})
            if (panel(p).visible) shown.emplace_back(p, panel(p).left);
        EXPECT_EQ(shown, k.shown) << k.comparison << "/" << k.code;
        // This reads as a condition: if the comparison is the angles one, its orb boxes must be
        // visible. For other comparisons it passes whatever the flag says.
        EXPECT_EQ(model.angles_orb_visible || k.comparison != c::similar_angles, true);
    }
    // A hidden panel keeps the Left the angles comparison last gave it.
    EXPECT_FALSE(panel(Panel::event_2).visible);
    // The first angles case put this panel at 6160 and the second at 3120. The later cases hide it
    // without moving it, so 3120 remains.
    EXPECT_EQ(panel(Panel::event_2).left, 3120);
    EXPECT_EQ(panel(Panel::tables).instruction, "SELECT THE PLANETS FOR COMPARISON THE SIMILAR CHARTS COMPARISON");
    EXPECT_EQ(panel(Panel::event).instruction, "SELECT THE EVENT PLANETS FOR THE SIMILAR CHARTS COMPARISON");
    // The elements comparison needs the heliocentric view; chosen elsewhere it changes nothing.
    model.choose(SimilarsGroup::comparison, c::similar_elements, inputs);
    // The frame of the previous comparison stays on view, although the new selection is
    // remembered.
    EXPECT_EQ(model.frame_on_view, c::similar_charts);
    // Changing the view alone brings up the elements frame, because the comparison chosen earlier
    // was kept and can now take effect.
    model.choose(SimilarsGroup::world_view, c::hel, inputs);
    EXPECT_TRUE(model.similar_elements_enabled);
    EXPECT_EQ(model.frame_on_view, c::similar_elements);
    // The elements comparison has no bodies to pick, so it hides the panels altogether.
    for (const SimilarsPanelView& p : model.panels) EXPECT_FALSE(p.visible);
    model.choose(SimilarsGroup::world_view, c::geo, inputs);
    EXPECT_FALSE(model.similar_elements_enabled);
    EXPECT_EQ(model.chosen(SimilarsGroup::comparison), c::similar_elements);  // disabled, still selected
}

TEST_F(SimilarsModel, WorldViewsOfferTheBodiesTheirChartsHoldAndUntickTheRest) {
    // The positions comparison with code 2 puts the event and table panels on view together, so
    // each has its own heading and its own set of bodies to check.
    model.choose(SimilarsGroup::comparison, c::similar_planets, inputs);
    model.choose(SimilarsGroup::planets, 2, inputs);
    struct Case {
        std::int16_t view;
        const char* event_heading;
        const char* table_heading;
        std::array<bool, 5> event_shown, table_shown;  // Sun, Earth, Moon, node, perigee
        bool event_houses, table_houses;
    };
    // In the mixed views the first half of the name governs the event panel and the second half
    // the table panel. `geo_hel` therefore offers the Sun, Moon, node and perigee with houses for
    // the event, but only the Earth and no houses for the tables.
    const Case cases[] = {
        {c::geo, "GEOCENTRIC", "GEOCENTRIC", {1, 0, 1, 1, 1}, {1, 0, 1, 1, 1}, true, true},
        {c::her, "TYCHONIC", "TYCHONIC", {1, 0, 1, 1, 1}, {1, 0, 1, 1, 1}, true, true},
        {c::hel, "HELIOCENTRIC", "HELIOCENTRIC", {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, false, false},
        {c::lem, "LEMNICENTRIC", "LEMNICENTRIC", {1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, false, false},
        {c::geo_hel, "GEOCENTRIC", "HELIOCENTRIC", {1, 0, 1, 1, 1}, {0, 1, 0, 0, 0}, true, false},
        {c::hel_geo, "HELIOCENTRIC", "GEOCENTRIC", {0, 1, 0, 0, 0}, {1, 0, 1, 1, 1}, false, true},
    };
    for (const Case& k : cases) {
        // Everything is ticked again for each view because the view before it has cleared ticks.
        // Without this, the Sun would still be unticked after the heliocentric case, and the
        // lemnicentric case would fail.
        tick_all();
        model.choose(SimilarsGroup::world_view, k.view, inputs);
        SCOPED_TRACE(k.view);
        EXPECT_EQ(panel(Panel::event).heading, k.event_heading);
        EXPECT_EQ(panel(Panel::tables).heading, k.table_heading);
        for (int b = 0; b < 5; ++b) {
            EXPECT_EQ(panel(Panel::event).body_visible[static_cast<std::size_t>(b)], k.event_shown[static_cast<std::size_t>(b)]) << b;
            EXPECT_EQ(panel(Panel::tables).body_visible[static_cast<std::size_t>(b)], k.table_shown[static_cast<std::size_t>(b)]) << b;
            // What is hidden is unticked; what is shown keeps its tick.
            EXPECT_EQ(model.choices.panel(Panel::event).bodies[static_cast<std::size_t>(b)], k.event_shown[static_cast<std::size_t>(b)]);
        }
        EXPECT_EQ(panel(Panel::event).houses_visible, k.event_houses);
        EXPECT_EQ(panel(Panel::tables).houses_visible, k.table_houses);
        EXPECT_EQ(model.choices.panel(Panel::tables).houses[0], k.table_houses);
        // Mercury lies outside the five bodies that depend on the view, so its tick must survive
        // all six cases.
        EXPECT_TRUE(model.choices.panel(Panel::event).bodies[kMercury]);
    }
    // A Moon ticked in the geocentric view comes back unticked.
    model.choose(SimilarsGroup::world_view, c::geo, inputs);
    model.choices.panel(Panel::event).bodies[kMoon] = true;
    model.choose(SimilarsGroup::world_view, c::hel, inputs);
    model.choose(SimilarsGroup::world_view, c::geo, inputs);
    // Passing through the heliocentric view hid the Moon and cleared its tick. Showing it again
    // brings back the box but not the tick.
    EXPECT_TRUE(panel(Panel::event).body_visible[kMoon]);
    EXPECT_FALSE(model.choices.panel(Panel::event).bodies[kMoon]);
}

TEST_F(SimilarsModel, MixedViewsWithTheSameBodiesOfferOnlyTheCommonOnesAfterBothRuns) {
    model.choose(SimilarsGroup::world_view, c::geo_hel, inputs);
    model.choose(SimilarsGroup::planets, 2, inputs);
    model.choose(SimilarsGroup::comparison, c::similar_planets, inputs);
    // The ticks are set after the view and comparison are in place, so only the `choose` call that
    // follows can have cleared them.
    tick_all();
    // One panel now serves both views. The geocentric side offers the Sun, Moon, node and perigee,
    // the heliocentric side only the Earth, so none of the five is common to both.
    model.choose(SimilarsGroup::planets, 1, inputs);
    EXPECT_EQ(panel(Panel::event).heading, "GEOCENTRIC/HELIOCENTRIC");
    EXPECT_EQ(panel(Panel::event).left, 4440);
    for (int b : {kSun, kEarth, kMoon, kNode, kPerigee}) {
        EXPECT_FALSE(panel(Panel::event).body_visible[static_cast<std::size_t>(b)]);
        EXPECT_FALSE(model.choices.panel(Panel::event).bodies[static_cast<std::size_t>(b)]);
    }
    EXPECT_FALSE(panel(Panel::event).houses_visible);
    // Leaving for another comparison: its first run still sees the old frame and unticks
    // the event panels' geocentric bodies; the second shows them again.
    model.choose(SimilarsGroup::same, 2, inputs);
    // Ticking everything again just before the comparison changes proves that the cleared Sun
    // below comes from that change and not from the earlier steps.
    tick_all();
    model.choose(SimilarsGroup::comparison, c::same_constellation, inputs);
    EXPECT_EQ(panel(Panel::event).heading, "GEOCENTRIC");
    EXPECT_TRUE(panel(Panel::event).body_visible[kSun]);
    // Visible but unticked is the lasting trace of the first run: the second run restores the
    // display and not the ticks.
    EXPECT_FALSE(model.choices.panel(Panel::event).bodies[kSun]);
    EXPECT_TRUE(panel(Panel::event).houses_visible);
}

TEST_F(SimilarsModel, OptionsAndTablesDecideTheOptionalBodiesDecansHousesAndTheEpochChoice) {
    model.choose(SimilarsGroup::comparison, c::similar_planets, inputs);
    model.choose(SimilarsGroup::planets, 2, inputs);
    model.choose(SimilarsGroup::epoch, c::epoch, inputs);
    // The ticks, the decan and house choices and the epoch are all set while the full inputs allow
    // them, so that each one has something to lose when the limits arrive.
    tick_all();
    model.choices.in_decan = model.choices.in_house = true;
    // `chiron` stays at 1 in the copy, so Chiron can be withheld only because its table is not
    // usable. The node and the asteroids are switched off by their own options instead.
    SimilarsDisplayInputs limited = inputs;
    limited.moon_node = 0;
    limited.moon_peri = 2;
    limited.chiron_table_ok = false;
    limited.asteroids = 0;
    limited.sign_mode = false;
    limited.houses_in_use = "Asc. MC only";
    limited.active_event_has_epoch = false;
    // The limits reach the model only as the argument of `choose`. Both calls must pass the same
    // copy, or the display would be worked out from the full inputs again.
    model.choose(SimilarsGroup::same, 2, limited);
    model.choose(SimilarsGroup::comparison, c::same_constellation, limited);
    // The loop takes in the panels that are not on view as well, since the optional bodies are
    // withheld from all of them and a hidden panel can be shown later.
    for (const SimilarsPanelView& p : model.panels) {
        EXPECT_FALSE(p.body_visible[kNode]);
        EXPECT_TRUE(p.body_visible[kPerigee]);  // the mean perigee shows as the true one does
        EXPECT_FALSE(p.body_visible[kChiron]);
        EXPECT_FALSE(p.body_visible[kVesta]);
    }
    for (const PanelTicks& t : model.choices.panels) {
        EXPECT_FALSE(t.bodies[kNode]);
        EXPECT_FALSE(t.bodies[kChiron]);
        EXPECT_FALSE(t.bodies[kVesta]);
    }
    EXPECT_FALSE(model.in_decan_visible);
    EXPECT_FALSE(model.choices.in_decan);
    EXPECT_FALSE(model.in_house_visible);
    EXPECT_FALSE(model.choices.in_house);
    EXPECT_FALSE(model.epoch_enabled);
    EXPECT_EQ(model.choices.epoch, 0);  // deselected, nothing selected in its place
    // Stars: offered in both event panels and the second table panel, not the first
    // table panel of the positions comparison.
    model.choose(SimilarsGroup::comparison, c::similar_planets, inputs);
    // The full inputs are back, so the stars are allowed again. `body_visible` is kept for panels
    // that are themselves hidden: this comparison shows only the first event and first table
    // panel, yet the second ones carry the flag too.
    EXPECT_TRUE(panel(Panel::event).body_visible[kStars]);
    EXPECT_TRUE(panel(Panel::event_2).body_visible[kStars]);
    EXPECT_TRUE(panel(Panel::tables_2).body_visible[kStars]);
    EXPECT_FALSE(panel(Panel::tables).body_visible[kStars]);
}

}  // namespace
}  // namespace velmorak
