// A record of an event table held to the rules as read (stored_record_usable and its
// faults): the quick look at each field's bytes gives the whole check's answer on
// generated records; the milliseconds' range at its edge; and what SAVE EVENT makes of
// what the entry window has no box for (mend_beyond_boxes): a row every path can use.

#include "data/entry_window_check.h"
#include "data/event_record.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace velmorak {
namespace {

// A birth the rules take, field k at k - 1: zone time, with a stored epoch.
const std::array<const char*, event_column::last_event_field> kBirth = {
    "Birth", "1", " ", "Walker", "Ann", "London", "51", "N", "30", "0", "0", "W", "7", "0",  // 1 to 14
    "15", "6", "1990", "G", "14", "30", "0", "0", "GMT", "Z", "0", "W", "0", "0",            // 15 to 28
    "London", "51", "N", "30", "0", "0", "W", "7", "0",                                     // 29 to 37
    "8", "9", "1989", "3", "20", "0", "0", "Asc", " ", " ", " ", " ", "Y",                  // 38 to 50
    "19900615", "10", "T",                                                                  // 51 to 53
};

using Record = std::vector<std::optional<std::string>>;  // none: Null

Record birth() {
    Record r;
    for (const char* text : kBirth) r.emplace_back(text);
    return r;
}

std::vector<db::Value> values_of(const Record& record) {
    std::vector<db::Value> values;
    for (const auto& field : record) values.push_back(field ? db::Value(*field) : db::Value());
    return values;
}

// Texts another program may leave in any field.
const std::vector<std::optional<std::string>> kAnyField = {
    std::nullopt, "", " ", "  ", "0", "00", "000", "1", "01", "9", "-1", "-0", "-", "+1", "1 ", " 1", "1.5", ".5",
    "1.", ".", "N", "S", "E", "W", "G", "J", "L", "Z", "M", "Y", "n", "x", "ab", "GMT", "gmt", "99999", "-99999",
    "\xC3\x85", "\xC3\x85\xC3\x85\xC3\x85\xC3\x85", std::string(41, 'a'), std::string("\xff\x01", 2),
};

// Each field's values about the edges of its rules, on both sides: field k at k - 1. The
// fields of one part of the event (the place, the date and clock time, the time mode, the
// epoch) are changed together, so that the rules that hold several fields together meet
// their edges (February 29th in a year that has none, 90 degrees of latitude and a minute).
using Pool = std::vector<std::optional<std::string>>;
const std::array<Pool, event_column::last_event_field> kEdges = {{
    {"Birth", " ", "  x"}, {"1", "", std::nullopt, "abc"}, {" ", std::nullopt}, {"Walker", " "}, {"Ann", "", std::nullopt},
    {"London", "", std::nullopt},
    {"51", "0", "89", "90", "91", "09"}, {"N", "S", "n"}, {"30", "0", "59", "60"}, {"0", "59", "60", "00"},   // 7 to 10
    {"0", "7", "179", "180", "181"}, {"W", "E", "X"}, {"7", "0", "59", "60"}, {"0", "59", "60"},             // 11 to 14
    {"15", "1", "28", "29", "30", "31", "32", "0"}, {"6", "1", "2", "2", "4", "12", "13", "0", "02"},         // 15, 16
    {"1990", "2000", "1900", "2100", "1600", "4", "0", "-1", "-100", "-3000", "3001", "-3001", "3002", "-0"}, // 17
    {"G", "J", "g"}, {"14", "0", "23", "24"}, {"30", "0", "59", "60"}, {"0", "59", "60"},                     // 18 to 21
    {"0", std::nullopt, "", "999", "1000", "5"},                                                              // 22
    {"GMT", "EST", "NZD", "Z11", "GGW", " GMT", "", std::nullopt, "XYZ"},                                     // 23
    {"Z", "L", "M", "z"},                                                                                     // 24
    {"0", std::nullopt, "", "75", "245", "246", "244"}, {"W", std::nullopt, "", "E", "x"},                    // 25, 26
    {"0", std::nullopt, "", "59", "60", "1"}, {"0", std::nullopt, "", "1", ".5", "1.5", "0.0", "-1", "999"},   // 27, 28
    {"London", std::nullopt, ""},                                                                             // 29
    {"51", "0", "90", "91"}, {"N", "S", ""}, {"30", "59", "60"}, {"0", "59", "60"},                           // 30 to 33
    {"0", "180", "181"}, {"W", "E", ""}, {"7", "59", "60"}, {"0", "59", "60"},                                // 34 to 37
    {"8", "1", "31", "32", "0"}, {"9", "1", "12", "13", "0"}, {"1989", "-32768", "32767", "32768", "-32769"},  // 38 to 40
    {"3", "0", "23", "24"}, {"20", "59", "60"}, {"0", "59", "60"}, {"0", std::nullopt, "", "999", "1000"},     // 41 to 44
    {"Asc", std::nullopt}, {" "}, {" "}, {" "}, {" "}, {"Y", "N", std::nullopt, "y"},                         // 45 to 50
    {"19900615"}, {"10", std::nullopt}, {"T", std::nullopt},                                                  // 51 to 53
}};

// The parts changed together.
constexpr std::array<std::pair<int, int>, 5> kParts = {{{1, 6}, {7, 14}, {15, 22}, {23, 28}, {29, 53}}};

TEST(StoredRecords, TheQuickLookGivesTheWholeChecksAnswerOnGeneratedRecords) {
    int usable = 0, refused = 0;
    for (unsigned seed = 1; seed <= 20000; ++seed) {
        std::mt19937 random(seed);
        Record r = birth();
        // One or two parts about their edges, now and then the date with the time mode
        // or the epoch (a saving that moves the instant, a leap day in another calendar).
        std::uniform_int_distribution<std::size_t> part(0, kParts.size() - 1);
        for (std::size_t n = 1 + random() % 2; n > 0; --n) {
            const auto [first, last] = kParts[part(random)];
            for (int k = first; k <= last; ++k) {
                // The first, a plain value, half the time: the others' edges meet each other.
                const Pool& pool = kEdges[static_cast<std::size_t>(k - 1)];
                r[static_cast<std::size_t>(k - 1)] = pool[random() % 2 == 0 ? 0 : random() % pool.size()];
            }
        }
        // And now and then anything at all in one field.
        if (random() % 4 == 0) r[random() % r.size()] = kAnyField[random() % kAnyField.size()];

        const std::vector<db::Value> values = values_of(r);
        const std::vector<std::string> faults = stored_record_faults(values);
        ASSERT_EQ(stored_record_usable(values), faults.empty())
            << "seed " << seed << (faults.empty() ? "" : ": " + faults.front());
        ++(faults.empty() ? usable : refused);
    }
    // Both answers are met often enough for the comparison to mean something.
    EXPECT_GT(usable, 2000);
    EXPECT_GT(refused, 2000);
}

// Milliseconds are a number from 0 to 999: 999 is sound on every path, 1000 is told as
// out of range (its words, not only the field's width), for the event and its epoch alike.
TEST(StoredRecords, MillisecondsEndAt999) {
    struct Case {
        int k;
        const char* msecs;
        const char* line;  // none: sound
    };
    const Case cases[] = {
        {22, "999", nullptr},
        {22, "1000", "MILLISECONDS - Invalid entry - Must be a number between 0 and 999"},
        {22, "0999", "MILLISECONDS - Cannot be longer than 3 characters"},
        {44, "999", nullptr},
        {44, "1000", "EPOCH MILLISECONDS - Invalid entry - Must be a number between 0 and 999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.k) + " " + c.msecs);
        Record r = birth();
        r[static_cast<std::size_t>(c.k - 1)] = c.msecs;
        const std::vector<db::Value> values = values_of(r);
        const std::vector<std::string> faults = stored_record_faults(values);
        EXPECT_EQ(stored_record_usable(values), c.line == nullptr);
        if (c.line == nullptr) {
            EXPECT_EQ(faults, std::vector<std::string>{});
        } else {
            ASSERT_EQ(faults.size(), 1u);
            EXPECT_EQ(faults.front(), std::string(c.line) + ". The window has no box for them: SAVE EVENT saves them as 0");
        }
    }
}

// What the entry window has no box for is told with what SAVE EVENT does with it, and the
// save does it: the record it writes is one every path can use, and nothing else changes.
TEST(StoredRecords, TheSaveMendsWhatTheWindowHasNoBoxForAsItsWordsSay) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::optional<std::string>>> fields;
        const char* said;  // in the last line told
        std::vector<std::pair<int, std::string>> saved;
    };
    const std::string long_place(41, 'p');
    const Case cases[] = {
        {"milliseconds 5000", {{22, "5000"}}, "SAVE EVENT saves them as 0", {{22, "0"}}},
        {"milliseconds that are letters", {{22, "ab"}}, "SAVE EVENT saves them as 0", {{22, "0"}}},
        {"the epoch's milliseconds 5000", {{44, "5000"}}, "SAVE EVENT saves them as 0", {{44, "0"}, {50, "Y"}, {39, "9"}}},
        {"epoch month 13",
         {{39, "13"}},
         "SAVE EVENT drops it, to be calculated again with CALCULATE/CHANGE EPOCH",
         {{50, "N"}, {29, ""}, {30, ""}, {38, ""}, {39, ""}, {40, ""}, {44, ""}, {45, ""}, {52, ""}, {53, ""}}},
        {"an epoch without a day, and its milliseconds 5000",
         {{38, std::nullopt}, {44, "5000"}},
         "SAVE EVENT drops it",
         {{50, "N"}, {38, ""}, {44, ""}}},
        {"an epoch place too long", {{29, long_place}}, "SAVE EVENT drops it", {{50, "N"}, {29, ""}}},
        {"no epoch, its place too long", {{50, "N"}, {29, long_place}}, "SAVE EVENT empties them",
         {{50, "N"}, {29, ""}, {39, "9"}}},
        {"no epoch, its mark too long", {{50, "Nope"}}, "SAVE EVENT empties them", {{50, "N"}, {39, "9"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record r = birth();
        for (const auto& [k, text] : c.fields) r[static_cast<std::size_t>(k - 1)] = text;
        const std::vector<std::string> faults = stored_record_faults(values_of(r));
        ASSERT_FALSE(faults.empty());
        EXPECT_NE(faults.back().find(c.said), std::string::npos) << faults.back();

        // Shown in the entry window as it shows a record, and saved.
        EntryWindowModel model;
        const EventColumns shown = stored_event_as_shown(values_of(r));
        for (int k = 1; k <= event_column::last_event_field; ++k) set_entry_column(model, k, shown[static_cast<std::size_t>(k)]);
        const EntryWindowModel before = model;
        EXPECT_TRUE(mend_beyond_boxes(model));
        EXPECT_EQ(stored_event_faults(entry_window_columns(model)), std::vector<std::string>{});
        for (const auto& [k, text] : c.saved) EXPECT_EQ(entry_column(model, k), text) << "field " << k;
        // The boxes the user types into are as they were.
        for (int k = 1; k <= 28; ++k) {
            if (k != event_column::msecs) {
                EXPECT_EQ(entry_column(model, k), entry_column(before, k)) << "field " << k;
            }
        }
        EXPECT_FALSE(mend_beyond_boxes(model)) << "mended once";
    }
}

}  // namespace
}  // namespace velmorak
