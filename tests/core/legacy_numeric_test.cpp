#include "core/legacy_numeric.h"
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace velmorak {
namespace {

TEST(LegacyNumeric, IntRoundsTowardsMinusInfinity) {
    struct Case { double x, expected; };
    const Case cases[] = {{2.7, 2}, {-2.7, -3}, {-2.0, -2}, {0.0, 0}, {-0.5, -1}, {1e10 + 0.5, 1e10}};
    for (const auto& c : cases) EXPECT_EQ(vb_int(c.x), c.expected) << c.x;
    EXPECT_EQ(vb_fix(-2.7), -2.0);
}

TEST(LegacyNumeric, SixteenBitConversionRoundsHalvesToEven) {
    struct Case { double x; int expected; };
    const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                          {2.4999, 2}, {2.5001, 3}, {32767.4, 32767}, {-32768.4, -32768}};
    for (const auto& c : cases) EXPECT_EQ(to_int16(c.x), c.expected) << c.x;
}

TEST(LegacyNumeric, SixteenBitConversionOverflowIsError6) {
    for (double x : {32767.5, 32768.0, -32768.6, 1e9, std::nan("")}) {
        try {
            to_int16(x);
            FAIL() << x;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 6) << x;
        }
    }
    EXPECT_EQ(to_int32(32768.0), 32768);
    EXPECT_THROW(to_int32(2147483648.0), RuntimeError);
}

TEST(LegacyNumeric, ValTakesTheNumberTheTextBeginsWith) {
    struct Case { const char* text; double expected; };
    const Case cases[] = {{"", 0},        {"abc", 0},      {"12abc", 12},   {"  -3.5", -3.5},
                          {"1 2 3", 123}, {"+7", 7},       {"1.5.2", 1.5},  {".25", 0.25},
                          {"2E3", 2000},  {"2D-1", 0.2},   {"3E", 3},       {"&HFF", 255},
                          {"&O17", 15},   {"-", 0},        {" 05", 5},      {"12:30", 12}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(val(c.text), c.expected) << c.text;
}

// A plain whole number, read at once, gives what the same text read character by
// character gives (a blank after it takes the general reading), signs and leading zeros
// included, up to the longest such text and beyond it.
TEST(LegacyNumeric, ValReadsAPlainWholeNumberAsTheGeneralReadingDoes) {
    const std::vector<std::string> texts = {"0",  "-0", "+0", "7",   "-35", "+12", "007", "-0012", "1990", "32767",
                                            "-32768", "99999", "999999999999999", "-999999999999999",
                                            "+999999999999999", "1234567890123456", "98765432109876543"};
    for (const std::string& text : texts) {
        const double fast = val(text);
        const double general = val(text + " ");
        EXPECT_EQ(fast, general) << text;
        EXPECT_EQ(std::signbit(fast), std::signbit(general)) << text;
    }
    EXPECT_EQ(val("-35"), -35.0);
    EXPECT_EQ(val("999999999999999"), 999999999999999.0);
}

// A number too large for a Double, or a hexadecimal or octal one beyond 32 bits, is an
// overflow (error 6), never infinity or a wrapped integer; one too small is 0.
TEST(LegacyNumeric, ValRaisesOverflowForNumbersTooLarge) {
    const std::vector<std::string> too_large = {"1e309",       "-1E309",         "1D400",
                                                std::string(400, '9'), "&HFFFFFFFFFFFFFFFFFFFF", "&H100000000",
                                                "&O40000000000", "&777777777777"};
    for (const std::string& text : too_large) {
        try {
            val(text);
            FAIL() << text;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 6) << text;
        }
    }
    struct Case { const char* text; double expected; };
    const Case cases[] = {{"&HFFFFFFFF", 4294967295.0}, {"&O37777777777", 4294967295.0}, {"1e308", 1e308},
                          {"1e-400", 0.0},            {"-0.0000001e-330", 0.0},         {"1.5e-320", 1.5e-320}};
    for (const auto& c : cases) EXPECT_EQ(val(c.text), c.expected) << c.text;
}

TEST(LegacyNumeric, StrPutsABlankBeforeNonNegativeNumbers) {
    struct Case { double x; const char* expected; };
    const Case cases[] = {{0, " 0"},        {5, " 5"},           {-5, "-5"},
                          {0.5, " .5"},     {-0.5, "-.5"},       {1.25, " 1.25"},
                          {1e15, " 1E+15"}, {123456789012345.0, " 123456789012345"},
                          {0.0001, " .0001"}, {0.00001, " 1E-05"}, {1.0 / 3.0, " .333333333333333"}};
    for (const auto& c : cases) EXPECT_EQ(str(c.x), c.expected) << c.x;
    EXPECT_EQ(str(3021LL), " 3021");
    EXPECT_EQ(str(-1LL), "-1");
}

TEST(LegacyNumeric, PiLiteralAndDerivedConstants) {
    EXPECT_EQ(kPi, 3.14159265358979);
    EXPECT_NE(kPi, M_PI);
    EXPECT_DOUBLE_EQ(kDegToRad, 0.017453292519943278);
    EXPECT_DOUBLE_EQ(kTwoPi, 6.28318530717958);
}

TEST(LegacyNumeric, SingleRounding) {
    EXPECT_EQ(to_single(0.1), 0.1f);
    EXPECT_NE(static_cast<double>(to_single(0.1)), 0.1);
    EXPECT_EQ(static_cast<double>(to_single(16777217.0)), 16777216.0);
}

TEST(LegacyNumeric, CheckedArithmeticRaisesInsteadOfCarryingInfinity) {
    EXPECT_DOUBLE_EQ(checked_divide(1, 4), 0.25);
    try {
        checked_divide(1, 0);
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 11);
    }
    EXPECT_THROW(checked_result(INFINITY), RuntimeError);
    EXPECT_THROW(checked_result(NAN), RuntimeError);
}

// Names are shown in capitals whole: accented small letters take their capitals too, and
// what has no capital of its own or is no UTF-8 stays as it was.
TEST(LegacyNumeric, UpperCaseGivesEveryLetterOfAUtf8TextItsCapital) {
    const struct {
        const char* text;
        const char* upper;
    } cases[] = {
        {"élan", "ÉLAN"},
        {"örebro test", "ÖREBRO TEST"},
        {"Århus, Zürich; Łódź", "ÅRHUS, ZÜRICH; ŁÓDŹ"},
        {"ÿ ı ſ œ ĳ", "Ÿ I S Œ Ĳ"},          // Latin-1 and Latin Extended-A, each to its own capital
        {"Αθήνα Москва", "ΑΘΉΝΑ МОСКВА"},    // other alphabets as the windows show them
        {"Straße 12 – ⁂", "STRAßE 12 – ⁂"},  // ß has no single capital; marks stay
        {"Family", "FAMILY"},
        {"", ""},
        {"\xE9lan", "\xE9LAN"},            // a Latin-1 byte, no UTF-8: kept as it is
        {"a\xC3", "A\xC3"},                // a sequence cut short at the end
        {"\xED\xA0\x80x", "\xED\xA0\x80X"},  // a surrogate is no character
    };
    for (const auto& c : cases) EXPECT_EQ(upper_case(c.text), c.upper) << c.text;
}

}  // namespace
}  // namespace velmorak
