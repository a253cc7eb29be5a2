/*
 * Checks the entry rules of two editors, one for zodiacs and one for aspects, at both points where
 * they apply. Leaving a box judges that box alone, may tidy its text, and reports through
 * RecordingMessages; the check made on saving looks at the whole record and returns its faults as
 * lines in a fixed order. The tests of the saving checks start from a record that passes, break
 * one thing and compare the complete list, so an extra, lost or reordered line fails. The two
 * points differ on purpose in places: a blank box may be left freely but can be refused on saving.
 */
#include "common/aspect_editor_rules.h"
#include "common/field_validators.h"
#include "common/zodiac_editor_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velmorak {
namespace {

// The two faults of the character test. When a text has both, this one is reported first.
const std::string kIllegal = "Illegal character - Re-enter number";
const std::string kMinus = "Minus sign not allowed - Re-enter number";

// Returns the texts in the order shown, so comparing the result also checks how many messages
// there were. Title and icon are checked here for each message, with EXPECT so that a wrong one
// does not cut the list short.
std::vector<std::string> texts_of(const RecordingMessages& messages) {
    std::vector<std::string> texts;
    for (const Message& m : messages.shown()) {
        EXPECT_EQ(m.title, "VELMORAK");
        EXPECT_EQ(m.icon, MessageIcon::None);
        texts.push_back(m.text);
    }
    return texts;
}

// A complete epoch zodiac with unequal signs that passes the check.
ZodiacEditor epoch_zodiac() {
    ZodiacEditor e;
    e.z_name = "Fagan epoch";
    e.z_star = "Spica";
    e.z_defined = "Epoch";
    e.z_constellation = "Unequal";
    e.z_day = "15";
    e.z_month = "6";
    e.z_year = "221";
    e.z_gj = "J";
    e.z_deg = "359";
    e.z_min = "59";
    e.z_sec = "0";
    for (int k = 1; k <= 12; ++k) {
        // Sign k starts at 30 * (k - 1) + 3 degrees: 3 for k = 1, 33 for k = 2, 333 for k = 12.
        // All stay within 0 to 359 and none is a multiple of 30, so a start overwritten by the
        // check cannot be mistaken for one that was kept.
        e.z_degs[static_cast<std::size_t>(k)] = std::to_string(30 * (k - 1) + 3);
        e.z_mins[static_cast<std::size_t>(k)] = "30";
    }
    return e;
}

// Lines are compared character for character, including the two blanks after the dash here.
const char* const kDay = "DAY OF THE MONTH -  Invalid entry";
const char* const kMonth = "MONTH OF THE YEAR - Invalid entry";
const char* const kDate = "DATE - Invalid number of days for the month";
const char* const kYearRange = "YEAR - Must be a number between -32768 and 32767";

// One fault can give more than one line. A blank definition fails both the blank test and the
// choice of 'Star' or 'Epoch', and a blank year brings two lines of advice with it; a blank
// position field gives only its range line.
TEST(CheckZodiacFields, ListsEachFaultInTheOrderOfItsTests) {
    struct Case {
        const char* what;
        std::function<void(ZodiacEditor&)> change;
        std::vector<std::string> lines;
    };
    // Day and month are judged separately, then the day against the month's length. Day 32 in June
    // is outside 1 to 31 and also more than 30, hence two lines; day 31 fails only the second
    // test, and day 0 only the first. Month 13 has no length to compare with, so only the month is
    // reported. 29 February 1900 exists in the Julian calendar, where each fourth year is a leap
    // year, but not in the Gregorian, where 1900 divides by 100 but not by 400; 2000 and 0 pass
    // both ways.
    const Case cases[] = {
        {"complete", [](ZodiacEditor&) {}, {}},
        {"blank definition", [](ZodiacEditor& e) { e.z_defined = "  "; },
         {"ZODIAC DEFINED BY FIELD - Cannot be left blank or with only spaces",
          "ZODIAC can only be DEFINED by either 'Star' or 'Epoch'"}},
        {"definition in small letters", [](ZodiacEditor& e) { e.z_defined = "epoch"; },
         {"ZODIAC can only be DEFINED by either 'Star' or 'Epoch'"}},
        {"blank constellations", [](ZodiacEditor& e) { e.z_constellation = ""; },
         {"CONSTELLATION type field - Cannot be left blank or with only spaces",
          "CONSTELLATION TYPE can only be 'Equal' or 'Unequal'"}},
        {"blank name", [](ZodiacEditor& e) { e.z_name = "   "; },
         {"ZODIAC NAME - Cannot be left blank or with only spaces"}},
        {"blank position", [](ZodiacEditor& e) { e.z_deg = e.z_min = e.z_sec = ""; },
         {"DEGREES OF LONGITUDE - Invalid entry - Must be a number between 0 and 359",
          "MINUTES OF LONGITUDE - Invalid entry - Must be a number between 0 and 59",
          "SECONDS OF LONGITUDE - Invalid entry - Must be a number between 0 and 59"}},
        {"position out of range or not a number",
         [](ZodiacEditor& e) {
             // 360 and 60 are the first values past their limits, and "1a" is no number at all;
             // both kinds of fault give the same range line.
             e.z_deg = "360";
             e.z_min = "1a";
             e.z_sec = "60";
         },
         {"DEGREES OF LONGITUDE - Invalid entry - Must be a number between 0 and 359",
          "MINUTES OF LONGITUDE - Invalid entry - Must be a number between 0 and 59",
          "SECONDS OF LONGITUDE - Invalid entry - Must be a number between 0 and 59"}},
        {"blank year", [](ZodiacEditor& e) { e.z_year = " "; },
         {"YEAR - Cannot be left blank or with only spaces ", "       0 and negative years are allowed",
          "       NOTE: enter for example year -35 for 36BC"}},
        {"year 0 and 36 BC", [](ZodiacEditor& e) { e.z_year = "-35"; }, {}},
        {"year beyond 16 bits", [](ZodiacEditor& e) { e.z_year = "40000"; }, {kYearRange}},
        {"year with a minus sign inside", [](ZodiacEditor& e) { e.z_year = "1-2"; }, {kYearRange}},
        {"calendar", [](ZodiacEditor& e) { e.z_gj = "g"; },
         {"GREGORIAN/JULIAN DATE - 'G' or 'J' are the only valid entries"}},
        {"day 0 in February", [](ZodiacEditor& e) { e.z_day = "0", e.z_month = "2"; }, {kDay}},
        {"day 32", [](ZodiacEditor& e) { e.z_day = "32"; }, {kDay, kDate}},
        {"day 31 in June", [](ZodiacEditor& e) { e.z_day = "31"; }, {kDate}},
        {"month 13 weighs no days", [](ZodiacEditor& e) { e.z_day = "31", e.z_month = "13"; }, {kMonth}},
        {"month 0", [](ZodiacEditor& e) { e.z_month = "0"; }, {kMonth}},
        {"29 February 2000 Gregorian", [](ZodiacEditor& e) { e.z_day = "29", e.z_month = "2", e.z_year = "2000", e.z_gj = "G"; }, {}},
        {"29 February 1900 Julian", [](ZodiacEditor& e) { e.z_day = "29", e.z_month = "2", e.z_year = "1900"; }, {}},
        {"29 February year 0 Gregorian", [](ZodiacEditor& e) { e.z_day = "29", e.z_month = "2", e.z_year = "0", e.z_gj = "G"; }, {}},
        {"29 February 1900 Gregorian", [](ZodiacEditor& e) { e.z_day = "29", e.z_month = "2", e.z_year = "1900", e.z_gj = "G"; }, {kDate}},
        {"sign starts blank or refused",
         [](ZodiacEditor& e) {
             // Sign starts, unlike the position fields, have a line of their own for blanks. Signs
             // 2 and 12 show both kinds, and that the faults are listed sign by sign, degrees
             // before minutes.
             e.z_degs[2] = "";
             e.z_mins[2] = "  ";
             e.z_degs[12] = "400";
             e.z_mins[12] = "60";
         },
         {"TAURUS DEGREES - Cannot be left blank or with only spaces",
          "TAURUS MINUTES - Cannot be left blank or with only spaces",
          "PISCES DEGREES - Invalid entry - Must be a number between 0 and 359",
          "PISCES MINUTES - Invalid entry - Must be a number between 0 and 59"}},
        {"star zodiac", [](ZodiacEditor& e) { e.z_defined = "Star"; }, {}},
        {"blank star",
         [](ZodiacEditor& e) {
             e.z_defined = "Star";
             // A blank star fails twice, once as blank and once as a name that is not in the list.
             e.z_star = " ";
         },
         {"STAR NAME FIELD - Cannot be left blank or with only spaces",
          "Illegal star name. Only those in the drop down list are valid"}},
        {"star not in the list",
         [](ZodiacEditor& e) {
             e.z_defined = "Star";
             // The list is matched with case: "Spica" is the accepted spelling.
             e.z_star = "spica";
         },
         {"Illegal star name. Only those in the drop down list are valid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each row because check_zodiac_fields writes into the editor it checks, so
        // a shared one would carry fills from one row into the next.
        ZodiacEditor e = epoch_zodiac();
        c.change(e);
        EXPECT_EQ(check_zodiac_fields(e), c.lines);
    }
}

// The check also tidies the record: it trims the name and overwrites the fields that the chosen
// definition or sign type makes meaningless. Callers must therefore pass the editor they mean to
// save, not a copy.
TEST(CheckZodiacFields, FillsTheFieldsTheDefinitionDoesNotUse) {
    ZodiacEditor star = epoch_zodiac();
    star.z_name = "  Spica zodiac ";
    star.z_defined = "Star";
    star.z_constellation = "Equal";
    ASSERT_TRUE(check_zodiac_fields(star).empty());
    EXPECT_EQ(star.z_name, "Spica zodiac");
    // A star zodiac has no date, so day, month and year become "0" and the calendar "G"; joined
    // together they read "000G".
    EXPECT_EQ(star.z_day + star.z_month + star.z_year + star.z_gj, "000G");
    // Equal signs need no starts of their own, so the degrees and minutes of all twelve become
    // "0", joined here as "00".
    for (std::size_t k = 1; k <= 12; ++k) EXPECT_EQ(star.z_degs[k] + star.z_mins[k], "00") << k;
    EXPECT_TRUE(star.zodiac_changed) << "the check's writes count as changes";

    ZodiacEditor epoch = epoch_zodiac();
    ASSERT_TRUE(check_zodiac_fields(epoch).empty());
    // The unused star becomes a single blank, not an empty text.
    EXPECT_EQ(epoch.z_star, " ");
    EXPECT_EQ(epoch.z_day, "15");
    EXPECT_EQ(epoch.z_degs[2], "33") << "unequal signs keep their starts";

    ZodiacEditor undefined = epoch_zodiac();
    // Neither 'Star' nor 'Epoch', so the check cannot tell which fields are unused. The faults it
    // returns are not looked at here, only that the star and the date survive.
    undefined.z_defined = "Both";
    check_zodiac_fields(undefined);
    EXPECT_EQ(undefined.z_star, "Spica") << "no definition: neither set of fields is filled";
    EXPECT_EQ(undefined.z_day, "15");
}

TEST(ZodiacBoxes, LeavingABoxRunsItsRule) {
    // In these rows, back is true exactly when a message is expected: the text was refused.
    struct Case {
        ZodiacBox box;
        const char* text;
        bool back;
        std::vector<std::string> messages;
        const char* after;  // the text afterwards
    };
    // The first argument is the sign from 1 to 12, the second chooses minutes (true) or degrees
    // (false).
    const ZodiacBox z12_mins = zodiac_sign_box(12, true);
    const ZodiacBox z2_degs = zodiac_sign_box(2, false);
    // The character test comes first and a failure ends the matter, so "1a" gets no range message.
    // A minus sign in front passes that test, so "-5" degrees fails on range instead and the year
    // -35 is accepted; inside a number, as in "1-2", it is refused. The calendar letter is put in
    // capitals before it is judged, so even the refused "x" is left as "X". Other refused texts
    // stay as typed, for the user to correct.
    const Case cases[] = {
        {ZodiacBox::z_min, "1a", true, {kIllegal}, "1a"},
        {ZodiacBox::z_min, "a-", true, {kIllegal, kMinus}, "a-"},
        {ZodiacBox::z_deg, "359", false, {}, "359"},
        {ZodiacBox::z_deg, "360", true, {"Valid Range 0 to 359"}, "360"},
        {ZodiacBox::z_deg, "-5", true, {"Valid Range 0 to 359"}, "-5"},
        {z2_degs, "360", true, {"Valid Range 0 to 359"}, "360"},
        {z12_mins, "59", false, {}, "59"},
        {z12_mins, "60", true, {"Range 0 to 59"}, "60"},
        {ZodiacBox::z_sec, "60", true, {"Range 0 to 59"}, "60"},
        {ZodiacBox::z_day, "0", true, {"Invalid number of days - Valid Range 1 to 31"}, "0"},
        {ZodiacBox::z_day, "32", true, {"Invalid number of days - Valid Range 1 to 31"}, "32"},
        {ZodiacBox::z_day, "31", false, {}, "31"},
        {ZodiacBox::z_month, "13", true, {"Invalid month - Valid Range 1 to 12"}, "13"},
        {ZodiacBox::z_year, "-35", false, {}, "-35"},
        {ZodiacBox::z_year, "1-2", true, {kMinus}, "1-2"},
        {ZodiacBox::z_gj, "j", false, {}, "J"},
        {ZodiacBox::z_gj, "x", true, {"Enter G for Gregorian or J for Julian date"}, "X"},
        {ZodiacBox::z_defined, "Stars", true, {"Only 'Epoch' and 'Star' are valid entries"}, "Stars"},
        {ZodiacBox::z_defined, "star", true, {"Only 'Epoch' and 'Star' are valid entries"}, "star"},
        {ZodiacBox::z_defined, "Epoch", false, {}, "Epoch"},
        {ZodiacBox::z_constellation, "equal", true, {"Only 'Equal' and 'Unequal' are valid entries"}, "equal"},
        {ZodiacBox::z_name, "any *text*", false, {}, "any *text*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(zodiac_box_info(c.box).control) + " " + c.text);
        ZodiacEditor e;
        set_zodiac_box(e, c.box, c.text);
        RecordingMessages messages;
        EXPECT_EQ(leave_zodiac_box(e, c.box, messages), c.back);
        EXPECT_EQ(texts_of(messages), c.messages);
        EXPECT_EQ(zodiac_box_text(e, c.box), c.after);
    }
    // A blank box passes every rule: SAVE's check finds it.
    for (const ZodiacBoxInfo& info : zodiac_boxes()) {
        // A new editor for each box, so that the only text judged is a blank one and nothing left
        // by another box can cause a message.
        ZodiacEditor e;
        RecordingMessages messages;
        EXPECT_FALSE(leave_zodiac_box(e, info.box, messages)) << info.control;
        EXPECT_TRUE(messages.empty()) << info.control;
    }
}

// Boxes are found by position, by enumerator and by sign number, and all three ways must lead to
// the same fields. Positions 0, 5 and 10 sample the general fields; the sign boxes are reached
// through zodiac_sign_box.
TEST(ZodiacBoxes, EachBoxEditsItsFieldInRecordOrder) {
    const auto& boxes = zodiac_boxes();
    EXPECT_EQ(boxes[0].field, "Name");
    EXPECT_EQ(boxes[5].field, "Month");
    EXPECT_EQ(boxes[10].field, "sec");
    EXPECT_EQ(zodiac_box_info(zodiac_sign_box(1, false)).field, "z1_degs");
    EXPECT_EQ(zodiac_box_info(zodiac_sign_box(12, true)).field, "z12_mins");
    ZodiacEditor e;
    // Writing through the box must land in element 7 of the minutes and also mark the zodiac as
    // changed.
    set_zodiac_box(e, zodiac_sign_box(7, true), "15");
    EXPECT_EQ(e.z_mins[7], "15");
    EXPECT_TRUE(e.zodiac_changed);
    // Six characters are what "-32768" takes, the lowest year named in the range message.
    EXPECT_EQ(zodiac_box_info(ZodiacBox::z_year).width, 6);
}

// An aspect of 180°59′ with the widest orbs: every rule holds.
AspectEditor widest_aspect() {
    // Degrees and minutes are judged separately, so 180 with 59 minutes passes although the whole
    // angle is more than 180 degrees.
    AspectEditor e;
    e.aspect_set_name = "Trines";
    e.angle_degs = "180";
    e.angle_mins = "59";
    e.asp_digraph = "TR";
    // 45 and 59 are the highest values the orb rules accept, so a row that raises one of them by a
    // single step, such as 46, is enough to test the limit.
    for (AspectBox b : {AspectBox::sun_degs, AspectBox::moon_degs, AspectBox::planets_degs,
                        AspectBox::elements_degs, AspectBox::stars_degs})
        set_aspect_box(e, b, "45");
    for (AspectBox b : {AspectBox::sun_mins, AspectBox::moon_mins, AspectBox::planets_mins,
                        AspectBox::elements_mins, AspectBox::stars_mins})
        set_aspect_box(e, b, "59");
    return e;
}

TEST(CheckAspectFields, ListsEachFailedRuleInOrder) {
    struct Case {
        const char* what;
        std::function<void(AspectEditor&)> change;
        std::vector<std::string> lines;
    };
    // Blanks are treated differently by field: a blank angle gives only its blank line, without
    // the range line, whereas a blank orb gives only its range line. The digraph is judged by
    // length alone, so " A" and "12" pass in spite of the words of its message. Orbs must be whole
    // numbers: "4.5" is refused although it lies between 0 and 45, and a lone "-" is no number.
    const Case cases[] = {
        {"widest values", [](AspectEditor&) {}, {}},
        {"blank set name", [](AspectEditor& e) { e.aspect_set_name = "  "; },
         {"ASPECT SET NAME FIELD - Cannot be left blank or with only spaces"}},
        {"blank angle gives only its blank line", [](AspectEditor& e) { e.angle_degs = " "; },
         {"ASPECT DEGREE ANGLE FIELD - Cannot be left blank or with only spaces"}},
        {"181 degrees", [](AspectEditor& e) { e.angle_degs = "181"; },
         {"ASPECT DEGREE ANGLE FIELD - Invalid entry - Must be between 0 and 180 inclusive"}},
        {"60 minutes", [](AspectEditor& e) { e.angle_mins = "60"; },
         {"ASPECT MINUTE ANGLE FIELD - Invalid entry - Must be between 0 and 59 inclusive"}},
        {"blank minutes", [](AspectEditor& e) { e.angle_mins = ""; },
         {"ASPECT MINUTE ANGLE FIELD - Cannot be left blank or with only spaces"}},
        {"a blank and a letter as digraph", [](AspectEditor& e) { e.asp_digraph = " A"; }, {}},
        {"two digits as digraph", [](AspectEditor& e) { e.asp_digraph = "12"; }, {}},
        {"three letters", [](AspectEditor& e) { e.asp_digraph = "TRI"; }, {"DIGRAPH FIELD - Must contain 2 letters"}},
        {"no digraph", [](AspectEditor& e) { e.asp_digraph = ""; }, {"DIGRAPH FIELD - Must contain 2 letters"}},
        {"orb 46", [](AspectEditor& e) { e.sun_degs = "46"; }, {"DEGREE ORB FOR SUN - Must be a number between 0 and 45"}},
        {"orb 45.5", [](AspectEditor& e) { e.moon_degs = "45.5"; },
         {"DEGREE ORB FOR MOON - Must be a number between 0 and 45"}},
        {"orb with a decimal point in range", [](AspectEditor& e) { e.planets_degs = "4.5"; },
         {"DEGREE ORB FOR THE PLANETS - Must be a number between 0 and 45"}},
        {"negative orb", [](AspectEditor& e) { e.stars_degs = "-5"; },
         {"DEGREE ORB FOR THE  STARS - Must be a number between 0 and 45"}},
        {"blank orb gives its range line", [](AspectEditor& e) { e.elements_mins = ""; },
         {"ORB FOR THE ELEMENTS (MINUTES) - Must be a number between 0 and 59"}},
        {"lone minus sign", [](AspectEditor& e) { e.sun_mins = "-"; },
         {"ORB FOR SUN (MINUTES) - Must be a number between 0 and 59"}},
        {"every rule fails",
         [](AspectEditor& e) {
             // Starts from an empty editor so that the name, digraph and orbs fail as blank. The
             // angles need a wrong value instead, since a blank one would give its blank line. The
             // result is one line for each rule in order: name, angle, digraph, then the five
             // degree orbs before the five minute orbs, with the stars ahead of the elements.
             e = AspectEditor{};
             e.angle_degs = "x";
             e.angle_mins = "99";
         },
         {"ASPECT SET NAME FIELD - Cannot be left blank or with only spaces",
          "ASPECT DEGREE ANGLE FIELD - Invalid entry - Must be between 0 and 180 inclusive",
          "ASPECT MINUTE ANGLE FIELD - Invalid entry - Must be between 0 and 59 inclusive",
          "DIGRAPH FIELD - Must contain 2 letters",
          "DEGREE ORB FOR SUN - Must be a number between 0 and 45",
          "DEGREE ORB FOR MOON - Must be a number between 0 and 45",
          "DEGREE ORB FOR THE PLANETS - Must be a number between 0 and 45",
          "DEGREE ORB FOR THE  STARS - Must be a number between 0 and 45",
          "DEGREE ORB FOR THE ELEMENTS - Must be a number between 0 and 45",
          "ORB FOR SUN (MINUTES) - Must be a number between 0 and 59",
          "ORB FOR MOON (MINUTES) - Must be a number between 0 and 59",
          "ORB FOR THE PLANETS (MINUTES) - Must be a number between 0 and 59",
          "ORB FOR THE STARS (MINUTES) - Must be a number between 0 and 59",
          "ORB FOR THE ELEMENTS (MINUTES) - Must be a number between 0 and 59"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row changes its own copy of the passing record, so the lines it gets come from its
        // one change.
        AspectEditor e = widest_aspect();
        c.change(e);
        EXPECT_EQ(check_aspect_fields(e), c.lines);
    }
}

// Leaving a degree box tests only its characters, while a minutes box is also held to 0 to 59. The
// upper limits for degrees are left to check_aspect_fields.
TEST(AspectBoxes, LeavingABoxChecksCharactersAndTheMinutesRange) {
    struct Case {
        AspectBox box;
        const char* text;
        bool back;
        std::vector<std::string> messages;
        const char* after;
    };
    // "-5" passes the character test, so it may stay in a degree box but fails the range of a
    // minutes box. "5-" fails the character test, so elements_mins reports only the minus sign and
    // no range. "1a2b" has two bad letters but gives one message. Text boxes are tidied on
    // leaving: the digraph goes to capitals and the set name loses its outer blanks.
    const Case cases[] = {
        {AspectBox::sun_degs, "50", false, {}, "50"},  // the range waits for SAVE
        {AspectBox::sun_degs, "-5", false, {}, "-5"},
        {AspectBox::sun_degs, "5-", true, {kMinus}, "5-"},
        {AspectBox::moon_degs, "1a2b", true, {kIllegal}, "1a2b"},  // each kind of fault told once
        {AspectBox::stars_mins, "-5", true, {"Range 0 to 59"}, "-5"},
        {AspectBox::stars_mins, "", false, {}, ""},
        {AspectBox::angle_degs, "1.5", true, {kIllegal}, "1.5"},
        {AspectBox::angle_mins, "60", true, {"Range 0 to 59"}, "60"},
        {AspectBox::elements_mins, "5-", true, {kMinus}, "5-"},
        {AspectBox::asp_digraph, "tr", false, {}, "TR"},
        {AspectBox::aspect_set_name, "  Trines ", false, {}, "Trines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(aspect_box_info(c.box).control) + " " + c.text);
        AspectEditor e;
        set_aspect_box(e, c.box, c.text);
        RecordingMessages messages;
        EXPECT_EQ(leave_aspect_box(e, c.box, messages), c.back);
        EXPECT_EQ(texts_of(messages), c.messages);
        // Read back after leaving, so this sees the tidied text where a box has such a rule and
        // the text as typed elsewhere.
        EXPECT_EQ(aspect_box_text(e, c.box), c.after);
    }
}

TEST(AspectBoxes, EveryBoxButTheSetNameMarksTheAspectChanged) {
    for (const AspectBoxInfo& info : aspect_boxes()) {
        AspectEditor e;
        // Setting a box does not run its rules, so "7" will do for each of them, even the digraph.
        // The editor is new each time because a flag set by an earlier box would hide one that
        // fails to set it.
        set_aspect_box(e, info.box, "7");
        EXPECT_EQ(e.aspect_set_changed, info.box != AspectBox::aspect_set_name) << info.control;
    }
}

}  // namespace
}  // namespace velmorak
