// How option fields are read whatever a database stored in them: numbers written as
// texts, Yes/No fields, "True"/"False" texts and empty fields, and the one-record
// option tables.

#include "data/option_values.h"
#include "platform/runtime_error.h"
#include "reference_fixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmorak {
namespace {

// Conversion of a text is all or nothing: " 12.5 " gives 12.5 because outer blanks are dropped,
// while "12abc" is refused rather than cut to 12. The word True counts as -1, the same as a Yes/No
// field, but "Yes" is no number.
TEST(OptionValues, NumbersAreReadFromNumbersYesNoFieldsAndWholeNumericTexts) {
    struct Case {
        const char* what;
        db::Value value;
        std::optional<double> number;  // nullopt: a type mismatch (13)
    };
    const Case cases[] = {
        {"number", db::Value(12.5), 12.5},
        {"yes", db::Value(true), -1.0},
        {"no", db::Value(false), 0.0},
        {"text with blanks around", db::Value(" 12.5 "), 12.5},
        {"text True in any case", db::Value("tRUE"), -1.0},
        {"text False", db::Value("False"), 0.0},
        {"negative text", db::Value("-3"), -3.0},
        {"number followed by letters", db::Value("12abc"), std::nullopt},
        {"empty text", db::Value(""), std::nullopt},
        {"word", db::Value("Yes"), std::nullopt},
    };
    for (const Case& c : cases) {
        if (c.number) {
            EXPECT_EQ(option_number(c.value), *c.number) << c.what;
        } else {
            // The exception is caught by hand because its number has to be compared; ADD_FAILURE
            // is reached when the call returns instead of throwing.
            try {
                option_number(c.value);
                ADD_FAILURE() << c.what << " read as a number";
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.number(), error_number::type_mismatch) << c.what;
            }
        }
    }
    // An empty field is not an empty text: db::Value() must raise 94, whereas "" above raises a
    // type mismatch.
    try {
        option_number(db::Value());
        ADD_FAILURE() << "an empty field read as a number";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 94) << "Invalid use of Null";
    }
    // The two halves together rule out other roundings: cutting off would turn 3.5 into 3, and
    // rounding halves up would turn 2.5 into 3.
    EXPECT_EQ(option_int16(db::Value("2.5")), 2);  // to the even neighbour
    EXPECT_EQ(option_int16(db::Value(3.5)), 4);
}

// The two predicates are not opposites. An empty field and "abc" answer false to both, without the
// error option_number raises for them, so neither predicate may be replaced by negating the other.
TEST(OptionValues, TicksAreTrueOnlyForANonZeroNumberAndFalseOnlyForAZeroOne) {
    struct Case {
        const char* what;
        db::Value value;
        bool flag;
        bool is_false;
    };
    // 0.25 guards against rounding to a whole number before the test, which would make it 0 and so
    // cleared.
    const Case cases[] = {
        {"empty field", db::Value(), false, false},
        {"yes", db::Value(true), true, false},
        {"no", db::Value(false), false, true},
        {"-1", db::Value(-1.0), true, false},
        {"0", db::Value(0.0), false, true},
        {"0.25", db::Value(0.25), true, false},
        {"text 0", db::Value(" 0 "), false, true},
        {"text -1", db::Value("-1"), true, false},
        {"text True", db::Value("True"), true, false},
        {"text False", db::Value("false"), false, true},
        // Neither ticked nor cleared: a text that is not a number.
        {"text abc", db::Value("abc"), false, false},
        {"empty text", db::Value(""), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(option_flag(c.value), c.flag) << c.what;
        EXPECT_EQ(option_is_false(c.value), c.is_false) << c.what;
    }
}

TEST(OptionValues, TextsShowYesNoAsWordsAndSinglesWithSevenDigits) {
    EXPECT_EQ(option_text(db::Value(true)), "True");
    EXPECT_EQ(option_text(db::Value(false)), "False");
    EXPECT_EQ(option_text(db::Value("Placidus")), "Placidus");
    EXPECT_THROW(option_text(db::Value()), RuntimeError);

    // Worked values: 23.4392911 keeps seven digits and becomes 23.43929; 1234567 just fits and
    // stays plain, while 1e20 switches to an exponent with a capital E and a sign.
    struct Case {
        double value;
        const char* text;
    };
    // A Single holds about seven significant digits; more would show float noise.
    const Case cases[] = {
        {0.0, "0"}, {0.1, "0.1"}, {1.0 / 3.0, "0.3333333"}, {-2.5, "-2.5"}, {1234567.0, "1234567"},
        {1e20, "1E+20"}, {23.4392911, "23.43929"},
    };
    for (const Case& c : cases) EXPECT_EQ(single_text(c.value), c.text) << c.value;
}

TEST(OptionValues, StoringNeedsTheTablesOneRecordAndWritesIntoIt) {
    // Declared first so that it is destroyed last, after the recordset and the database whose file
    // lies in it.
    testing::TempFolder folder;
    auto database = db::Database::create(folder.file("options.db"));
    database->create_table(db::TableDef{"options", {{"orb", db::FieldType::Single, 0}, {"name", db::FieldType::Text, 20}}, {}});
    auto recordset = database->open_table("options");

    try {
        store_option_field(*recordset, "orb", db::Value(8.0));
        ADD_FAILURE() << "an empty option table took a value";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), error_number::no_current_record);
    }
    EXPECT_EQ(recordset->record_count(), 0) << "no record is made for the value";

    // Both fields are filled so that the later check can tell a change to one field from a
    // rewritten record.
    recordset->add_new();
    recordset->set("orb", db::Value(5.0));
    recordset->set("name", db::Value("first"));
    recordset->update();
    // Must turn 5.0 into 7.5 in the existing record and leave "name" alone.
    store_option_field(*recordset, "orb", db::Value(7.5));
    recordset->move_first();
    EXPECT_EQ(recordset->get("orb").as_double(), 7.5);
    EXPECT_EQ(recordset->get("name").as_text(), "first");
    // The field's type picks the format, not its stored content: 7.5 is stored, yet the 1/3 passed
    // in is shown. The Single field cuts it to seven digits; the Text field below gives what
    // option_text gives.
    EXPECT_EQ(shown_text(*recordset, "ORB", db::Value(1.0 / 3.0)), "0.3333333") << "field names in any case";
    EXPECT_EQ(shown_text(*recordset, "name", db::Value(1.0 / 3.0)), option_text(db::Value(1.0 / 3.0)));
    // No edit may stay open after storing and showing.
    EXPECT_FALSE(recordset->editing());
}

}  // namespace
}  // namespace velmorak
