/*
 * Follows a birth record from a Jet file into the event table. read_birth_file opens the file and
 * gives a table of texts, map_birth_record turns one row into numbered event fields or a reason to
 * pass it over, and import_birth_records adds the good rows to an open recordset and returns a
 * report that import_report_text puts into words. The mapping tests build their tables in memory,
 * so that a single column can be spoilt at a time; the file tests read fixtures from disk. The
 * BirthImport tests start from an empty Births table and one reading of births.mdb, and their
 * seeks need the name index that SetUp selects.
 */
#include "data/birth_import.h"

#include "data/reference_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

namespace velmorak {
namespace {

// Built from VELMORAK_SOURCE_DIR, so the tests find their files from whatever folder they are
// started in.
std::string fixture(const char* name) { return std::string(VELMORAK_SOURCE_DIR) + "/tests/data/import/" + name; }

// A table of the collection's layout with the given rows (Null where nullopt).
db::JetTable births_table(const std::vector<std::vector<db::JetValue>>& rows) {
    db::JetTable t;
    // The order fixes the column numbers the tests write to: 3 is place, 5 latsign, 6 latdegree, 7
    // latmin, 8 lngsign, 10 lngmin, 11 BIOGRAPHY and 12 sourcenotes. A new column in the middle
    // would shift them without a compile error.
    for (const char* name : {"Name", "birthdate", "birthtime", "place", "tmznabbr", "latsign", "latdegree",
                             "latmin", "lngsign", "lngdegree", "lngmin", "BIOGRAPHY", "sourcenotes"}) {
        t.columns.push_back({name, db::JetColumnKind::Text});
    }
    // Each row needs thirteen values in the order above; nothing here checks the length.
    t.rows = rows;
    return t;
}

// A record that maps without complaint, so a test that changes one value knows that value is the
// cause of the result. Dates are day first: 05/11/1950 is 5 November. Null is passed as
// std::nullopt.
std::vector<db::JetValue> record(db::JetValue name, db::JetValue date = "05/11/1950",
                                 db::JetValue time = "14:30:00", db::JetValue zone = "GMT") {
    return {name, date, time, "London", zone, "+", "51", "30", "+", "0", "7", "Biography", "Notes"};
}

// Field numbers count from 1 and the array from 0, so field 4 is fields[3]. The event_column
// constants go through here too and count the same way.
std::string field(const MappedBirth& b, int k) { return b.fields[static_cast<std::size_t>(k - 1)]; }

// Only the first comma divides the name, so "Smith, John, Jr." keeps "John, Jr." together, and the
// blanks around both parts are dropped. Missing first names become one blank, not an empty text. A
// comma in the very first place does not divide: ",John" is a surname as it stands, while " ,
// John" is refused as "no surname" in the test of the limits.
TEST(BirthRecord, NameSplitsIntoSurnameAndFirstNames) {
    const struct {
        const char* name;
        const char* surname;
        const char* firstnames;
    } cases[] = {
        {"Smith, John", "Smith", "John"}, {"Smith", "Smith", " "},          {"Smith,", "Smith", " "},
        {",John", ",John", " "},          {"Smith, John, Jr.", "Smith", "John, Jr."},
        {"  de la Cruz ,  Ana ", "de la Cruz", "Ana"},
    };
    for (const auto& c : cases) {
        const MappedBirth b = map_birth_record(births_table({record(c.name)}), 0, "");
        // A record passed over stops the test here, before its fields are compared.
        ASSERT_EQ(b.passed_over, "") << c.name;
        EXPECT_EQ(field(b, 4), c.surname) << c.name;
        EXPECT_EQ(field(b, 5), c.firstnames) << c.name;
    }
}

// The calendar turns from J to G at 15/10/1582, and 05/10/1582, within the days that were dropped,
// still counts as J. The last two cases hold the comparison to year, then month, then day:
// 01/11/1582 is G although its day is below 15, and 31/12/1581 is J although its day and month are
// both past the change. Leading zeros go, so "05" becomes "5" and "00" becomes "0".
TEST(BirthRecord, DateAndTimeAreCutFromTheirTextsWithTheCalendarOfTheDate) {
    const struct {
        const char* date;
        const char* time;
        const char* day;
        const char* month;
        const char* year;
        const char* calendar;
        const char* hours;
        const char* minutes;
        const char* seconds;
    } cases[] = {
        {"05/11/1950", "09:05:07", "5", "11", "1950", "G", "9", "5", "7"},
        {"14/10/1582", "14:30:00", "14", "10", "1582", "J", "14", "30", "0"},
        {"15/10/1582", "14:30", "15", "10", "1582", "G", "14", "30", "0"},  // no seconds: "0"
        {"05/10/1582", "00:00:00", "5", "10", "1582", "J", "0", "0", "0"},
        {"01/11/1582", "12:00:00", "1", "11", "1582", "G", "12", "0", "0"},
        {"31/12/1581", "12:00:00", "31", "12", "1581", "J", "12", "0", "0"},
    };
    for (const auto& c : cases) {
        const MappedBirth b = map_birth_record(births_table({record("Smith, John", c.date, c.time)}), 0, "");
        ASSERT_EQ(b.passed_over, "") << c.date;
        EXPECT_EQ(field(b, 15), c.day) << c.date;
        EXPECT_EQ(field(b, 16), c.month) << c.date;
        EXPECT_EQ(field(b, 17), c.year) << c.date;
        EXPECT_EQ(field(b, 18), c.calendar) << c.date;
        EXPECT_EQ(field(b, 19), c.hours) << c.date;
        EXPECT_EQ(field(b, 20), c.minutes) << c.date;
        EXPECT_EQ(field(b, 21), c.seconds) << c.date;
    }
    // Dates kept as date values.
    db::JetTable t = births_table({record("Smith, John", "07/03/1921 00:00:00", "30/12/1899 06:45:10")});
    // As date values both columns carry a date and a time. The year must come from the first text
    // and the hour from the second; 30/12/1899 is merely the zero day that such a time is stored
    // with.
    t.columns[1].kind = t.columns[2].kind = db::JetColumnKind::Date;
    const MappedBirth b = map_birth_record(t, 0, "");
    EXPECT_EQ(field(b, 17), "1921");
    EXPECT_EQ(field(b, 19), "6");
    EXPECT_EQ(field(b, 21), "10");
    // Largest unit first and padded with zeros, so that sorting the texts sorts the births by
    // time.
    EXPECT_EQ(field(b, event_column::search_date), "001921/03/07 G 06:45:10");
}

// The reasons are compared as whole texts because the import report repeats them. Zone
// abbreviations are matched with their case, so "est" is unknown, and a zone of blanks counts as
// none. "BGW" is refused although the program has a zone of that name, since the collection writes
// it "GGW".
TEST(BirthRecord, RecordsOutsideTheLimitsArePassedOverWithTheirReason) {
    // Replaces one column of a good record by its number, for the columns that record() has no
    // argument for. Column 7 is latmin, so Null minutes alone are enough for "no latitude".
    auto with = [](std::size_t column, db::JetValue value) {
        auto r = record("Smith, John");
        r[column] = value;
        return r;
    };
    const struct {
        std::vector<db::JetValue> row;
        const char* reason;
    } cases[] = {
        {record(std::nullopt), "no name"},
        {record("Smith, John", std::nullopt), "no date of birth"},
        {record("Smith, John", "05/11/1950", std::nullopt), "no time of birth"},
        {record("Smith, John", "05/11/1950", "14:30:00", std::nullopt), "no time zone"},
        {record("Smith, John", "05/11/1950", "14:30:00", "  "), "no time zone"},
        {record("Smith, John", "05/11/1950", "14:30:00", "est"), "unknown time zone \"est\""},
        {record("Smith, John", "05/11/1950", "14:30:00", "JVT"), "unknown time zone \"JVT\""},
        {record("Smith, John", "05/11/1950", "14:30:00", "BGW"), "unknown time zone \"BGW\""},
        {with(7, std::nullopt), "no latitude"},
        {with(10, std::nullopt), "no longitude"},
        {with(5, "N"), "latitude sign \"N\""},
        {record(" , John"), "no surname"},
        {record("Smith, John", "31/02/1950"), "DATE - Invalid number of days for the month"},
        {with(6, "95"), "DEGREES OF LATITUDE - Invalid entry - Must be a number between 0 and 90"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(map_birth_record(births_table({c.row}), 0, "").passed_over, c.reason) << c.reason;
    }
}

// The collection's own war times: Baghdad's "GGW" is the program's "BGW", and old New
// Zealand war time has two hours of saving.
TEST(BirthRecord, TheCollectionsWarTimesTakeTheirMeridianAndSaving) {
    // Checked by the clock at 15 degrees an hour: 45 E is 3 hours ahead of Greenwich and 4 with
    // one hour of saving; 172 E 30 is 11 hours 30 minutes ahead and 13 hours 30 minutes with two.
    const struct {
        const char* abbreviation;
        const char* zone;
        const char* degrees;
        const char* side;
        const char* minutes;
        const char* saving;
    } cases[] = {
        {"GGW", "BGW", "45", "E", "0", "1"},
        {"OZW", "OZW", "172", "E", "30", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.abbreviation);
        const MappedBirth b = map_birth_record(births_table({record("Smith, John", "01/07/1943", "09:00:00",
                                                                    c.abbreviation)}), 0, "");
        ASSERT_EQ(b.passed_over, "");
        EXPECT_EQ(field(b, 23), c.zone);
        // "Z" goes with a zone that brings its own meridian; local mean time gives "L" in the next
        // test.
        EXPECT_EQ(field(b, 24), "Z");
        EXPECT_EQ(field(b, 25), c.degrees);
        EXPECT_EQ(field(b, 26), c.side);
        EXPECT_EQ(field(b, 27), c.minutes);
        EXPECT_EQ(field(b, 28), c.saving);
    }
}

TEST(BirthRecord, FieldsOfAnImportedBirth) {
    auto row = record("Einstein, Albert", "14/03/1879", "11:30:00", "LMT");
    row[3] = std::nullopt;  // no place name: kept blank
    row[5] = "+";
    // In this collection a minus longitude lies east, so field 12 must be "E", while a plus
    // latitude is north.
    row[8] = "-";
    // Both texts are longer than their fields: 300 characters are cut to 255 and 60 to 40.
    row[11] = std::string(300, 'b');
    row[12] = std::string(60, 'n');
    // The group name has 23 characters and its field takes 20, which leaves "Physicists of the
    // wo".
    const MappedBirth b = map_birth_record(births_table({row}), 0, "Physicists of the world");
    ASSERT_EQ(b.passed_over, "");
    EXPECT_EQ(field(b, 1), "Birth");
    EXPECT_EQ(field(b, 6), " ");
    EXPECT_EQ(field(b, 8), "N");
    EXPECT_EQ(field(b, 12), "E");
    EXPECT_EQ(field(b, 10), "0");
    EXPECT_EQ(field(b, 23), "LMT");
    EXPECT_EQ(field(b, 24), "L");
    EXPECT_EQ(field(b, 46), kImportSource);
    EXPECT_EQ(field(b, 47), "Physicists of the wo");
    EXPECT_EQ(field(b, 48).size(), 40u);
    EXPECT_EQ(field(b, 49).size(), 255u);
    EXPECT_EQ(field(b, event_column::epoch_exists), "N");
    // The time stands as the record gives it, 11:30 by local mean time, with no conversion to
    // Greenwich.
    EXPECT_EQ(field(b, event_column::search_date), "001879/03/14 G 11:30:00");
}

// A refusal gives no table and exactly one message, whose title tells a bad file from a bad
// password. The password is compared exactly: another case, an empty text and a trailing blank are
// all refused.
TEST(BirthFile, FilesThatAreNoBirthDataAndWrongPasswordsAreRefused) {
    const struct {
        std::string path;
        const char* password;
        const char* title;
    } cases[] = {
        {"", "", kInvalidBirthFileTitle},  // no file chosen
        {fixture("missing.mdb"), "", kInvalidBirthFileTitle},
        {fixture("not_jet.mdb"), "", kInvalidBirthFileTitle},
        {fixture("no_table.mdb"), "", kInvalidBirthFileTitle},
        {fixture("births.mdb"), "stars2000", kInvalidPasswordTitle},  // passwords keep their case
        {fixture("births.mdb"), "", kInvalidPasswordTitle},
        {fixture("births.mdb"), "Stars2000 ", kInvalidPasswordTitle},
    };
    for (const auto& c : cases) {
        // A new recorder for each case, so the count of one message belongs to that case alone.
        RecordingMessages messages;
        EXPECT_FALSE(read_birth_file(c.path, c.password, messages)) << c.path << c.password;
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.last().title, c.title) << c.path << c.password;
    }
    RecordingMessages messages;
    EXPECT_TRUE(read_birth_file(fixture("births.mdb"), "Stars2000", messages));
    EXPECT_TRUE(read_birth_file(fixture("empty.mdb"), "anything", messages));  // no password set
    // One recorder served both readings, so neither of them showed a message.
    EXPECT_TRUE(messages.empty());
}

// Damaged copies of a birth-data file (seeded byte flips over its pages, and cuts):
// each is refused as no valid birth-data file, or read whole, or read in part with the
// number of records that could not be read, which the report gives. None is read
// silently short.
TEST(BirthFile, ADamagedFileIsRefusedOrItsUnreadRecordsAreCounted) {
    RecordingMessages whole_messages;
    // The undamaged file gives the row count that every damaged reading is measured against.
    const std::size_t all = read_birth_file(fixture("births.mdb"), "Stars2000", whole_messages)->rows.size();
    std::ifstream in(fixture("births.mdb"), std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    testing::TempFolder folder;
    const std::string damaged = folder.file("damaged.mdb");
    // The fixed seed repeats the same damage on each run. The distributions may differ between
    // standard libraries, so the tallies need not agree across platforms.
    std::mt19937 random(5);
    int tried = 0, refused = 0, partial = 0, silently_short = 0;
    for (int round = 0; round < 300; ++round) {
        // Each round damages a fresh copy, so damage does not build up from round to round.
        std::string bytes = original;
        // Every fifth round cuts the file and the others flip bytes: 60 cuts and 240 flips in 300
        // rounds.
        if (round % 5 == 4) {
            // Cut at a random length.
            bytes.resize(std::uniform_int_distribution<std::size_t>(2048, bytes.size() - 1)(random));
        } else {
            // Flipped bytes anywhere past the header page.
            std::uniform_int_distribution<std::size_t> at(4096, bytes.size() - 1);
            // Hits 1 to 8 bytes with a mask of 0xFF, 0x7F, 0x3F or 0x1F. Round 11 hits 4 bytes (1
            // + 11 % 8) with 0x7F (11 % 5 is 1). A place drawn twice gets the same mask twice and
            // is whole again.
            for (int k = 0; k < 1 + round % 8; ++k) bytes[at(random)] ^= static_cast<char>(0xFF >> (round % 5));
        }
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the file is read.
        std::ofstream(damaged, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        RecordingMessages messages;
        const auto table = read_birth_file(damaged, "Stars2000", messages);
        ++tried;
        SCOPED_TRACE("round " + std::to_string(round));
        // The password is the right one, so a refusal must name the file as invalid and not blame
        // the password.
        if (!table) {
            ++refused;
            ASSERT_EQ(messages.shown().size(), 1u);
            EXPECT_EQ(messages.last().title, kInvalidBirthFileTitle);
            continue;
        }
        if (table->unread_rows > 0) ++partial;
        // Rows may be missing only if they are counted: 14 rows of 15 with one unread pass, 14
        // with none unread fail. Only the number is checked; a row whose text was altered still
        // counts as read.
        const bool short_silently = table->rows.size() < all && table->unread_rows == 0;
        silently_short += short_silently;
        EXPECT_FALSE(short_silently) << table->rows.size() << " of " << all << " rows read";
    }
    std::cout << "damaged birth files: " << tried << ", refused: " << refused << ", read in part and counted: " << partial
              << ", read short silently: " << silently_short << "\n";
    // Filled in by hand, so the sentence on unread records is tested whatever the damaged rounds
    // gave.
    BirthImportReport report;
    report.imported = 10;
    report.unread = 3;
    EXPECT_NE(import_report_text(report, "BIRTHS").find("3 records of it could not be read"), std::string::npos);
}

// Gives each test a new database with an empty Births table, so the record counts start from zero
// and no test sees another's births.
class BirthImport : public ::testing::Test {
protected:
    void SetUp() override {
        database = db::Database::create(folder.file("Velmorak.zod.mdb"));
        db::TableDef def = event_table_definition("Births");
        // The indexes go into the definition before the table is created, because set_index below
        // selects one of them by name.
        for (const auto& index : event_table_indexes()) def.indexes.push_back(index);
        database->create_table(def);
        events = database->open_table("Births");
        events->set_index(kNameEventIndex);
        RecordingMessages messages;
        births = *read_birth_file(fixture("births.mdb"), "Stars2000", messages);
    }
    // Members are destroyed from the last to the first, so the recordset goes before the database
    // and the database before the folder its file lies in. Keep this order.
    testing::TempFolder folder;
    std::shared_ptr<db::Database> database;
    std::unique_ptr<db::Recordset> events;
    db::JetTable births;
};

// The file has 15 records: 8 are added and 7 passed over. The table starts empty, so the John
// Smith "already in the table" was added earlier in this same import.
TEST_F(BirthImport, AddsTheGoodBirthsAndNamesEveryRecordPassedOver) {
    const BirthImportReport report = import_birth_records(births, *database, *events, "Import test");
    EXPECT_EQ(report.failure, "");
    EXPECT_EQ(report.imported, 8);
    EXPECT_EQ(events->record_count(), 8);
    EXPECT_EQ(report.passed_over,
              (std::vector<std::string>{
                  "Zone, Missing (03/03/1970): no time zone",
                  "Zone, Lower Case (04/04/1971): unknown time zone \"est\"",
                  "Zone, Java (05/05/1940): unknown time zone \"JVT\"",
                  "Smith, John (06/06/1966): already in the table",
                  "February, Thirty-First (31/02/1950): DATE - Invalid number of days for the month",
                  "Latitude, Ninety-Five (01/05/1950): DEGREES OF LATITUDE - Invalid entry - Must be a number between 0 and 90",
                  "Minutes, Missing (02/05/1950): no latitude",
              }));

    // The collection's "GGW": Baghdad's war time, as the program names it.
    events->seek(db::SeekOp::Equal, {db::Value("Baghdad"), db::Value("War Time"), db::Value("Birth"), db::Value(" ")});
    // The key is surname, first names, "Birth" and a blank. Without a match there is no record to
    // read fields from, so the test stops here.
    ASSERT_FALSE(events->no_match());
    EXPECT_EQ(events->get("F_time_zone").as_text(), "BGW");
    EXPECT_EQ(events->get("F_med_deg").as_text(), "45");
    EXPECT_EQ(events->get("F_med_ew").as_text(), "E");
    EXPECT_EQ(events->get("F_dst").as_text(), "1");
    EXPECT_EQ(events->get("F_secs").as_text(), "7");
    EXPECT_EQ(events->get("F_group").as_text(), "Import test");
    events->seek(db::SeekOp::Equal, {db::Value("Sydney"), db::Value("Summer"), db::Value("Birth"), db::Value(" ")});
    ASSERT_FALSE(events->no_match());
    EXPECT_EQ(events->get("F_time_zone").as_text(), "GSD");
    EXPECT_EQ(events->get("F_Lat_ns").as_text(), "S");
    EXPECT_EQ(events->get("F_long_ew").as_text(), "E");
    events->seek(db::SeekOp::Equal, {db::Value("Nowhere"), db::Value("Pat"), db::Value("Birth"), db::Value(" ")});
    ASSERT_FALSE(events->no_match());
    // A missing place reaches the table as one blank, not as Null.
    EXPECT_EQ(events->get("F_Place").as_text(), " ");
    EXPECT_EQ(events->get("F_time_zone").as_text(), "EST");  // " EST " trimmed

    // The same file again adds nothing.
    const BirthImportReport again = import_birth_records(births, *database, *events, "");
    EXPECT_EQ(again.imported, 0);
    EXPECT_EQ(events->record_count(), 8);
    // The 8 births added before are now duplicates, and the 7 others are passed over again: 15 in
    // all.
    EXPECT_EQ(again.passed_over.size(), 15u);
    // The last argument limits how many records are listed: 3 of the 15 are shown, which leaves
    // "12 more".
    const std::string text = import_report_text(again, "BIRTHS", 3);
    EXPECT_NE(text.find("0 birth records imported into BIRTHS."), std::string::npos);
    EXPECT_NE(text.find("... and 12 more."), std::string::npos);
}

// Records are counted, not texts: both_long has two texts cut but adds one, so the report says 2
// and not 3. The limits themselves still fit, 255 and 40 characters, while 256 is already cut.
TEST_F(BirthImport, TheReportSaysHowManyRecordsHadTextCutAndWhichTexts) {
    auto long_biography = record("Long, Biography");
    long_biography[11] = std::string(300, 'b');
    auto both_long = record("Both, Long");
    both_long[11] = std::string(256, 'b');
    both_long[12] = std::string(60, 'n');
    auto exact = record("Exact, Fit");
    exact[11] = std::string(255, 'b');
    exact[12] = std::string(40, 'n');
    // Each record has a name of its own, since a duplicate would be passed over and the four
    // imports would not be reached.
    const BirthImportReport report =
        import_birth_records(births_table({long_biography, both_long, exact, record("Short, Texts")}), *database,
                             *events, "");
    ASSERT_EQ(report.imported, 4);
    EXPECT_EQ(report.cut_records, 2);
    const std::string text = import_report_text(report, "BIRTHS");
    EXPECT_NE(text.find("2 records had text cut to fit: the biography to the 255 characters of Comments and the "
                        "source notes to the 40 characters of Reference."),
              std::string::npos)
        << text;

    // Nothing cut, nothing said.
    const BirthImportReport plain = import_birth_records(births_table({record("Plain, Pat")}), *database, *events, "");
    ASSERT_EQ(plain.imported, 1);
    // Looks for the bare letters, so any other report sentence that contains them would fail here
    // as well.
    EXPECT_EQ(import_report_text(plain, "BIRTHS").find("cut"), std::string::npos);
}

// The callback is told how many records are done, and a false return cancels. Both stops come at
// the sixth of 15 records, and whatever was added by then must be taken back. The open recordset
// has to show that too, as the counts are read through it.
TEST_F(BirthImport, ACancelOrAFailureHalfWayLeavesTheTableAsItWas) {
    BirthImportReport report = import_birth_records(births, *database, *events, "",
                                                    [](std::size_t done, std::size_t) { return done < 6; });
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(events->record_count(), 0);
    EXPECT_NE(import_report_text(report, "BIRTHS").find("cancelled"), std::string::npos);

    // An exception from the callback does not reach the caller: the import catches it and puts its
    // text into the report's failure.
    report = import_birth_records(births, *database, *events, "", [](std::size_t done, std::size_t) -> bool {
        if (done == 6) throw RuntimeError(error_number::database_error, "disk full");
        return true;
    });
    EXPECT_EQ(report.failure, "disk full");
    EXPECT_EQ(events->record_count(), 0);
    EXPECT_NE(import_report_text(report, "BIRTHS").find("Nothing was added"), std::string::npos);

    // And the table still takes the whole import afterwards.
    EXPECT_EQ(import_birth_records(births, *database, *events, "").imported, 8);
}

// A table without rows is a valid file, not a refused one. The report is compared whole, so no
// sentence on passed over, unread or cut records may follow.
TEST_F(BirthImport, AFileWithoutBirthsImportsNothing) {
    RecordingMessages messages;
    const auto empty = read_birth_file(fixture("empty.mdb"), "", messages);
    ASSERT_TRUE(empty);
    const BirthImportReport report = import_birth_records(*empty, *database, *events, "");
    EXPECT_EQ(report.imported, 0);
    EXPECT_TRUE(report.passed_over.empty());
    EXPECT_EQ(import_report_text(report, "BIRTHS"), "0 birth records imported into BIRTHS.");
}

}  // namespace
}  // namespace velmorak
