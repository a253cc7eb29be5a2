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

}  // namespace
}  // namespace velmorak::db
