// The run loop over a real year of transits: pages of five rows, pausing and
// continuing, cancelling, restarting, printing, and every way a run ends.

#include "run_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace velmorak {
namespace {

using testing::RunFixture;

// Sun to Saturn against each other and the event chart through 2001: aspects of the
// Standard set, sign ingresses, stations and eclipses. (The Moon needs a shorter step.)
void transits_of_2001(RunFixture& f) {
    // Only the choices and the period are set here; the output format and time zone come from
    // open(), so this must run after it. A test that resets the parameters has to set both format
    // and period again.
    BiographyParameters& p = f.run.parameters;
    p.t_sun = p.t_mercury = p.t_venus = p.t_jupiter = p.t_saturn = 1;
    p.t_mars = 1.0;
    p.c_sun = p.c_mercury = p.c_venus = p.c_mars = p.c_jupiter = p.c_saturn = 1;
    p.transit_transit = p.transit_event = 1;
    p.aspects = p.signs = p.retro = p.eclipses = 1;
    f.period("1", "1", "2001", "31", "12", "2001");
}

using RowKey = std::tuple<std::string, double, std::string, std::string, std::string>;

// Two runs are compared by these five fields, with the time as an exact double, so a row found
// even a fraction of a second off counts as different. Page numbers and page splits play no part.
std::vector<RowKey> keys(const std::vector<PhenomenonRecord>& rows) {
    std::vector<RowKey> out;
    for (const auto& r : rows) out.emplace_back(r.code, r.time, r.name_1, r.name_2, r.qualifier);
    return out;
}

// State 0 starts a run and state 3 continues a paused one. The writer reports a page full at its
// fifth row, and as it is not printing, the run pauses there and hands control back.
TEST(BiographyRunLoop, AFullScreenPagePausesAndContinueWritesTheRestInDateOrder) {
    RunFixture f;
    VELMORAK_OPEN_RUN(f);
    transits_of_2001(f);
    TransitLikeKind kind(2.0f);
    f.call(0, kind);
    ASSERT_EQ(f.writer.pages.size(), 1u);
    EXPECT_EQ(f.writer.pages[0].rows.size(), 5u);
    EXPECT_EQ(f.run.status, RunStatus::paused);
    EXPECT_TRUE(f.host.continue_enabled);
    EXPECT_FALSE(f.host.progress_visible);
    EXPECT_FALSE(f.host.running);

    // The limit of 1000 calls keeps a run that never finishes from hanging the test; the status
    // check after the loop then fails instead. Each call must also consume its request, leaving
    // the state at -1.
    for (int calls = 0; f.run.status == RunStatus::paused && calls < 1000; ++calls) {
        f.call(3, kind);
        EXPECT_EQ(f.run.biography_state, -1);
    }
    ASSERT_EQ(f.run.status, RunStatus::finished);
    EXPECT_FALSE(f.host.continue_enabled);
    const auto& pages = f.writer.pages;
    ASSERT_GT(pages.size(), 20u);
    // This starts below any date, so the first row passes, and it is carried from page to page, so
    // the order is also checked across page boundaries.
    double last = -1e300;
    for (std::size_t n = 0; n < pages.size(); ++n) {
        EXPECT_EQ(pages[n].number, static_cast<std::int16_t>(n + 1));
        // The first page is headed from slot 1, where the event is, and each later page from slot
        // 5.
        EXPECT_EQ(pages[n].heading_slot, n == 0 ? 1 : 5);
        EXPECT_EQ(pages[n].first, n == 0);
        // The last page is exempt because the rows may run out before it fills.
        if (n + 1 < pages.size()) {
            EXPECT_EQ(pages[n].rows.size(), 5u) << "page " << n + 1;
        }
        for (const auto& row : pages[n].rows) {
            EXPECT_GE(row.lifetime_time, last) << "page " << n + 1 << " " << row.code;
            last = row.lifetime_time;
            EXPECT_GE(row.lifetime_time, f.run.lifetime_start);
            EXPECT_LE(row.lifetime_time, f.run.lifetime_end);
        }
    }
    // Every kind of phenomenon asked for turns up in a year, each moment once.
    std::set<std::string> codes;
    const auto rows = f.writer.all_rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        codes.insert(rows[i].code);
        // Rows come in date order, so the search can stop at the first row 0.01 day (14.4 minutes)
        // or more later. Different phenomena may share a moment; only a match in all six fields is
        // a repeat.
        for (std::size_t j = i + 1; j < rows.size() && rows[j].time - rows[i].time < 0.01; ++j) {
            const bool same = rows[i].code == rows[j].code && rows[i].name_1 == rows[j].name_1 &&
                              rows[i].name_2 == rows[j].name_2 && rows[i].aspect_code == rows[j].aspect_code &&
                              rows[i].qualifier == rows[j].qualifier && rows[i].to == rows[j].to;
            EXPECT_FALSE(same) << "listed twice: " << rows[i].code << " at " << rows[i].time;
        }
    }
    // Comparing whole sets fails on a code that is missing as well as on one that was not
    // expected.
    EXPECT_EQ(codes, (std::set<std::string>{"A", "B", "IS", "R", "M", "S"}));

    // Printed, the same run is one document: a page break wherever a page filled.
    RunFixture printed;
    // The first fixture has already found the test data, so failing to open here is a real
    // failure. Each fixture copies the options into a folder named after its own address, so both
    // can be open at once.
    ASSERT_TRUE(printed.open());
    transits_of_2001(printed);
    printed.writer.print = true;
    printed.call(0, kind);
    EXPECT_EQ(printed.run.status, RunStatus::finished);
    EXPECT_EQ(keys(printed.writer.all_rows()), keys(f.writer.all_rows()));
    // Breaks fall between pages and none follows the last, so three pages would have two breaks.
    EXPECT_EQ(printed.writer.breaks, static_cast<int>(printed.writer.pages.size()) - 1);
    EXPECT_EQ(printed.writer.pages.size(), pages.size());
}

TEST(BiographyRunLoop, CancelPausesTheRunAndContinueGoesOnFromTheStepWhereItStopped) {
    RunFixture whole;
    VELMORAK_OPEN_RUN(whole);
    transits_of_2001(whole);
    // With room for 100000 rows no page fills, which leaves the cancel as the only thing that can
    // pause the second run.
    whole.writer.rows_per_page = 100000;
    TransitLikeKind kind(2.0f);
    whole.call(0, kind);
    ASSERT_EQ(whole.run.status, RunStatus::finished);

    RunFixture cancelled;
    ASSERT_TRUE(cancelled.open());
    transits_of_2001(cancelled);
    cancelled.writer.rows_per_page = 100000;
    // The host says yes once, when its yield count is 40, and then disarms itself, so the
    // continuing call below is not cancelled again. A count still at 40 afterwards shows that the
    // run stopped at that very yield.
    cancelled.host.cancel_at = 40;
    cancelled.call(0, kind);
    EXPECT_EQ(cancelled.run.status, RunStatus::paused);
    EXPECT_TRUE(cancelled.host.continue_enabled);
    EXPECT_EQ(cancelled.host.yields, 40);
    // Some rows, but fewer than the whole run's, prove that the cancel fell in the middle of the
    // listing; otherwise the final comparison would show little.
    const std::size_t before = cancelled.writer.all_rows().size();
    EXPECT_GT(before, 0u);
    EXPECT_LT(before, whole.writer.all_rows().size());
    cancelled.call(3, kind);
    EXPECT_EQ(cancelled.run.status, RunStatus::finished);
    EXPECT_EQ(keys(cancelled.writer.all_rows()), keys(whole.writer.all_rows()));
}

TEST(BiographyRunLoop, RestartsKeepTheChartsAndPairsOfTheLastNewRun) {
    RunFixture f;
    VELMORAK_OPEN_RUN(f);
    transits_of_2001(f);
    f.writer.print = true;
    TransitLikeKind kind(2.0f);
    f.call(0, kind);
    const auto first = keys(f.writer.all_rows());
    const double radical = f.run.radical_julian_day;
    ASSERT_FALSE(first.empty());

    // The event and the choices change; a restart from the beginning lists the same.
    f.slots.columns(1)[17] = "1990";
    // Column 17 holds the birth year. Had the restart read the event or the choices again, the
    // radical date would move and row 5, the one for Mars, could drop out of the pairs.
    f.run.parameters.t_mars = 0.0;
    // The writer appends to its pages on every call, so they are emptied before each restart to
    // leave only the new rows.
    f.writer.pages.clear();
    f.call(1, kind);
    EXPECT_EQ(f.run.radical_julian_day, radical);
    EXPECT_TRUE(f.run.pairs.geo_pairs_all.watched(5));
    EXPECT_EQ(keys(f.writer.all_rows()), first);

    // From a typed date: the rows of a new run from that date.
    f.run.restart_day = "1";
    f.run.restart_month = "7";
    f.run.restart_year = "2001";
    f.writer.pages.clear();
    f.call(2, kind);
    // This is 0h on 1 July 2001: 1 January 2001, 0h, is 2451910.5, and 181 days follow it.
    EXPECT_EQ(f.run.lifetime_start, 2452091.5);
    RunFixture from_july;
    ASSERT_TRUE(from_july.open());
    transits_of_2001(from_july);
    from_july.period("1", "7", "2001", "31", "12", "2001");
    from_july.writer.print = true;
    from_july.call(0, kind);
    ASSERT_FALSE(from_july.writer.all_rows().empty());
    // The new run uses the 1987 event with Mars ticked, so equal rows show that a restart from a
    // typed date keeps the earlier charts and pairs too.
    EXPECT_EQ(keys(f.writer.all_rows()), keys(from_july.writer.all_rows()));
}

// A mapping that never reaches the lifetime range.
class StuckKind : public TransitLikeKind {
public:
    StuckKind() : TransitLikeKind(2.0f) {}
    // Whatever the instant, the result lies ten days before the start, so stepping on never brings
    // the run to its end date.
    double lifetime_time(BiographyRun& run, double, std::int16_t) const override { return run.lifetime_start - 10.0; }
};

TEST(BiographyRunLoop, EveryRunEnds) {
    struct Case {
        const char* what;
        bool nothing_ticked;
        bool end_before_start;
        bool stuck;
    } cases[] = {{"nothing ticked", true, false, false},
                 {"end before start", false, true, false},
                 {"a mapping that stops growing", false, false, true}};
    for (const Case& c : cases) {
        RunFixture f;
        VELMORAK_OPEN_RUN(f);
        transits_of_2001(f);
        if (c.nothing_ticked) {
            // The reset also wipes the format and the period, so both are put back; the run then
            // ends for want of anything ticked and is not refused over its format.
            f.run.parameters = BiographyParameters{};
            f.run.parameters.output_format = "1 Column";
            f.period("1", "1", "2001", "31", "12", "2001");
        }
        if (c.end_before_start) f.period("1", "1", "2001", "1", "6", "2000");
        TransitLikeKind plain(2.0f);
        StuckKind stuck;
        // The cast gives both branches the base type as an lvalue, so the reference binds to the
        // chosen object itself and the override stays in force.
        BiographyKind& kind = c.stuck ? static_cast<BiographyKind&>(stuck) : plain;
        f.call(0, kind);
        EXPECT_EQ(f.run.status, RunStatus::finished) << c.what;
        EXPECT_TRUE(f.writer.all_rows().empty()) << c.what;
        EXPECT_FALSE(f.host.running) << c.what;
        if (c.stuck) {
            EXPECT_EQ(f.run.steps_left, 0) << "ended by its step budget";
        }
    }

    // Start and end on one day: the progress is complete from the first yield.
    RunFixture f;
    VELMORAK_OPEN_RUN(f);
    transits_of_2001(f);
    f.period("10", "6", "2001", "10", "6", "2001");
    TransitLikeKind kind(2.0f);
    f.call(0, kind);
    EXPECT_EQ(f.run.status, RunStatus::finished);
    // Without this check the loop below would pass even if no percentage had been reported. A
    // period of no length has no fraction to work out, so every report must read 100.
    ASSERT_FALSE(f.host.percents.empty());
    for (const auto percent : f.host.percents) EXPECT_EQ(percent, 100);
}

TEST(BiographyRunLoop, AnUnknownOutputFormatIsRefusedBeforeAnythingIsWritten) {
    // The recording writer knows 1 to 6 columns and 8, so 7 falls in the gap.
    for (const char* format : {"7 Columns", ""}) {
        RunFixture f;
        VELMORAK_OPEN_RUN(f);
        transits_of_2001(f);
        f.run.parameters.output_format = format;
        TransitLikeKind kind(2.0f);
        f.call(0, kind);
        ASSERT_FALSE(f.messages.empty());
        EXPECT_EQ(f.messages.last().text, "Illegal Output _Format");
        EXPECT_TRUE(f.writer.pages.empty());
        // The refused run stays idle rather than paused, which is why the continue request that
        // follows writes no page.
        EXPECT_EQ(f.run.status, RunStatus::idle);
        // Nothing to continue.
        f.call(3, kind);
        EXPECT_TRUE(f.writer.pages.empty());
    }
}

TEST(BiographyRunLoop, ARunEndsWithAMessageAtItsMillionthPhenomenon) {
    RunFixture f;
    VELMORAK_OPEN_RUN(f);
    transits_of_2001(f);
    TransitLikeKind kind(2.0f);
    f.call(0, kind);
    ASSERT_EQ(f.run.status, RunStatus::paused);
    // Setting the count straight to the cap spares the test from listing a million rows. The run
    // must already be paused, since a new start would not be continuing from this count.
    f.run.phenomena_found = kPhenomenaCap;
    f.writer.rows_per_page = 100000;
    f.call(3, kind);
    EXPECT_EQ(f.run.status, RunStatus::finished);
    ASSERT_FALSE(f.messages.empty());
    EXPECT_EQ(f.messages.last().title, "BIOGRAPHY");
    EXPECT_EQ(f.messages.last().text, "The biography stopped after 1000000 phenomena");
}

TEST(BiographyRunLoop, ARunEndsWithAMessageWhereThePlanetaryTablesEnd) {
    RunFixture f;
    VELMORAK_OPEN_RUN(f);
    if (!f.open_tables()) VELMORAK_MISSING_TEST_DATA("outer3.mdb");
    transits_of_2001(f);
    f.period("1", "9", "3002", "31", "12", "3002");
    // Printing keeps full pages from pausing the run, so this single call carries it to the end of
    // the tables.
    f.writer.print = true;
    TransitLikeKind kind(2.0f);
    f.call(0, kind);
    // Running out of tables finishes the run instead of pausing it, although the period asked for
    // goes on to 31 December.
    EXPECT_EQ(f.run.status, RunStatus::finished);
    ASSERT_FALSE(f.messages.empty());
    // The tables serve instants up to the end of 9 October; a run listing two days a
    // step has listed everything before 4 October, 0h, when its next sample would lie
    // past them, so a period ending on 4 October is whole (table_ends_test.cpp holds it
    // to that date).
    EXPECT_EQ(f.messages.last().text,
              "No planetary tables beyond this date: the biography ends here. The planetary tables serve the "
              "biography up to 4 October 3002 (Gregorian calendar).");
    EXPECT_FALSE(f.writer.all_rows().empty()) << "the weeks the tables serve are listed";
}

}  // namespace
}  // namespace velmorak
