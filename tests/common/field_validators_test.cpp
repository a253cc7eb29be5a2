/*
 * Checks the validators behind the entry boxes, the numeric check they build on and the rules they
 * follow. A validator returns true when it refuses a text and tells the reason through Messages;
 * RecordingMessages keeps what was shown so that texts_of can compare it in order. The predicates
 * field_accepts and saving_accepted have the opposite sense, true for accepted, and show nothing.
 * Tables fix the limits and the exact wordings, and generated texts then check that validator and
 * predicate agree and that an accepted number is usable.
 */
#include "common/field_validators.h"

#include "common/generated_texts.h"
#include "core/legacy_numeric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace velmorak {
namespace {

using Validator = std::function<bool(std::string_view, bool, Messages&)>;

// Also checks the title, icon and buttons of each message, so a caller comparing texts covers
// these as well. The checks are EXPECT and not ASSERT because a fatal assertion cannot be used in
// a function that returns a value.
std::vector<std::string> texts_of(const RecordingMessages& messages) {
    std::vector<std::string> texts;
    for (const Message& m : messages.shown()) {
        EXPECT_EQ(m.title, "VELMORAK");
        EXPECT_EQ(m.icon, MessageIcon::None);
        EXPECT_EQ(m.buttons, MessageButtons::Ok);
        texts.push_back(m.text);
    }
    return texts;
}

const std::string kIllegal = "Illegal character - Re-enter number";
const std::string kMinus = "Minus sign not allowed - Re-enter number";
const std::string kBlank = "Entry cannot be left BLANK";

TEST(CheckNumericEntry, EachKindOfOffendingCharacterIsToldOnceInTheOrderMet) {
    struct Case {
        const char* text;
        std::vector<std::string> messages;
    };
    // A minus sign is allowed in the first position alone, so "-5" and even "-" pass while "1-2-3"
    // is told once for its two signs. Blanks are not trimmed, and a plus sign or a decimal point
    // counts as an illegal character. "-1e309" is refused for its letter, before its size could
    // matter.
    const Case cases[] = {
        {"", {}},
        {"123", {}},
        {"-5", {}},
        {"-", {}},
        {"05", {}},
        {"a-b", {kIllegal, kMinus}},
        {"1-a", {kMinus, kIllegal}},
        {"1-2", {kMinus}},
        {"1-2-3", {kMinus}},
        {"--", {kMinus}},
        {" ", {kIllegal}},
        {"1.5", {kIllegal}},
        {"+3", {kIllegal}},
        {" 7 ", {kIllegal}},
        {"-1e309", {kIllegal}},
    };
    for (const Case& c : cases) {
        RecordingMessages messages;
        // The return value is true as soon as one message was due, so the expected result follows
        // from the list of messages.
        EXPECT_EQ(check_numeric_entry(c.text, messages), !c.messages.empty()) << c.text;
        EXPECT_EQ(texts_of(messages), c.messages) << '"' << c.text << '"';
    }
    // 500 pasted letters: one message, not 500.
    RecordingMessages pasted;
    EXPECT_TRUE(check_numeric_entry(std::string(500, 'x'), pasted));
    EXPECT_EQ(texts_of(pasted), std::vector<std::string>{kIllegal});
}

struct FieldCase {
    const char* validator;
    const char* text;
    // True in every row of the table below, since no row there has an empty text; the blank rule
    // has its own test.
    bool blank_allowed;
    std::vector<std::string> messages;  // empty: accepted
};

// Lets the tables choose a validator by a short name. The hours validator takes the clock format
// as an additional argument, so two lambdas bind it to give both forms the common signature.
Validator validator_named(std::string_view name) {
    if (name == "day") return check_day_field;
    if (name == "deg359") return check_degrees_359_field;
    if (name == "hours12")
        return [](std::string_view t, bool b, Messages& m) { return check_hours_field(t, b, true, m); };
    if (name == "hours24")
        return [](std::string_view t, bool b, Messages& m) { return check_hours_field(t, b, false, m); };
    if (name == "lat") return check_latitude_degrees_field;
    if (name == "ns") return check_north_south_field;
    if (name == "long") return check_longitude_degrees_field;
    if (name == "ew") return check_east_west_field;
    if (name == "min") return check_minutes_field;
    if (name == "month") return check_month_field;
    // The year box has no range of its own: beyond the blank rule, just the numeric check applies.
    if (name == "year") return check_not_blank_field;
    // A mistyped name is recorded as a failure, and a real validator is still returned, because
    // calling an empty std::function would throw.
    ADD_FAILURE() << "no validator " << name;
    return check_minutes_field;
}

TEST(FieldValidators, EveryRangedRuleNamesItsRangeWhenItRefuses) {
    for (const FieldRule* rule : {&field_rule::day, &field_rule::degrees_359, &field_rule::hours_12,
                                  &field_rule::hours_24, &field_rule::latitude_degrees,
                                  &field_rule::longitude_degrees, &field_rule::minutes, &field_rule::month}) {
        // Checked before the limits are used, since low and high mean something for a ranged rule
        // alone.
        ASSERT_TRUE(rule->ranged);
        // The limits must appear in the message in this form: 1 and 31 give "1 to 31", which the
        // day message contains. Changing a limit without its wording fails here.
        const std::string range = std::to_string(rule->low) + " to " + std::to_string(rule->high);
        EXPECT_NE(std::string(rule->message).find(range), std::string::npos) << rule->message;
    }
}

TEST(FieldValidators, AcceptAndRefuseWithTheirMessages) {
    // The character check comes first, and when it refuses, its message is the only one: "3a" and
    // "1-2" are not also told their range. A lone minus sign passes that check and reads as 0,
    // which is below the range for day and month but inside it for minutes. The ranges include
    // both ends, so the rows sit on a limit and just beyond it. The letter boxes take exactly one
    // capital letter.
    const FieldCase cases[] = {
        // day of month: 1..31 whatever the month
        {"day", "1", true, {}},
        {"day", "31", true, {}},
        {"day", "0", true, {"Invalid number of days - Valid Range 1 to 31"}},
        {"day", "32", true, {"Invalid number of days - Valid Range 1 to 31"}},
        {"day", "-", true, {"Invalid number of days - Valid Range 1 to 31"}},
        {"day", "3a", true, {kIllegal}},
        // degrees 0..359
        {"deg359", "0", true, {}},
        {"deg359", "359", true, {}},
        {"deg359", "360", true, {"Valid Range 0 to 359"}},
        {"deg359", "-1", true, {"Valid Range 0 to 359"}},
        // hours by the clock format
        {"hours12", "0", true, {}},
        {"hours12", "12", true, {}},
        {"hours12", "13", true, {"Invalid number of hours - Valid Range 0 to 12"}},
        {"hours24", "13", true, {}},
        {"hours24", "23", true, {}},
        {"hours24", "24", true, {"Invalid number of hours - Valid Range 0 to 23"}},
        {"hours12", "24", true, {"Invalid number of hours - Valid Range 0 to 12"}},
        // latitude degrees 0..90: the hemisphere is the N/S box's, never a sign
        {"lat", "0", true, {}},
        {"lat", "90", true, {}},
        {"lat", "91", true, {"Valid Range 0 to 90"}},
        {"lat", "-1", true, {"Valid Range 0 to 90"}},
        {"lat", "-45", true, {"Valid Range 0 to 90"}},
        {"lat", "-90", true, {"Valid Range 0 to 90"}},
        // north/south: exactly N or S
        {"ns", "N", true, {}},
        {"ns", "S", true, {}},
        {"ns", "n", true, {"Only N & S valid"}},
        {"ns", " ", true, {"Only N & S valid"}},
        {"ns", "NS", true, {"Only N & S valid"}},
        // longitude degrees 0..180: east or west is the E/W box's
        {"long", "0", true, {}},
        {"long", "180", true, {}},
        {"long", "181", true, {"Valid Range 0 to 180"}},
        {"long", "-1", true, {"Valid Range 0 to 180"}},
        {"long", "-180", true, {"Valid Range 0 to 180"}},
        // east/west
        {"ew", "E", true, {}},
        {"ew", "W", true, {}},
        {"ew", "w", true, {"Only E & W valid"}},
        {"ew", "N", true, {"Only E & W valid"}},
        // minutes and seconds 0..59
        {"min", "05", true, {}},
        {"min", "59", true, {}},
        {"min", "-", true, {}},
        {"min", "60", true, {"Range 0 to 59"}},
        {"min", "-5", true, {"Range 0 to 59"}},
        {"min", "1-2", true, {kMinus}},
        {"min", " ", true, {kIllegal}},
        {"min", "99999", true, {"Range 0 to 59"}},
        // month 1..12
        {"month", "1", true, {}},
        {"month", "12", true, {}},
        {"month", "13", true, {"Invalid month - Valid Range 1 to 12"}},
        {"month", "-", true, {"Invalid month - Valid Range 1 to 12"}},
        // years: the numeric check only
        {"year", "-5", true, {}},
        {"year", "0", true, {}},
        {"year", "123456", true, {}},
        {"year", "1.5", true, {kIllegal}},
    };
    for (const FieldCase& c : cases) {
        RecordingMessages messages;
        // The message list decides the expected result here too, so a row cannot contradict
        // itself.
        const bool error = validator_named(c.validator)(c.text, c.blank_allowed, messages);
        EXPECT_EQ(error, !c.messages.empty()) << c.validator << " '" << c.text << "'";
        EXPECT_EQ(texts_of(messages), c.messages) << c.validator << " '" << c.text << "'";
    }
}

TEST(FieldValidators, EmptyTextPassesSilentlyOnlyWhenBlankIsAllowed) {
    for (const char* name : {"day", "deg359", "hours12", "hours24", "lat", "ns", "long", "ew",
                             "min", "month", "year"}) {
        // A separate recorder for each call, so the silence of the first is not mixed up with the
        // message of the second.
        RecordingMessages allowed;
        EXPECT_FALSE(validator_named(name)("", true, allowed)) << name;
        EXPECT_TRUE(allowed.empty()) << name;

        RecordingMessages refused;
        EXPECT_TRUE(validator_named(name)("", false, refused)) << name;
        // One message and no more: an empty text that is refused is not also checked for range or
        // for its letter.
        EXPECT_EQ(texts_of(refused), std::vector<std::string>{kBlank}) << name;
    }
}

// Daylight saving is hours with a fraction, as the atlas writes half an hour (".5").
// None or more is taken; more than two hours (the most clocks have gone forward for
// summer) is only warned about, and the text stays. Below none, and a text that is no
// number, are refused with the numeric check's messages or the sign's.
TEST(DaylightSavingField, TakesAnySavingOfNoneOrMoreWarnsBeyondTwoHoursAndRefusesANegativeOne) {
    const std::string warning = "WARNING - Daylight Saving time normally 1 or 2 hours";
    const std::string negative = "DAYLIGHT SAVING TIME - Must be positive";
    struct Case {
        const char* text;
        bool accepted;
        std::vector<std::string> messages;
    };
    // The limit for the warning is strict: 2.0 is silent and 2.01 is warned about, yet still
    // accepted. The sign is judged by value, so "-0" and "-.0" pass as none while "-.5" is
    // refused. The digits may be missing on one side of the point, as in ".5" and "1.", but not on
    // both. Texts with illegal characters get the numeric check's messages and no remark on their
    // size.
    const Case cases[] = {
        {"0", true, {}},        {"1", true, {}},          {"2", true, {}},         {".5", true, {}},
        {"0.5", true, {}},      {"1.5", true, {}},        {"2.0", true, {}},       {"1.", true, {}},
        {"-0", true, {}},       {"-.0", true, {}},        {"2.5", true, {warning}}, {"3", true, {warning}},
        {"12", true, {warning}}, {"2.01", true, {warning}}, {"999", true, {warning}},
        {"-1", false, {negative}}, {"-.5", false, {negative}}, {"-12", false, {negative}},
        {"1e3", false, {kIllegal}}, {"1..5", false, {kIllegal}}, {"1,5", false, {kIllegal}},
        {" 1", false, {kIllegal}},  {"a", false, {kIllegal}},   {"+1", false, {kIllegal}},
        {"1-", false, {kMinus}},    {"a-", false, {kIllegal, kMinus}},
        // A lone minus sign passes the numeric check and reads as none, as in every number
        // box; a point without a digit is no number.
        {"-", true, {}},            {".", false, {kIllegal}},   {"-.", false, {kIllegal}},
    };
    for (const Case& c : cases) {
        RecordingMessages messages;
        // The validator returns true for a refusal, the predicate true for an acceptance, hence
        // the negation here and not on the next check. A warned value such as "3" counts as
        // accepted in both.
        EXPECT_EQ(check_daylight_saving_field(c.text, true, messages), !c.accepted) << c.text;
        EXPECT_EQ(saving_accepted(c.text), c.accepted) << c.text;
        EXPECT_EQ(texts_of(messages), c.messages) << c.text;
    }
    RecordingMessages allowed;
    EXPECT_FALSE(check_daylight_saving_field("", true, allowed));
    EXPECT_TRUE(allowed.empty());
    RecordingMessages refused;
    EXPECT_TRUE(check_daylight_saving_field("", false, refused));
    EXPECT_EQ(texts_of(refused), std::vector<std::string>{kBlank});
    // The predicate has no flag for blanks and refuses an empty text, so it agrees with the
    // validator when blanks are not allowed.
    EXPECT_FALSE(saving_accepted(""));
}

TEST(DaylightSavingField, WhatItAcceptsIsADecimalNumberOfHoursTheChartCanUse) {
    for (const std::string& text : test::generated_texts(47, 20000)) {
        RecordingMessages messages;
        // Blanks are refused here to match the predicate, which would otherwise disagree on an
        // empty text.
        const bool refused = check_daylight_saving_field(text, false, messages);
        ASSERT_EQ(refused, !saving_accepted(text)) << '"' << text << '"';
        if (refused) {
            ASSERT_FALSE(messages.empty()) << '"' << text << '"';
            continue;
        }
        // This and the next two checks pin the form of an accepted text: digits, at most one
        // point, and a minus sign nowhere but in front.
        ASSERT_EQ(text.find_first_not_of("-0123456789."), std::string::npos) << '"' << text << '"';
        ASSERT_LE(std::count(text.begin(), text.end(), '.'), 1) << '"' << text << '"';
        ASSERT_EQ(text.find('-', 1), std::string::npos) << '"' << text << '"';
        const double hours = val(text);
        // A leading minus sign can still be present, but only with a value of zero, as in "-0".
        ASSERT_GE(hours, 0.0) << '"' << text << '"';
        // Only a saving beyond two hours is told, and only as a warning.
        ASSERT_EQ(messages.empty(), hours <= 2.0) << '"' << text << '"';
    }
}

TEST(FieldRules, TheBoxCheckRefusesExactlyWhatTheRuleRefusesAndAcceptsOnlyNumbersInRange) {
    using namespace field_rule;
    // Covers the ranged rules, the plain number rule, which has no range, and the two letter
    // rules.
    const FieldRule* rules[] = {&day,     &degrees_359, &hours_12, &hours_24,    &latitude_degrees,
                                &longitude_degrees, &minutes, &month,  &number, &north_south,
                                &east_west};
    for (const std::string& text : test::generated_texts(41, 20000)) {
        for (const FieldRule* rule : rules) {
            RecordingMessages messages;
            const bool refused = check_field(*rule, text, false, messages);
            // Both sides are computed separately from the same rule, so a box cannot accept what
            // the silent check refuses, or the reverse.
            ASSERT_EQ(refused, !field_accepts(*rule, text)) << '"' << text << '"';
            // A refusal is always told; an acceptance never.
            ASSERT_EQ(messages.empty(), !refused) << '"' << text << '"';
            // A refused text has no usable value, and an accepted letter such as N is not a
            // number, so neither goes on to the numeric checks.
            if (refused || rule->kind != FieldRule::Kind::number) continue;
            // What a number box accepts is a whole number the program can use.
            ASSERT_TRUE(numeric_text(text)) << '"' << text << '"';
            const double value = val(text);
            // A long enough run of digits exceeds what a double can hold. For the number rule,
            // which has no range, this is the one check on size.
            ASSERT_TRUE(std::isfinite(value)) << '"' << text << '"';
            if (rule->ranged) {
                ASSERT_GE(value, rule->low) << '"' << text << '"';
                ASSERT_LE(value, rule->high) << '"' << text << '"';
            }
        }
    }
}

}  // namespace
}  // namespace velmorak
