// Field values and their conversions.

#include "db_fixture.h"

namespace velmorak::db {
namespace {

using testing::error_of;

TEST(Value, ConversionsFollowTheRuntime) {
    EXPECT_EQ(Value(0.5).as_text(), "0.5");
    EXPECT_EQ(Value(-12).as_text(), "-12");
    EXPECT_EQ(Value(1e20).as_text(), "1E+20");
    EXPECT_EQ(Value(1.0 / 3.0).as_text(), "0.333333333333333");
    EXPECT_EQ(Value(true).as_text(), "True");
    EXPECT_EQ(Value(" 12.5 ").as_double(), 12.5);
    EXPECT_EQ(Value("1E3").as_double(), 1000.0);
    EXPECT_EQ(Value(true).as_double(), -1.0);
    EXPECT_EQ(Value(2.5).as_long(), 2);
    EXPECT_EQ(Value(3.5).as_long(), 4);
    EXPECT_TRUE(Value("true").as_bool());
    EXPECT_FALSE(Value("0").as_bool());
    EXPECT_EQ(Value().text_or_empty(), "");
    EXPECT_EQ(Value("").text_or_empty(), "");
    EXPECT_NE(Value(), Value(""));
    EXPECT_EQ(error_of([] { Value().as_text(); }), 94);
    EXPECT_EQ(error_of([] { Value("").as_double(); }), 13);
    EXPECT_EQ(error_of([] { Value("12abc").as_double(); }), 13);
    EXPECT_EQ(error_of([] { Value("inf").as_double(); }), 13);
    EXPECT_EQ(error_of([] { Value(3e9).as_long(); }), 6);
    EXPECT_EQ(seek_op(">="), SeekOp::GreaterEqual);
    EXPECT_EQ(error_of([] { seek_op("=>"); }), 3001);
}

// A BLOB reads as its bytes where a text is wanted and is no number whatever it spells;
// an integer beyond 2^53 is a number kept whole, read as its double.
TEST(Value, ABlobIsNoNumberAndALargeIntegerIsKeptWhole) {
    const Value blob = Value::blob("12");
    EXPECT_TRUE(blob.is_blob());
    EXPECT_FALSE(blob.is_text());
    EXPECT_FALSE(blob.is_number());
    EXPECT_EQ(blob.as_text(), "12");
    EXPECT_EQ(blob.text_view(), "12");
    EXPECT_EQ(error_of([&] { blob.as_double(); }), 13);
    EXPECT_EQ(error_of([&] { blob.as_bool(); }), 13);
    EXPECT_NE(blob, Value("12"));

    const Value largest = Value::stored_integer(9223372036854775807);
    EXPECT_TRUE(largest.is_number());
    EXPECT_EQ(largest.whole_integer(), 9223372036854775807);
    EXPECT_EQ(largest.as_double(), 9223372036854775808.0);
    EXPECT_NE(largest, Value::stored_integer(9223372036854775806));
    EXPECT_EQ(error_of([&] { largest.as_long(); }), 6);
    // Within 2^53 a stored integer is the double every other number is.
    EXPECT_EQ(Value::stored_integer(-42), Value(-42));
    EXPECT_FALSE(Value::stored_integer(-42).whole_integer());
}

}  // namespace
}  // namespace velmorak::db
