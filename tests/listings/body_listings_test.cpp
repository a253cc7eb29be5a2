// The planetary and the elements listings run over a table of generated events: the
// values equal a whole chart's, one row per event and epoch, the angles' version
// marks, the headings of each body and pair in order, the kept rows, Cancel, and an
// aspect set without aspects.

#include "listings_fixture.h"

#include "common/slot_columns.h"
#include "core/chart_points.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "data/aspect_set.h"
#include "data/chart_slots.h"
#include "listings/body_listings.h"
#include "listings/body_positions.h"
#include "listings/event_columns.h"

namespace velmorak::testing {
namespace {

// Runs whole planetary and elements listings over generated events and checks the kept rows, the
// counters and the texts on the page. A display_ call ticks boxes and starts a new screen session;
// each run_ call then draws a page at most, and calling it again acts as Continue, to the next
// page, body or pair. Rows and counters stay in the listing object between runs, but the screen is
// cleared, so title() and page_number() describe the latest run. Single values are also compared
// with a fully calculated chart.
int planetary_number(std::string_view box) {
    const auto bodies = planetary_bodies();
    for (std::size_t k = 0; k < bodies.size(); ++k)
        if (bodies[k].box == box) return static_cast<int>(k) + 1;
    return 0;
}

// The bodies of the elements listing are a list of their own with their own numbering, so a number
// from planetary_number() does not fit here.
int aspecting_number(std::string_view box) {
    const auto bodies = aspecting_bodies();
    for (std::size_t k = 0; k < bodies.size(); ++k)
        if (bodies[k].box == box) return static_cast<int>(k) + 1;
    return 0;
}

// Numbers count from 1 and 0 means that there is no such box. The display_ methods use the number
// minus 1 as an index, so the names given to them must be in the table.
int element_number(std::string_view box) {
    const auto elements = listed_elements();
    for (std::size_t k = 0; k < elements.size(); ++k)
        if (elements[k].box == box) return static_cast<int>(k) + 1;
    return 0;
}

struct BodyListingRun : ListingFixture {
    std::vector<GeneratedEvent> events;
    // Each event with an epoch adds a second chart, so a listing that leaves nothing out has as
    // many rows as events and epochs together.
    int epochs = 0;
    PlanetaryListing planetary;
    ElementsListing elements;
    // Carries the choice between separations and aspects into the elements runs. As constructed it
    // keeps every chart.
    AspectPairChoices kind;

    void SetUp() override {
        ListingFixture::SetUp();
        // A skip in the base class only leaves the base method, so it has to be asked for here
        // before any events are used.
        if (IsSkipped()) return;
        use(generated_events(30, 5));
    }

    // Replaces the event table and counts the epochs afresh from field 49, so the expected row
    // counts stay in step with the events.
    void use(std::vector<GeneratedEvent> list) {
        events = std::move(list);
        epochs = 0;
        for (const GeneratedEvent& e : events) epochs += e[49] == "Y";
        use_events(events);
    }

    // Starts a listing from its first ticked body: old ticks are cleared, the counters go back to
    // the start and the session number goes up. Calling the run again without this is what makes
    // it a Continue.
    void display_planetary(std::initializer_list<std::string_view> boxes) {
        planetary.choices.clear_ticks();
        for (std::string_view box : boxes) planetary.choices.bodies[static_cast<std::size_t>(planetary_number(box) - 1)] = true;
        planetary.counters.start_screen();
        ++planetary.session;
        offline.display.print_to_printer = false;
        offline.display.chart_key = "planetary listing";
    }

    // Every ticked body is listed with every ticked element, so three bodies and two elements give
    // six pairs.
    void display_elements(std::initializer_list<std::string_view> bodies, std::initializer_list<std::string_view> list) {
        elements.choices.clear_ticks();
        for (std::string_view box : bodies) elements.choices.bodies[static_cast<std::size_t>(aspecting_number(box) - 1)] = true;
        for (std::string_view box : list) elements.choices.elements[static_cast<std::size_t>(element_number(box) - 1)] = true;
        elements.counters.start_screen();
        ++elements.session;
        offline.display.print_to_printer = false;
        offline.display.chart_key = "elements listing";
    }

    ListingRunEnd run_planetary() {
        // Clearing first means that an empty screen afterwards proves that the run drew nothing.
        screen.clear();
        set_display_area(offline.canvas);
        AspectListingContext context = offline.context(host);
        return list_planetary(planetary, context);
    }

    ListingRunEnd run_elements() {
        screen.clear();
        set_display_area(offline.canvas);
        AspectListingContext context = offline.context(host);
        return list_elements(elements, kind, context);
    }

    // The page's title line: its texts before "Page ".
    std::string title() const {
        // A heading may be drawn in several pieces, so the texts are joined up to the page number.
        std::string out;
        for (const std::string& t : texts(screen)) {
            if (t.rfind("Page ", 0) == 0) break;
            out += t;
        }
        return out;
    }
    std::string page_number() const {
        for (const std::string& t : texts(screen))
            if (t.rfind("Page ", 0) == 0) return t;
        return "";
    }
};

TEST_F(BodyListingRun, EachBodyListsEveryEventAndEpochByLongitudeAndTheAnglesLeaveMarkedEventsOut) {
    // Three events marked as doubtful, one of them with an epoch.
    int marked = 0;
    for (GeneratedEvent& e : events) {
        if (marked == 3) break;
        // The first mark waits for an event with an epoch, so that both charts of a marked event
        // are covered.
        if (marked == 0 && e[49] != "Y") continue;
        e[1] = "?";
        ++marked;
    }
    // A marked event with an epoch counts twice, because the epoch's chart carries the mark as
    // well.
    int marked_charts = 0;
    for (const GeneratedEvent& e : events)
        if (is_version_mark(e[1])) marked_charts += e[49] == "Y" ? 2 : 1;
    // The marks were set in the fixture's list only; the table has to be filled again to contain
    // them.
    use(events);
    ASSERT_GT(epochs, 0);
    // With fewer than 39 rows a body fits on one page, so each run below brings the next body.
    ASSERT_LT(30 + epochs, 39);
    display_planetary({"ascendant", "geo_mercury", "hel_mars", "lem_venus"});

    struct Expect {
        const char* title;
        int rows;
        // Concerns the motion column, not the version marks. The ascendant and heliocentric bodies
        // do not turn retrograde, so their column must stay blank.
        bool marks_allowed;
    };
    const Expect bodies[] = {
        {"Sorted Planetary listing for the ASCENDANT", 30 + epochs - marked_charts, false},
        {"Sorted Planetary listing for MERCURY - GEOCENTRIC", 30 + epochs, true},
        {"Sorted Planetary listing for MARS - HELIOCENTRIC", 30 + epochs, false},
        {"Sorted Planetary listing for VENUS - LEMNICENTRIC", 30 + epochs, true},
    };
    for (const Expect& body : bodies) {
        SCOPED_TRACE(body.title);
        EXPECT_EQ(run_planetary(), ListingRunEnd::Finished);
        EXPECT_EQ(title(), body.title);
        const ListingRows& rows = planetary.rows;
        ASSERT_EQ(rows.row_count(), body.rows);
        EXPECT_EQ(rows.left_out, 0);
        int epoch_rows = 0, marked_rows = 0;
        for (std::size_t i = 0; i < rows.rows.size(); ++i) {
            const ListingRow& r = rows.rows[i];
            if (i > 0) {
                EXPECT_LE(rows.rows[i - 1].sort_key, r.sort_key);
            }
            // The planetary listing sorts on degrees, whereas the ungrouped elements listing sorts
            // on radians.
            EXPECT_GE(r.sort_key, 0.0);
            EXPECT_LT(r.sort_key, 360.0);
            // The listing zodiac is the tropical one.
            EXPECT_EQ(r.zodiac_position, r.tropical_position);
            if (!body.marks_allowed) {
                EXPECT_EQ(r.motion, ' ');
            }
            epoch_rows += r.event.rfind("Epoch", 0) == 0;
            // Looks at the character before the closing bracket, so an event text ending in (?)
            // counts. The length check comes first and keeps the index in range for short texts.
            marked_rows += r.event.size() > 4 && r.event.ends_with(")") &&
                           is_version_mark(r.event.substr(r.event.size() - 2, 1));
        }
        // A full row count tells the other bodies from the ascendant. The ascendant lacks one
        // epoch row, that of the marked event with an epoch.
        EXPECT_EQ(epoch_rows, body.rows == 30 + epochs ? epochs : epochs - 1);
        EXPECT_EQ(marked_rows, body.rows == 30 + epochs ? marked_charts : 0);
    }
    // The page shows the rows; Continue after the last body draws nothing.
    EXPECT_EQ(run_planetary(), ListingRunEnd::Finished);
    EXPECT_TRUE(texts(screen).empty());
    // Each show is matched by a hide, also after the run that had nothing left to list.
    EXPECT_EQ(host.shown, host.hidden);
}

TEST_F(BodyListingRun, TheValuesOfEveryBodyAndElementEqualTheWholeChartsAndMissingBodiesLeaveTheChartOut) {
    CurrentOptionSet& options = offline.current;
    options.moon_node = 1;
    options.moon_peri = 2;
    options.chiron = 1;
    options.asteroids = 1;
    // An extra body shifts the ones after it in the position lists, so the comparison has to look
    // up each index and cannot use fixed ones.
    options.quaoar = 1;  // appended before Chiron in the whole chart
    CalculationState whole;
    set_start_glyphs(whole.position_lists);
    whole.calculation_switches = {-1, -1, -1, 0, 0, -1, 1};
    std::vector<ChartSlotColumns> charts;
    for (const GeneratedEvent& e : events) {
        charts.push_back(slot_of(e));
        // The epoch is added only while there is room, which keeps the list at 12 charts at most.
        if (e[49] == "Y" && charts.size() < 12) {
            ChartSlotColumns epoch;
            make_epoch_columns(charts.back(), epoch);
            charts.push_back(epoch);
        }
        if (charts.size() >= 12) break;
    }
    const ChartInputs inputs = chart_inputs(*offline.calculation_context);
    int compared = 0;
    auto compare = [&](const ListingSide& body, std::optional<ElementSide> element) {
        // One calculator serves all charts of a body, so a value left over from the chart before
        // would show up as a difference.
        BodyCalculator calculator(inputs, body, element);
        ChartInputs all = inputs;
        all.world_view = body.view;
        for (const ChartSlotColumns& slot : charts) {
            SCOPED_TRACE(body.view + " " + std::to_string(static_cast<unsigned char>(body.glyph[0])) + " " + slot[17]);
            calculate_chart(whole, slot, -1, all);
            BodyValues v;
            ASSERT_TRUE(calculator.calculate(offline.calculation, slot, v));
            const auto& p = whole.position_lists;
            if (is_angle_glyph(body.glyph)) {
                // The angles are not in the position lists and are compared with the houses.
                // Equality is exact here and below: the short calculation must give the very same
                // numbers as the whole chart.
                EXPECT_EQ(v.longitude, body.glyph == glyph_text(glyph_ascendant) ? whole.houses.ascendant
                                                                                 : whole.houses.midheaven);
            } else {
                std::int16_t i = 0;
                find_body_index(whole, body.view, body.glyph, i);
                // The lists count from 1, so an index still at 0 means that the body was not
                // found.
                ASSERT_GT(i, 0);
                const auto k = static_cast<std::size_t>(i);
                const bool helio = body.view == "Heliocentric", lemni = body.view == "Lemnicentric";
                EXPECT_EQ(v.longitude, helio ? p.helio_longitudes[k] : lemni ? p.lemni_longitudes[k] : p.geo_longitudes[k]);
                const std::string mark = helio ? "" : lemni ? p.lemni_retrograde[k] : p.geo_retrograde[k];
                EXPECT_EQ(v.retrograde, mark == "R" ? 'R' : ' ');
            }
            EXPECT_EQ(v.zodiac_offset, whole.zodiac_offset);
            if (element) {
                std::int16_t i = 0;
                // Nodes and perihelia are stored beside the heliocentric bodies, so the planet is
                // looked up there whatever view the other side has.
                find_body_index(whole, "Heliocentric", element->planet_glyph, i);
                ASSERT_GT(i, 0);
                const auto k = static_cast<std::size_t>(i);
                EXPECT_EQ(v.element, element->node ? p.helio_nodes[k] : p.helio_perihelia[k]);
            }
            ++compared;
        }
    };
    for (const ListedBody& b : planetary_bodies()) compare({std::string(b.view), b.glyph}, std::nullopt);
    const ListingSide sun{"Geocentric", glyph_text(glyph_bodies[0])};
    for (const ListedElement& e : listed_elements()) compare(sun, ElementSide{e.planet_glyph, e.node});
    // The loop above uses the Sun for every element; this adds a different body on the first side.
    compare({"Geocentric", glyph_text(glyph_bodies[4])}, ElementSide{glyph_text(glyph_bodies[10]), false});
    // A failed ASSERT inside the lambda ends only that one comparison loop. The total makes sure
    // that over 70 bodies and elements were really compared on 12 charts.
    EXPECT_GT(compared, 70 * 12);

    // A body or element the chart does not hold leaves the chart out.
    ChartInputs off = inputs;
    off.chiron = 0;
    BodyValues v;
    EXPECT_FALSE(BodyCalculator(off, {"Heliocentric", glyph_text(glyph_chiron)}).calculate(offline.calculation, charts[0], v));
    EXPECT_FALSE(BodyCalculator(off, sun, ElementSide{glyph_text(glyph_chiron), true}).calculate(offline.calculation, charts[0], v));
    // Leaving a chart out is an ordinary result and gives no message.
    EXPECT_TRUE(messages.empty());
}

TEST_F(BodyListingRun, ThePairsComeInOrderEachUnderItsViewAndLabelsAndAnAspectListingKeepsOnlyAspects) {
    display_elements({"sun", "moon_node", "earth"}, {"node_mars", "node_jupiter"});
    const std::string sun = glyph_text(glyph_bodies[0]), node = glyph_text(glyph_moon_nodes[0]),
                      moon = glyph_text(glyph_bodies[1]), earth = glyph_text(glyph_bodies[10]),
                      mars = node + glyph_text(glyph_bodies[4]), jupiter = node + glyph_text(glyph_bodies[5]);
    // The bodies form the outer order and the elements the inner one. The Earth's pairs come under
    // the heliocentric view, the other two bodies' under the geocentric one.
    const std::vector<std::string> expected = {
        "Geocentric Sorted Aspects listing for " + sun + " and " + mars,
        "Geocentric Sorted Aspects listing for " + sun + " and " + jupiter,
        "Geocentric Sorted Aspects listing for " + node + moon + " and " + mars,
        "Geocentric Sorted Aspects listing for " + node + moon + " and " + jupiter,
        "Heliocentric Sorted Aspects listing for " + earth + " and " + mars,
        "Heliocentric Sorted Aspects listing for " + earth + " and " + jupiter,
    };
    for (const std::string& heading : expected) {
        EXPECT_EQ(run_elements(), ListingRunEnd::Finished);
        EXPECT_EQ(title(), heading);
        // Page numbers start again for each pair.
        EXPECT_EQ(page_number(), "Page 1");
        EXPECT_EQ(elements.rows.row_count(), 30 + epochs);
    }
    run_elements();
    EXPECT_TRUE(texts(screen).empty());

    // With "Aspect listing" chosen only the charts within orb of an aspect stay.
    kind.kind = AspectListingKind::Aspects;
    display_elements({"earth"}, {"per_earth"});
    // The Earth against its own perihelion: a year's turn, so some charts near each aspect.
    run_elements();
    const ListingRows& rows = elements.rows;
    EXPECT_LT(rows.row_count(), 30 + epochs);
    for (const ListingRow& r : rows.rows) {
        SCOPED_TRACE(r.separation);
        // The key is in radians, but the angles and orbs of the set are in degrees.
        const double degrees = r.sort_key * 180.0 / kPi;
        bool near = false;
        for (int k = 1; k <= offline.aspect_set.aspect_count; ++k) {
            const double angle = offline.aspect_set.aspect_angles[static_cast<std::size_t>(k)];
            // Neither side is the Sun or the Moon, so the orbs for the planets apply.
            const double orb = offline.aspect_set.orbs_planets[static_cast<std::size_t>(k)];
            // The second comparison covers the far side of an aspect: for a square, 272 - 360 + 90
            // = 2. The small allowance absorbs rounding.
            near |= std::fabs(degrees - angle) <= orb + 1e-4 || std::fabs(degrees - 360.0 + angle) <= orb + 1e-4;
        }
        EXPECT_TRUE(near);
    }
}

TEST_F(BodyListingRun, KeptRowsServeOnlyTheirBodyAndChangedTicksCollectAfresh) {
    // Sixty events need more than one page, which leaves kept rows for Continue to use.
    use(generated_events(60, 9));
    display_planetary({"geo_sun"});
    run_planetary();
    ASSERT_EQ(planetary.counters.current_row, 39);
    const std::int64_t collected = host.done;
    const std::string first_page_last = planetary.rows.rows[38].event;

    // Continue pages through the kept rows.
    run_planetary();
    // An unchanged count shows that the second page came from the kept rows and no event was read
    // again.
    EXPECT_EQ(host.done, collected);
    EXPECT_EQ(page_number(), "Page 2");

    // The Sun unticked and the Moon ticked before Continue: the Moon is collected and
    // shown from its first row.
    display_planetary({"geo_sun"});
    run_planetary();
    planetary.choices.bodies[static_cast<std::size_t>(planetary_number("geo_sun") - 1)] = false;
    planetary.choices.bodies[static_cast<std::size_t>(planetary_number("geo_moon") - 1)] = true;
    // Set back so that the count covers the Moon alone. It then reaches 60, one for each event and
    // none extra for epochs.
    host.done = 0;
    run_planetary();
    EXPECT_EQ(host.done, 60);
    EXPECT_EQ(planetary.rows.unit.pair, planetary_number("geo_moon"));
    EXPECT_EQ(title(), "Sorted Planetary listing for MOON");
    // The same value as after the Sun's first page. Had the row counter carried on from there, the
    // Moon's first rows would have been passed over.
    EXPECT_EQ(planetary.counters.current_row, 39);
    (void)first_page_last;
}

TEST_F(BodyListingRun, CancelStopsTheCollectionAndTheNextRunStartsTheBodyAgain) {
    display_planetary({"geo_venus"});
    // Cancel arrives partway through the 30 events, when some rows have already been collected.
    host.cancel_after = 7;
    EXPECT_EQ(run_planetary(), ListingRunEnd::Cancelled);
    EXPECT_EQ(host.shown, host.hidden);
    // The partial rows are dropped, so that a later run cannot take them for the complete list.
    EXPECT_EQ(planetary.rows.row_count(), 0);
    // The counters stay on this body and its first row, which is why the next run can start it
    // again without a new display_ call.
    EXPECT_EQ(planetary.counters.pair_count, planetary_number("geo_venus"));
    EXPECT_EQ(planetary.counters.current_row, 1);
    host.cancel_after = -1;
    EXPECT_EQ(run_planetary(), ListingRunEnd::Finished);
    EXPECT_EQ(planetary.rows.row_count(), 30 + epochs);
}

TEST_F(BodyListingRun, WithoutAspectsInTheSetTheElementsListingListsNothing) {
    // The kind is left at separations here, so the message does not depend on an aspect listing
    // being chosen.
    read_aspect_set(offline.aspect_set, messages, "None");
    display_elements({"sun"}, {"node_mars"});
    EXPECT_EQ(run_elements(), ListingRunEnd::Finished);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().text, "No aspect set selected");
    EXPECT_TRUE(texts(screen).empty());
    // The aspect set is checked before collecting starts, so no event is processed.
    EXPECT_EQ(host.done, 0);
}

}  // namespace
}  // namespace velmorak::testing
