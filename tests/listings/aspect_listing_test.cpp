// The aspect listing run over a table of generated events: one row per chart in a
// separation listing, the epochs' rows, the angles' version marks, stored events that
// hold what an event may not, the rows kept between screen pages only for the pair and
// choices they were made for, Cancel, and an aspect set without aspects.

#include "listings_fixture.h"

#include "common/slot_columns.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "data/aspect_set.h"
#include "data/chart_slots.h"
#include "listings/event_columns.h"

namespace velmorak::testing {
namespace {

struct AspectListingRun : ListingFixture {
    std::vector<GeneratedEvent> events;
    int epochs = 0;

    void SetUp() override {
        ListingFixture::SetUp();
        if (IsSkipped()) return;
        events = generated_events(60, 9);
        for (const GeneratedEvent& e : events) epochs += e[49] == "Y";
        use_events(events);
        display_pair(2, 3);  // the Sun (column 1) and the Moon (column 2): pair 36
    }

    // DISPLAY with one geocentric pair ticked, as a new session.
    void display_pair(std::size_t first, std::size_t second,
                      AspectListingKind kind = AspectListingKind::Separations) {
        AspectPairChoices& c = offline.listing.choices;
        c.clear_ticks();
        c.geo_1[first] = true;
        c.geo_2[second] = true;
        c.kind = kind;
        offline.listing.counters.start_screen();
        ++offline.listing.session;
        offline.display.print_to_printer = false;
    }

    std::vector<std::string> drawn_events() const {
        std::vector<std::string> out;
        bool after_headings = false;
        for (const RecordedCall& c : screen.of("text")) {
            if (c.text == "SEPARATION") {
                after_headings = true;
                continue;
            }
            if (after_headings && c.args[0] < 1000) out.push_back(c.text);  // the first column
        }
        return out;
    }
};

TEST_F(AspectListingRun, ASeparationListingHasOneRowForEveryEventAndEpochInOrderOfSeparation) {
    ASSERT_GT(epochs, 0);
    EXPECT_EQ(run(), ListingRunEnd::Finished);
    const ListingRows& rows = offline.listing.rows;
    ASSERT_EQ(rows.row_count(), 60 + epochs);
    EXPECT_EQ(rows.left_out, 0);
    for (std::size_t i = 1; i < rows.rows.size(); ++i) EXPECT_LE(rows.rows[i - 1].sort_key, rows.rows[i].sort_key);
    for (const ListingRow& r : rows.rows) {
        EXPECT_GE(r.sort_key, 0.0);
        EXPECT_LT(r.sort_key, kTwoPi);
    }
    // The progress went over every event once, and the display was removed again.
    EXPECT_EQ(host.done, 60);
    EXPECT_EQ(host.total, 60);
    EXPECT_EQ(host.shown, host.hidden);
    EXPECT_GE(host.yields, 60);

    // Each epoch's row: the event text "Epoch", the person's name, the epoch's date.
    DateClockTextOptions dates;
    dates.option_date_format = offline.program_options.option_date_format();
    for (const GeneratedEvent& e : events) {
        if (e[49] != "Y") continue;
        ListingRow expected;
        ChartSlotColumns epoch;
        make_epoch_columns(slot_of(e), epoch);
        fill_event_columns(epoch, dates, expected);
        const auto found = std::find_if(rows.rows.begin(), rows.rows.end(), [&](const ListingRow& r) {
            return r.event == expected.event && r.name == expected.name && r.date == expected.date;
        });
        EXPECT_NE(found, rows.rows.end()) << expected.name;
        EXPECT_EQ(expected.event.substr(0, 5), "Epoch");
    }
    // The first page shows the first forty rows.
    const std::vector<std::string> shown = drawn_events();
    ASSERT_EQ(shown.size(), 40u);
    EXPECT_EQ(shown.front(), rows.rows.front().event);
    EXPECT_EQ(offline.listing.counters.current_row, 40);
}

TEST_F(AspectListingRun, TheAnglesLeaveOutEventsWithAVersionMarkAndTheirEpochs) {
    // Mark three more events, one of them with an epoch.
    int marked = 0;
    for (GeneratedEvent& e : events) {
        if (marked == 3) break;
        if (e[1] != " " || (marked == 0 && e[49] != "Y")) continue;
        e[1] = "?";
        ++marked;
    }
    int marked_charts = 0;
    for (const GeneratedEvent& e : events)
        if (is_version_mark(e[1])) marked_charts += e[49] == "Y" ? 2 : 1;
    ASSERT_GE(marked_charts, 4);
    use_events(events);
    display_pair(0, 2);  // the Ascendant and the Sun
    EXPECT_EQ(run(), ListingRunEnd::Finished);
    EXPECT_EQ(offline.listing.rows.row_count(), 60 + epochs - marked_charts);
    EXPECT_EQ(offline.listing.rows.left_out, 0);
    // Other pairs list those events, marked.
    display_pair(2, 3);
    run();
    EXPECT_EQ(offline.listing.rows.row_count(), 60 + epochs);
    const auto marked_row = std::find_if(offline.listing.rows.rows.begin(), offline.listing.rows.rows.end(),
                                         [](const ListingRow& r) { return r.event.ends_with(" (?)"); });
    EXPECT_NE(marked_row, offline.listing.rows.rows.end());
}

// Events another program left holding what an event may not (a month 13, a year beyond
// 16 bits, an epoch month 13 with the epoch stored, no month at all, no latitude) are left
// out, epochs and all, and the page says how many; the others are listed as before and the
// progress goes over all. A field without a value is no January and no equator.
TEST_F(AspectListingRun, StoredEventsHoldingWhatAnEventMayNotAreLeftOutAndCounted) {
    const std::pair<int, const char*> odd[] = {{16, "13"}, {17, "99999"}, {39, "13"}, {16, nullptr}, {7, nullptr}};
    for (std::size_t n = 0; n < std::size(odd); ++n) {
        GeneratedEvent e = events[n];
        e[3] = "Odd" + std::to_string(n);  // the surname
        if (odd[n].second) e[static_cast<std::size_t>(odd[n].first - 1)] = odd[n].second;
        if (odd[n].first == 39) e[49] = "Y";
        events.push_back(e);
    }
    use_events(events);
    for (std::size_t n = 0; n < std::size(odd); ++n)
        if (!odd[n].second) store_null("Odd" + std::to_string(n), odd[n].first);
    screen.clear();
    EXPECT_EQ(run(), ListingRunEnd::Finished);
    const ListingRows& rows = offline.listing.rows;
    EXPECT_EQ(rows.row_count(), 60 + epochs);
    EXPECT_EQ(rows.left_out, 5);
    for (const ListingRow& r : rows.rows) EXPECT_EQ(r.name.find("Odd"), std::string::npos) << r.name;
    EXPECT_EQ(host.done, 65);
    EXPECT_EQ(host.total, 65);
    const std::vector<std::string> drawn = texts(screen);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(),
                        "5 charts left out: a side the chart does not hold, or an event that cannot be calculated"),
              drawn.end());
}

TEST_F(AspectListingRun, KeptRowsServeOnlyThePairAndChoicesTheyWereCollectedFor) {
    run();  // pair 36, the Sun and the Moon: rows 1-40
    ASSERT_EQ(offline.listing.counters.current_row, 40);
    const std::int64_t collected = host.done;

    // Continue goes on with the kept rows: no collection.
    screen.clear();
    run();
    EXPECT_EQ(host.done, collected);
    EXPECT_EQ(drawn_events().front(), offline.listing.rows.rows[40].event);

    // The Moon unticked and Mercury ticked before Continue: pair 37 is collected
    // afresh and shown from its first row.
    display_pair(2, 3);
    run();
    AspectPairChoices& c = offline.listing.choices;
    c.geo_2[3] = false;
    c.geo_2[4] = true;
    host.done = 0;
    screen.clear();
    run();
    EXPECT_EQ(host.done, 60);
    const ListingRows& rows = offline.listing.rows;
    EXPECT_EQ(rows.unit.pair, 37);
    EXPECT_EQ(drawn_events().front(), rows.rows.front().event);
    EXPECT_EQ(offline.listing.counters.current_row, 40);

    // The kind changed between pages: the same pair is collected again.
    c.kind = AspectListingKind::Aspects;
    host.done = 0;
    run();
    EXPECT_EQ(host.done, 60);
    EXPECT_NE(rows.unit.settings.find("aspects"), std::string::npos);

    // Restart within the listing uses the kept rows; a new DISPLAY collects again.
    ListingCounters& counters = offline.listing.counters;
    counters.pair_count = counters.line = counters.current_row = 1;
    host.done = 0;
    run();
    EXPECT_EQ(host.done, 0);
    display_pair(2, 4, AspectListingKind::Aspects);
    run();
    EXPECT_EQ(host.done, 60);
}

TEST_F(AspectListingRun, CancelStopsTheCollectionAndTheNextRunStartsThePairAgain) {
    host.cancel_after = 10;
    EXPECT_EQ(run(), ListingRunEnd::Cancelled);
    EXPECT_EQ(host.done, 10);
    EXPECT_EQ(host.shown, host.hidden);
    EXPECT_EQ(offline.listing.rows.row_count(), 0);
    EXPECT_EQ(offline.listing.counters.pair_count, 36);
    EXPECT_EQ(offline.listing.counters.current_row, 1);

    host.cancel_after = -1;
    EXPECT_EQ(run(), ListingRunEnd::Finished);
    EXPECT_EQ(offline.listing.rows.row_count(), 60 + epochs);
    EXPECT_EQ(offline.listing.counters.current_row, 40);
}

TEST_F(AspectListingRun, WithoutAspectsInTheSetNothingIsListed) {
    read_aspect_set(offline.aspect_set, messages, "None");
    screen.clear();
    EXPECT_EQ(run(), ListingRunEnd::Finished);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().text, "No aspect set selected");
    EXPECT_TRUE(screen.of("text").empty());
    EXPECT_EQ(host.done, 0);
}

}  // namespace
}  // namespace velmorak::testing
