// The run over compared events: the passes of birth and epoch charts, screen pages
// that continue where the last stopped and together equal the printed listing, for
// the main window's events and for the listing tables, the checks made before any
// print job, Cancel, the page that is not begun when no line follows, each asteroid
// box comparing its own asteroid, and each world-view pair calculating each side in its
// own view.

#include "similars_fixture.h"

#include "core/angle_text.h"
#include "core/angles.h"
#include "display/chart_glyphs.h"
#include "listings/listing_events.h"
#include "listings/listings_fixture.h"
#include "similars/similars_run.h"
#include "support/asteroid_glyphs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace velmorak::testing {
namespace {

// A result line's cells, the name first.
std::vector<std::string> cells_of(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t from = 0;
    for (std::size_t bar = line.find('|'); bar != std::string::npos; bar = line.find('|', from)) {
        cells.push_back(line.substr(from, bar - from));
        from = bar + 1;
    }
    return cells;
}

struct SimilarsRun : ListingFixture {
    std::vector<GeneratedEvent> events;
    SimilarsChoices choices;
    AspectSet everything = aspect_set_of({{0.0f, {180.0f, 180.0f, 180.0f, 180.0f, 180.0f}}});
    ChartSlotColumns active;
    SimilarsResume resume;

    void SetUp() override {
        ListingFixture::SetUp();
        if (IsSkipped()) return;
        offline.display.surfaces.similars_display = &screen;
        events = generated_events(40, 31);
        choices.comparison = similars_code::similar_planets;
        choices.planets = 2;
        active = slot_of(events[0]);
    }
    void tick(Panel panel, std::initializer_list<int> bodies) {
        for (int b : bodies) choices.panel(panel).bodies[static_cast<std::size_t>(b)] = true;
    }
    // The calculation's inputs of a run: the similars option set, with asteroids on
    // where a test asks for them.
    bool asteroids = false;
    ChartInputs inputs() {
        ChartInputs in = chart_inputs(*offline.calculation_context);
        if (asteroids) in.asteroids = 1;
        return in;
    }
    SimilarsRunResult run(ComparedEvents& compared, bool paper = false) {
        offline.display.print_to_printer = paper;
        ComparisonSettings settings;
        settings.aspect_set = &everything;
        SimilarsRunContext context{offline.canvas, inputs(), offline.calculation, active, compared, host, settings};
        return run_similars(context, choices, resume);
    }
    std::vector<ChartSlotColumns> slots(std::size_t count) const {
        std::vector<ChartSlotColumns> out;
        for (std::size_t k = 0; k < count && k < events.size(); ++k) out.push_back(slot_of(events[k]));
        return out;
    }

    // The result lines drawn on a surface, each as its texts joined; pages is the
    // number of lines of each page.
    static std::vector<std::string> result_lines(const RecordingSurface& surface, std::vector<int>* pages = nullptr) {
        std::vector<std::string> lines;
        bool rows = false;
        double captions_y = 0.0, y = 0.0;
        for (const RecordedCall& c : surface.of("text")) {
            if (c.text == "Name") {
                rows = true;
                captions_y = y = c.args[1];
                if (pages) pages->push_back(0);
                continue;
            }
            // The title, page number and captions lie at or above the captions' line.
            if (!rows || c.args[1] <= captions_y) continue;
            if (c.args[1] != y) {
                lines.emplace_back();
                if (pages) ++pages->back();
                y = c.args[1];
                // A name is fitted to the width of its surface: its start stands for it.
                lines.back() += c.text.substr(0, 30) + "|";
                continue;
            }
            lines.back() += c.text + "|";
        }
        return lines;
    }

    // One screen run from the first compared event to its end: each line of the
    // positions comparison as its seven cells (name, compared body, aspect, event body,
    // compared position, event position, orb).
    std::vector<std::vector<std::string>> planet_lines(ComparedEvents& compared) {
        screen.clear();
        resume = {};
        EXPECT_EQ(run(compared).end, SimilarsRunEnd::finished);
        std::vector<std::vector<std::string>> lines;
        for (const std::string& line : result_lines(screen)) {
            lines.push_back(cells_of(line));
            EXPECT_EQ(lines.back().size(), 7u) << line;
            lines.back().resize(7);
        }
        return lines;
    }

    // Screen pages one after the other until the listing starts again.
    std::vector<std::string> screen_pages(ComparedEvents& compared, std::vector<int>& page_lines) {
        std::vector<std::string> all;
        resume = {};
        for (int page = 0; page < 100; ++page) {
            screen.clear();
            const SimilarsRunResult result = run(compared);
            EXPECT_NE(result.end, SimilarsRunEnd::refused);
            std::vector<int> lines;
            const auto shown = result_lines(screen, &lines);
            page_lines.push_back(lines.empty() ? 0 : lines.front());
            all.insert(all.end(), shown.begin(), shown.end());
            if (result.end == SimilarsRunEnd::finished) break;
        }
        return all;
    }
};

TEST_F(SimilarsRun, EachAsteroidBoxFindsTheEventsWhoseOwnAsteroidLiesWithinTheOrb) {
    // Heliocentric charts, so that the test takes each asteroid's longitude straight from
    // its own column of the asteroid table at the chart's instant, not from the lists the
    // search reads.
    asteroids = true;
    choices.world_view = similars_code::hel;
    choices.planets = 1;
    constexpr double kOrb = 20.0;
    everything = aspect_set_of({{0.0f, {0.0f, 0.0f, 0.0f, static_cast<float>(kOrb), 0.0f}}});
    use_events(events);
    ListingEvents tables(offline.tables);
    TableComparedEvents compared(tables);
    ChartInputs own_inputs = inputs();
    own_inputs.world_view = "Heliocentric";
    own_inputs.parts = kChartCore;
    CalculationState own;
    auto longitude = [&](const ChartSlotColumns& slot, int column) {
        calculate_chart(own, slot, 0, own_inputs);
        return asteroid_column_longitude(own, *own_inputs.tabulated_tables, column);
    };
    struct Case {
        int box;
        NamedAsteroid asteroid;
        const char* symbol;  // what the charts draw for it
    };
    const Case cases[] = {{box::vesta, kNamedAsteroids[1], "\u26B6"},
                          {box::juno, kNamedAsteroids[0], "\u26B5"},
                          {box::ceres, kNamedAsteroids[2], "\u26B3"},
                          {box::pallas, kNamedAsteroids[3], "\u26B4"}};
    std::vector<std::vector<std::string>> listed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asteroid.name);
        choices.panel(Panel::event) = PanelTicks{};
        tick(Panel::event, {c.box});
        const std::optional<double> at_event = longitude(active, c.asteroid.column);
        ASSERT_TRUE(at_event);
        // Name, compared position and the event's position of every event within the orb.
        std::vector<std::string> expected;
        for (const GeneratedEvent& e : events) {
            const ChartSlotColumns slot = slot_of(e);
            const std::optional<double> at = longitude(slot, c.asteroid.column);
            if (!at) continue;  // outside the asteroid table: no finding
            const double apart = std::fabs(signed_difference_deg(*at_event * 57.29577951308238, *at * 57.29577951308238));
            ASSERT_GT(std::fabs(apart - kOrb), 1e-3) << "an event on the orb's edge";
            if (apart < kOrb)
                expected.push_back(event_name_text(slot).substr(0, 30) + "|" + format_zodiac_position_dm(*at, true) +
                                   "|" + format_zodiac_position_dm(*at_event, true));
        }
        std::vector<std::string> found;
        for (const std::vector<std::string>& cells : planet_lines(compared)) {
            EXPECT_EQ(chart_glyph_text(cells[1]), c.symbol);
            EXPECT_EQ(chart_glyph_text(cells[3]), c.symbol);
            found.push_back(cells[0] + "|" + cells[4] + "|" + cells[5]);
        }
        // The table's own order is its index's.
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
        EXPECT_GE(expected.size(), 2u) << "the event itself and others";
        listed.push_back(expected);
    }
    // The asteroids stand apart in these charts: a box that compared another asteroid
    // would list other events or other positions.
    for (std::size_t a = 0; a < listed.size(); ++a)
        for (std::size_t b = a + 1; b < listed.size(); ++b) EXPECT_NE(listed[a], listed[b]) << a << " " << b;
}

// The longitude of a body in the list of a world view ("Tychonic" in the geocentric
// list, which holds the Tychonic positions then); none where the list lacks it.
std::optional<double> longitude_in(const CalculationState& state, std::string_view view, GlyphCode body) {
    const PositionLists& p = state.position_lists;
    auto find = [&](const auto& glyphs, const auto& longitudes, int count) -> std::optional<double> {
        for (int k = 1; k <= count; ++k)
            if (glyphs[static_cast<std::size_t>(k)] == glyph_text(body)) return longitudes[static_cast<std::size_t>(k)];
        return std::nullopt;
    };
    if (view == "Heliocentric") return find(p.helio_glyphs, p.helio_longitudes, p.helio_count);
    if (view == "Lemnicentric") return find(p.lemni_glyphs, p.lemni_longitudes, p.lemni_count);
    return find(p.geo_glyphs, p.geo_longitudes, p.geo_count);
}

TEST_F(SimilarsRun, EachWorldViewPairCalculatesTheEventInItsFirstViewAndTheComparedChartsInItsSecond) {
    namespace c = similars_code;
    struct Case {
        std::int16_t pair;
        const char* event_view;
        const char* table_view;
        const char* title;  // names the compared side's view first
    };
    const Case cases[] = {
        {c::geo, "Geocentric", "Geocentric", "Geocentric "},
        {c::her, "Tychonic", "Tychonic", "Tychonic "},
        {c::hel, "Heliocentric", "Heliocentric", "Heliocentric "},
        {c::lem, "Lemnicentric", "Lemnicentric", "Lemnicentric "},
        {c::geo_hel, "Geocentric", "Heliocentric", "Heliocentric with Geocentric "},
        {c::hel_geo, "Heliocentric", "Geocentric", "Geocentric with Heliocentric "},
    };
    // The Sun, the Earth and Mercury, each compared with itself: each view holds its own
    // two of them or all three (the geocentric and Tychonic lists no Earth, the
    // heliocentric no Sun), and Mercury stands elsewhere in every view but the
    // Tychonic, which takes the heliocentric planets around the geocentric Sun.
    const std::vector<GlyphCode> bodies = {glyph_bodies[0], glyph_bodies[10], glyph_bodies[2]};
    choices.planets = 1;
    tick(Panel::event, {box::sun, box::earth, box::mercury});
    const std::vector<ChartSlotColumns> compared_slots = slots(3);
    SlotComparedEvents compared(compared_slots);
    CalculationState own;
    set_start_glyphs(own.position_lists);
    own.calculation_switches = {-1, -1, -1, -1, 0, -1, 1};
    // A body's position text in the chart of a slot calculated in a view; "" where the
    // view's list lacks it.
    auto position = [&](const ChartSlotColumns& slot, const char* view, GlyphCode body) {
        ChartInputs in = inputs();
        in.world_view = view;
        calculate_chart(own, slot, 0, in);
        const std::optional<double> longitude = longitude_in(own, view, body);
        return longitude ? format_zodiac_position_dm(*longitude, true) : std::string();
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.title);
        choices.world_view = k.pair;
        std::vector<std::string> expected;
        for (const ChartSlotColumns& slot : compared_slots) {
            for (const GlyphCode body : bodies) {
                const std::string table = position(slot, k.table_view, body);
                const std::string event = position(active, k.event_view, body);
                if (!table.empty() && !event.empty()) expected.push_back(glyph_text(body) + "|" + table + "|" + event);
            }
        }
        std::vector<std::string> found;
        for (const std::vector<std::string>& cells : planet_lines(compared))
            found.push_back(cells[1] + "|" + cells[4] + "|" + cells[5]);
        EXPECT_EQ(found, expected);
        EXPECT_GE(found.size(), compared_slots.size()) << "Mercury in every view";
        // The title stands before the page number.
        const std::vector<RecordedCall> texts = screen.of("text");
        const auto page = std::find_if(texts.begin(), texts.end(),
                                       [](const RecordedCall& t) { return t.text.rfind("Page ", 0) == 0; });
        ASSERT_TRUE(page != texts.end() && page != texts.begin());
        EXPECT_EQ((page - 1)->text.rfind(std::string(k.title) + "Planetary Similars for ", 0), 0u) << (page - 1)->text;
    }
    // Each view puts Mercury elsewhere than the views it could be taken for: the
    // geocentric and Tychonic apart, the heliocentric and lemnicentric apart, and the
    // geocentric and heliocentric apart.
    for (const ChartSlotColumns& slot : compared_slots) {
        const GlyphCode mercury = glyph_bodies[2];
        EXPECT_NE(position(slot, "Geocentric", mercury), position(slot, "Tychonic", mercury));
        EXPECT_NE(position(slot, "Heliocentric", mercury), position(slot, "Lemnicentric", mercury));
        EXPECT_NE(position(slot, "Geocentric", mercury), position(slot, "Heliocentric", mercury));
    }
}

TEST_F(SimilarsRun, BirthEpochAndBothComparePassesAsFarAsTheEpochsExist) {
    tick(Panel::event, {box::sun});
    tick(Panel::tables, {box::sun});
    // Compared: events without and with an epoch, from both kinds of current event.
    std::vector<ChartSlotColumns> with, without;
    for (const GeneratedEvent& e : events) (e[49] == "Y" ? with : without).push_back(slot_of(e));
    ASSERT_FALSE(with.empty());
    ASSERT_FALSE(without.empty());
    SlotComparedEvents compared({without[0], with[0]});
    struct Case {
        std::int16_t epoch;
        bool active_epoch;
        std::vector<std::string> names;  // name column of each line, "E" marking an event epoch
    };
    // A line's name stands for the first 30 characters of it.
    const std::string plain = event_name_text(without[0]).substr(0, 30), dated = event_name_text(with[0]).substr(0, 30);
    const std::string epoch = event_name_text(epoch_copy(with[0])).substr(0, 30);
    const Case cases[] = {
        {similars_code::birth, false, {plain, dated}},
        {similars_code::birth, true, {plain, dated}},
        {similars_code::both, false, {plain, dated, epoch}},
        {similars_code::both, true, {plain, plain + "E", dated, dated + "E", epoch, epoch + "E"}},
        {similars_code::epoch, true, {epoch + "E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "epoch choice " << c.epoch << " active epoch " << c.active_epoch);
        active = c.active_epoch ? with.back() : without.back();
        choices.epoch = c.epoch;
        screen.clear();
        resume = {};
        ASSERT_EQ(run(compared).end, SimilarsRunEnd::finished);
        std::vector<std::string> names;
        for (const std::string& line : result_lines(screen)) {
            const std::string name = line.substr(0, line.find('|'));
            names.push_back(name + (line.find("(E)") != std::string::npos ? "E" : ""));
        }
        EXPECT_EQ(names, c.names);
    }
    // Epoch charts only, and the current event has none: refused, nothing drawn.
    active = without.back();
    choices.epoch = similars_code::epoch;
    printer.paper.clear();
    const SimilarsRunResult refused = run(compared, true);
    EXPECT_EQ(refused.end, SimilarsRunEnd::refused);
    ASSERT_TRUE(refused.refusal);
    EXPECT_EQ(refused.refusal->title, "NO EPOCH");
    EXPECT_EQ(refused.refusal->text, "No EPOCH has been calculated for this event");
    EXPECT_TRUE(printer.paper.calls.empty());  // no print job was opened
}

TEST_F(SimilarsRun, ScreenPagesInARowEqualThePrintedListingForBothSources) {
    // Two event bodies against three: six lines to a compared birth chart, so pages of
    // 39 lines break inside an event.
    tick(Panel::event, {box::sun, box::moon});
    tick(Panel::tables, {box::sun, box::moon, box::mercury});
    choices.epoch = similars_code::both;
    use_events(events);
    ListingEvents tables(offline.tables);
    TableComparedEvents table_events(tables);
    SlotComparedEvents slot_events(slots(events.size()));
    for (ComparedEvents* compared : {static_cast<ComparedEvents*>(&slot_events), static_cast<ComparedEvents*>(&table_events)}) {
        std::vector<int> screen_lines;
        const std::vector<std::string> shown = screen_pages(*compared, screen_lines);
        ASSERT_GT(screen_lines.size(), 2u);
        for (std::size_t p = 0; p + 1 < screen_lines.size(); ++p) EXPECT_EQ(screen_lines[p], 39) << "page " << p;
        EXPECT_LE(screen_lines.back(), 39);
        EXPECT_EQ(resume.event, 1);  // the next Continue starts again

        printer.paper.clear();
        resume = {};
        const SimilarsRunResult printed = run(*compared, true);
        EXPECT_EQ(printed.end, SimilarsRunEnd::finished);
        std::vector<int> paper_lines;
        const std::vector<std::string> printed_lines = result_lines(printer.paper, &paper_lines);
        EXPECT_EQ(printed_lines.size(), shown.size());
        for (std::size_t k = 0; k < std::min(printed_lines.size(), shown.size()); ++k) {
            ASSERT_EQ(printed_lines[k], shown[k]) << "line " << k;
        }
        for (std::size_t p = 0; p + 1 < paper_lines.size(); ++p) EXPECT_EQ(paper_lines[p], 70);
        EXPECT_EQ(printed.pages, static_cast<std::int32_t>(paper_lines.size()));
        finish_printing(offline.canvas);
    }
}

// Events of the listing tables that hold what an event may not (a month 13, a year beyond
// 16 bits, an epoch month 13 with the epoch stored, no month at all) are compared with
// nothing: the lines are those of the table without them, and the runs count each once,
// printed or over the screen pages it falls on. The event without a month is the current
// event's twin in every other field, the current event born in January: read as January,
// it would be found in conjunction with it.
TEST_F(SimilarsRun, StoredEventsHoldingWhatAnEventMayNotAreLeftOutAndCountedOnce) {
    tick(Panel::event, {box::sun, box::moon});
    tick(Panel::tables, {box::sun, box::moon, box::mercury});
    choices.epoch = similars_code::both;
    events[0][15] = "1";  // the month
    active = slot_of(events[0]);
    use_events(events);
    std::vector<int> page_lines;
    ListingEvents plain(offline.tables);
    TableComparedEvents plain_events(plain);
    const std::vector<std::string> without = screen_pages(plain_events, page_lines);
    ASSERT_GT(page_lines.size(), 2u);

    std::vector<GeneratedEvent> with_odd = events;
    const std::pair<int, const char*> odd[] = {{16, "13"}, {17, "99999"}, {39, "13"}, {16, nullptr}};
    for (std::size_t n = 0; n < std::size(odd); ++n) {
        GeneratedEvent e = events[odd[n].second ? n * 15 : 0];
        e[3] += "Odd" + std::to_string(n);  // the surname, sorted beside the event copied
        if (odd[n].second) e[static_cast<std::size_t>(odd[n].first - 1)] = odd[n].second;
        if (odd[n].first == 39) e[49] = "Y";
        with_odd.push_back(e);
    }
    use_events(with_odd);
    store_null(events[0][3] + "Odd3", 16);
    ListingEvents tables(offline.tables);
    TableComparedEvents compared(tables);
    std::int64_t counted = 0;
    resume = {};
    std::vector<std::string> shown;
    for (int page = 0; page < 100; ++page) {
        screen.clear();
        const SimilarsRunResult result = run(compared);
        counted += result.faulty_events;
        const auto lines = result_lines(screen);
        shown.insert(shown.end(), lines.begin(), lines.end());
        if (result.end == SimilarsRunEnd::finished) break;
    }
    EXPECT_EQ(shown, without);
    EXPECT_EQ(counted, 4);

    printer.paper.clear();
    resume = {};
    const SimilarsRunResult printed = run(compared, true);
    EXPECT_EQ(printed.faulty_events, 4);
    EXPECT_EQ(result_lines(printer.paper), without);
    finish_printing(offline.canvas);
}

TEST_F(SimilarsRun, APrintedListingThatFillsItsLastPageExactlyBeginsNoFurtherSheet) {
    tick(Panel::event, {box::sun, box::moon});
    tick(Panel::tables, {box::sun});
    SlotComparedEvents compared(slots(35));  // 70 lines
    const SimilarsRunResult printed = run(compared, true);
    finish_printing(offline.canvas);
    EXPECT_EQ(printed.end, SimilarsRunEnd::finished);
    EXPECT_EQ(printer.pages_emitted, 1);
}

TEST_F(SimilarsRun, ABlockCarriedOverToTheNextSheetNamesItsChartAgainAtTheTop) {
    // Similar charts: nine bodies in the same places give a block of nine rows to a
    // compared chart, named on its first row only, so a sheet of 70 rows ends inside
    // the eighth block.
    choices.comparison = similars_code::similar_charts;
    choices.similar = similars_code::same_same;
    choices.similar_orb_degs = "180";
    choices.similar_hits = "1";
    tick(Panel::event, {box::sun, box::moon, box::mercury, box::venus, box::mars, box::jupiter, box::saturn,
                        box::uranus, box::neptune});
    SlotComparedEvents compared(slots(20));
    const SimilarsRunResult printed = run(compared, true);
    finish_printing(offline.canvas);
    ASSERT_EQ(printed.end, SimilarsRunEnd::finished);
    std::vector<int> page_lines;
    const std::vector<std::string> lines = result_lines(printer.paper, &page_lines);
    ASSERT_EQ(lines.size(), 180u);
    ASSERT_EQ(page_lines.size(), 3u);
    auto name_of = [&](std::size_t line) { return event_name_text(slot_of(events[line / 9])).substr(0, 30) + "|"; };
    std::size_t first = 0;
    for (const int count : page_lines) {
        SCOPED_TRACE(::testing::Message() << "sheet beginning with line " << first);
        // The top row of every sheet begins with its chart's name, also inside a block.
        EXPECT_EQ(lines[first].rfind(name_of(first), 0), 0u) << lines[first];
        // The other rows of a block stay without it.
        EXPECT_NE(lines[first + 1].rfind(name_of(first + 1), 0), 0u) << lines[first + 1];
        first += static_cast<std::size_t>(count);
    }
}

TEST_F(SimilarsRun, EveryCaptionAndCellOfAPrintedPageIsAtThePagesSizeAndEndsBeforeTheNext) {
    struct Case {
        const char* name;
        std::function<void(SimilarsChoices&)> choose;
    };
    const Case cases[] = {
        {"positions",
         [](SimilarsChoices& c) {
             c.comparison = similars_code::similar_planets;
             c.planets = 2;
         }},
        {"charts",
         [](SimilarsChoices& c) {
             c.comparison = similars_code::similar_charts;
             c.similar = similars_code::all_orientation;
             c.similar_orb_degs = "9";
             c.similar_hits = "1";
         }},
        {"angles",
         [](SimilarsChoices& c) {
             c.comparison = similars_code::similar_angles;
             c.angles = 2;
             c.angles_orb_degs = "9";
             c.complementary = true;
         }},
        {"constellation",
         [](SimilarsChoices& c) {
             c.comparison = similars_code::same_constellation;
             c.same = 2;
             c.in_constellation = c.in_decan = c.in_house = true;
         }},
    };
    SlotComparedEvents compared(slots(40));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choices = SimilarsChoices{};
        choices.epoch = similars_code::both;
        c.choose(choices);
        for (Panel panel : {Panel::event, Panel::tables, Panel::event_2, Panel::tables_2})
            tick(panel, {box::sun, box::moon, box::mercury, box::venus, box::mars});
        printer.paper.clear();
        resume = {};
        ASSERT_EQ(run(compared, true).end, SimilarsRunEnd::finished);
        finish_printing(offline.canvas);
        const std::vector<RecordedCall> texts = printer.paper.of("text");
        float page_size = 0.0f;
        double captions_y = -1.0;
        std::vector<const RecordedCall*> line;
        int rows = 0;
        auto check_line = [&] {
            // The name (first on a row, fitted to its room) aside, every text keeps the
            // page's size and ends before the next text of its line begins.
            std::stable_sort(line.begin(), line.end(),
                             [](const RecordedCall* a, const RecordedCall* b) { return a->args[0] < b->args[0]; });
            for (std::size_t k = 0; k < line.size(); ++k) {
                const RecordedCall& t = *line[k];
                const bool name = k == 0 && t.args[1] != captions_y && t.font == FontKind::Text;
                if (!name) {
                    EXPECT_NEAR(t.font_size, page_size, 0.001f * page_size) << "\"" << t.text << "\"";
                }
                if (k + 1 < line.size()) {
                    const double per = t.font == FontKind::Text ? RecordingSurface::kTextWidth
                                                                : RecordingSurface::kSymbolWidth;
                    EXPECT_LT(t.args[0] + static_cast<double>(t.text.size()) * per * t.font_size * 20.0,
                              line[k + 1]->args[0])
                        << "\"" << t.text << "\" runs into \"" << line[k + 1]->text << "\"";
                }
            }
            if (!line.empty() && line.front()->args[1] != captions_y) ++rows;
            line.clear();
        };
        for (std::size_t k = 0; k < texts.size(); ++k) {
            const RecordedCall& t = texts[k];
            if (t.text.rfind("Page ", 0) == 0) {
                check_line();
                page_size = t.font_size;
                captions_y = -1.0;
                continue;
            }
            if (page_size == 0.0f || (captions_y < 0.0 && t.text != "Name")) continue;  // the title
            if (t.text == "Name") captions_y = t.args[1];
            if (!line.empty() && line.front()->args[1] != t.args[1]) check_line();
            line.push_back(&t);
        }
        check_line();
        EXPECT_GT(rows, 70) << "more than one sheet";
    }
}

TEST_F(SimilarsRun, CancelStopsAfterTheCurrentEventAndContinueGoesOnFromTheNext) {
    tick(Panel::event, {box::sun});
    tick(Panel::tables, {box::sun});
    SlotComparedEvents compared(slots(10));
    host.cancel_after = 3;
    const SimilarsRunResult result = run(compared);
    EXPECT_EQ(result.end, SimilarsRunEnd::cancelled);
    EXPECT_EQ(result_lines(screen).size(), 3u);
    EXPECT_EQ(resume.event, 4);
    host.cancel_after = -1;
    screen.clear();
    EXPECT_EQ(run(compared).end, SimilarsRunEnd::finished);
    const auto rest = result_lines(screen);
    ASSERT_EQ(rest.size(), 7u);
    EXPECT_EQ(rest.front().substr(0, rest.front().find('|')), event_name_text(slot_of(events[3])).substr(0, 30));
}

TEST_F(SimilarsRun, ANameLongerThanEightyCharactersIsCutToEighty) {
    tick(Panel::event, {box::sun});
    tick(Panel::tables, {box::sun});
    ChartSlotColumns named = slot_of(events[1]);
    named[1] = std::string(50, 'E');
    named[2] = named[3] = named[5] = " ";
    named[4] = std::string(20, 'S') + "\xC3\xA9" + std::string(30, 's');  // a two-byte character at 73
    SlotComparedEvents compared({named});
    RecordingSurface wide(SurfaceKind::Window, 400000, 11000);  // room for any name
    offline.display.surfaces.similars_display = &wide;
    ASSERT_EQ(run(compared).end, SimilarsRunEnd::finished);
    const auto lines = result_lines(wide);
    ASSERT_EQ(lines.size(), 1u);
    std::string drawn;
    for (const RecordedCall& c : wide.of("text"))
        if (c.text.rfind("EEEE", 0) == 0) drawn = c.text;
    EXPECT_EQ(drawn, std::string(50, 'E') + ", " + std::string(20, 'S') + "\xC3\xA9" + std::string(7, 's'));
}

TEST_F(SimilarsRun, ACancelledPrintDialogDrawsNothing) {
    tick(Panel::event, {box::sun});
    tick(Panel::tables, {box::sun});
    SlotComparedEvents compared(slots(3));
    printer.cancel_dialog = true;
    EXPECT_EQ(run(compared, true).end, SimilarsRunEnd::print_cancelled);
    EXPECT_TRUE(printer.paper.of("text").empty());
}

TEST_F(SimilarsRun, ALongEventNameInTheTitleEndsBeforeThePageNumberOnScreenAndPaper) {
    tick(Panel::event, {box::sun});
    tick(Panel::tables, {box::sun});
    SlotComparedEvents compared(slots(3));
    for (const bool long_name : {false, true}) {
        active = slot_of(events[0]);
        if (long_name) {
            active[3] = "Professor Dr";
            active[4] = "Andersen-Aberg-Jimenez-Hill Rossi-Weber Dupont de la Fontaine-Andersen";
            active[5] = "Mathilde Katarzyna Josephine";
        }
        for (const bool paper : {false, true}) {
            SCOPED_TRACE(std::string(long_name ? "long" : "short") + (paper ? " on paper" : " on the screen"));
            RecordingSurface& surface = paper ? printer.paper : screen;
            surface.clear();
            resume = {};
            ASSERT_NE(run(compared, paper).end, SimilarsRunEnd::refused);
            const std::vector<RecordedCall> texts = surface.of("text");
            const auto page = std::find_if(texts.begin(), texts.end(),
                                           [](const RecordedCall& c) { return c.text.rfind("Page ", 0) == 0; });
            ASSERT_NE(page, texts.end());
            ASSERT_NE(page, texts.begin());
            const RecordedCall& title = *(page - 1);
            EXPECT_EQ(title.args[1], page->args[1]) << "the title's line";
            const double title_end = title.args[0] + static_cast<double>(title.text.size()) *
                                                         RecordingSurface::kTextWidth * title.font_size * 20.0;
            EXPECT_LT(title_end, page->args[0]);
            // A title that fits keeps the page's size; a long one is drawn smaller.
            EXPECT_EQ(title.font_size < page->font_size, long_name);
            EXPECT_NE(title.text.find(long_name ? "Professor Dr" : ""), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace velmorak::testing
