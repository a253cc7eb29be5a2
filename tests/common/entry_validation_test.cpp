/*
 * Runs the checks that stand between the entry forms and a stored event or place:
 * validate_event_entry, validate_place_entry and the message built by date_span_refusal. Both
 * validators take the form's boxes as text, return the refusal lines in the order of their checks,
 * and write fill-ins into blank boxes of the struct they were given; an empty vector means the
 * entry is accepted. Tests mostly start from a complete event or place, change a few boxes and
 * compare the whole vector, so wording, number and order of the lines count together. Two tests
 * also feed generated texts through single boxes to hold the event check to the same rules as the
 * field validators.
 */
#include "common/entry_validation.h"

#include "common/field_validators.h"
#include "common/generated_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <string>
#include <vector>

namespace velmorak {
namespace {

using Lines = std::vector<std::string>;

// An event that passes, at 53 58 0 N, 1 5 0 W on 12 March 1950 (Gregorian), 14:07:00 GMT. Boxes
// not set here stay empty, which the placeholder test needs. The tables below change just a few
// boxes and lean on the rest, so new values here can shift their results: "longitude over 180"
// sets 180 degrees and 1 minute and takes its 0 seconds from this event.
EventEntryBoxes complete_event() {
    EventEntryBoxes b;
    b.inp_event = "Birth";
    b.inp_surname = "Smith";
    b.inp_place = "York";
    b.inp_lat_deg = "53";
    b.inp_lat_ns = "N";
    b.inp_lat_min = "58";
    b.inp_lat_sec = "0";
    b.inp_long_deg = "1";
    b.inp_long_ew = "W";
    b.inp_long_min = "5";
    b.inp_long_sec = "0";
    b.INP_DAY = "12";
    b.INP_MONTH = "3";
    b.INP_YEAR = "1950";
    b.INP_GJ = "G";
    b.inp_hours = "14";
    b.inp_mins = "7";
    b.inp_secs = "0";
    b.inp_time_zone = "GMT";
    b.inp_lz = "Z";
    return b;
}

// A saving that is no number, and one below none; any other is taken.
const std::string kSavingUnreadable = "DAYLIGHT SAVING TIME - Invalid entry - Must be a number of hours";
// Negative means below zero in value, not written with a minus: "-1" and "-.5" get this line,
// while "-0" passes.
const std::string kSavingNegative = "DAYLIGHT SAVING TIME - Must be positive";
// Written out by hand, so a change of the limit has to be made here too. The limit itself is
// inside: 245 0 passes and 245 1 gets this line.
const std::string kMeridianTotal = "MERIDIAN - Cannot exceed 245 degrees";

// One blank year gives three lines, and the comparison is exact, down to the space that ends the
// first line and the indent of the other two. Years count through 0, which is 1 BC, so a BC year
// is 1 minus the number typed: 1 - (-35) = 36 BC.
const Lines kYearBlank = {"YEAR - Cannot be left blank or with only spaces ",
                          "       0 and negative years are allowed",
                          "       NOTE: enter for example year -35 for 36BC"};

// The fill-in depends on the box: a space for free text, "0" for the numbers of the meridian, the
// saving and the epoch's longitude seconds, "N" or "W" for the sides. The epoch's day and clock
// seconds take a space, not "0". Milliseconds are not part of the struct; they travel in a string
// of their own, which is filled by the same call.
TEST(ValidateEventEntry, CompleteEventPassesAndTakesItsPlaceholders) {
    EventEntryBoxes b = complete_event();
    std::string msecs;
    EXPECT_EQ(validate_event_entry(b, msecs), Lines{});
    EXPECT_EQ(b.inp_version, " ");
    EXPECT_EQ(b.inp_title, " ");
    EXPECT_EQ(b.inp_firstname, " ");
    EXPECT_EQ(b.inp_med_deg, "0");
    EXPECT_EQ(b.inp_med_ew, "W");
    EXPECT_EQ(b.inp_med_min, "0");
    EXPECT_EQ(b.inp_dst, "0");
    EXPECT_EQ(b.inp_epoch_place, " ");
    EXPECT_EQ(b.inp_epoch_lat_ns, "N");
    EXPECT_EQ(b.inp_epoch_long_ew, "W");
    EXPECT_EQ(b.inp_epoch_long_sec, "0");
    EXPECT_EQ(b.inp_epoch_day, " ");
    EXPECT_EQ(b.inp_epoch_secs, " ");
    EXPECT_EQ(b.inp_comments, " ");
    EXPECT_EQ(msecs, " ");
    // A box that holds text keeps it; only empty boxes are filled.
    EventEntryBoxes kept = complete_event();
    kept.inp_version = "2";
    // For filling, only a truly empty string counts as blank, so these two spaces must not shrink
    // to the one-space placeholder. The required boxes judge differently: a surname or an event of
    // spaces alone is refused.
    kept.inp_source = "  ";
    kept.inp_epoch_lat_ns = "S";
    std::string msecs_kept = "250";
    validate_event_entry(kept, msecs_kept);
    EXPECT_EQ(kept.inp_version, "2");
    EXPECT_EQ(kept.inp_source, "  ");
    EXPECT_EQ(kept.inp_epoch_lat_ns, "S");
    EXPECT_EQ(msecs_kept, "250");
}

// Each part of a coordinate is judged first and the total after it. 90 0 1 has three good parts
// but comes to 90 + 1/3600 degrees, so only the total's line appears. With 95 degrees and blank
// minutes and seconds the blanks add nothing, and 95 alone brings the total's line after the three
// part lines. Letters or a minus in the degrees give the part's line without one for the total.
TEST(ValidateEventEntry, EachFaultGivesItsLine) {
    struct Case {
        const char* what;
        // Works in place on a fresh complete event. The rows write their lambdas with auto&, which
        // becomes EventEntryBoxes& when they are stored here, so a misspelt box name still fails
        // to compile.
        std::function<void(EventEntryBoxes&)> change;
        // The full answer expected, in order; empty braces mean that the entry is accepted.
        Lines lines;
    };
    // February follows the calendar box: 1900 divides by 100 but not by 400, so 29 February is
    // refused with "G" and taken with "J", while 2000 and -4 are leap years under "G". A day or
    // month that fails its own range gets that line alone, without the DATE line. The time kind
    // decides how the meridian is read: "Z" fills blanks but still range-tests stored values, "M"
    // refuses blanks, and "L" wants zero or blank. With an unknown kind such as "m", even a saving
    // of -1 draws no line of its own.
    const Case cases[] = {
        {"event of spaces", [](auto& b) { b.inp_event = "   "; },
         {"EVENT - Cannot be left blank or with only spaces"}},
        {"empty version is no fault", [](auto& b) { b.inp_version = ""; }, {}},
        {"blank surname", [](auto& b) { b.inp_surname = ""; },
         {"SURNAME - Cannot be left blank or with only spaces"}},
        {"blank place", [](auto& b) { b.inp_place = " "; },
         {"PLACE - Cannot be left blank or with only spaces"}},
        {"latitude 90 0 0", [](auto& b) { b.inp_lat_deg = "90"; b.inp_lat_min = "0"; b.inp_lat_sec = "0"; }, {}},
        {"latitude 90 0 1", [](auto& b) { b.inp_lat_deg = "90"; b.inp_lat_min = "0"; b.inp_lat_sec = "1"; },
         {"LATITUDE - Cannot exceed 90 degrees"}},
        {"latitude 95, blank minutes and seconds",
         [](auto& b) { b.inp_lat_deg = "95"; b.inp_lat_min = ""; b.inp_lat_sec = " "; },
         {"DEGREES OF LATITUDE - Invalid entry - Must be a number between 0 and 90",
          "MINUTES OF LATITUDE - Invalid entry - Must be a number between 0 and 59",
          "SECONDS OF LATITUDE - Invalid entry - Must be a number between 0 and 59",
          "LATITUDE - Cannot exceed 90 degrees"}},
        // Minutes count sixtieths and seconds 3600ths of a degree: 89 59 59 is inside.
        {"latitude 89 59 59", [](auto& b) { b.inp_lat_deg = "89"; b.inp_lat_min = "59"; b.inp_lat_sec = "59"; }, {}},
        {"longitude 179 59 59", [](auto& b) { b.inp_long_deg = "179"; b.inp_long_min = "59"; b.inp_long_sec = "59"; },
         {}},
        {"blank latitude degrees", [](auto& b) { b.inp_lat_deg = ""; },
         {"DEGREES OF LATITUDE - Invalid entry - Must be a number between 0 and 90"}},
        {"lower-case n", [](auto& b) { b.inp_lat_ns = "n"; },
         {"LATITUDE NORTH/SOUTH - 'N' or 'S' are the only valid entries"}},
        {"longitude", [](auto& b) { b.inp_long_deg = ""; b.inp_long_ew = "X"; b.inp_long_min = ""; b.inp_long_sec = ""; },
         {"DEGREES OF LONGITUDE - Invalid entry - Must be a number between 0 and 180",
          "LONGITUDE EAST/WEST - 'E' or 'W' are the only valid entries",
          "MINUTES OF LONGITUDE - Invalid entry - Must be a number between 0 and 59",
          "SECONDS OF LONGITUDE - Invalid entry - Must be a number between 0 and 59"}},
        {"longitude 180 passes", [](auto& b) { b.inp_long_deg = "180"; b.inp_long_min = "0"; }, {}},
        {"longitude over 180", [](auto& b) { b.inp_long_deg = "180"; b.inp_long_min = "1"; },
         {"LONGITUDE - Cannot exceed 180 degrees"}},
        {"blank day", [](auto& b) { b.INP_DAY = ""; }, {"DAY OF THE MONTH - Invalid entry "}},
        {"blank year", [](auto& b) { b.INP_YEAR = "  "; }, kYearBlank},
        {"year -35", [](auto& b) { b.INP_YEAR = "-35"; }, {}},
        {"year too big for the calendar", [](auto& b) { b.INP_YEAR = "40000"; },
         {"YEAR - Must be a number between -32768 and 32767"}},
        {"29 Feb 1900 G", [](auto& b) { b.INP_DAY = "29"; b.INP_MONTH = "2"; b.INP_YEAR = "1900"; },
         {"DATE - Invalid number of days for the month"}},
        {"29 Feb 1900 J", [](auto& b) { b.INP_DAY = "29"; b.INP_MONTH = "2"; b.INP_YEAR = "1900"; b.INP_GJ = "J"; }, {}},
        {"29 Feb 2000 G", [](auto& b) { b.INP_DAY = "29"; b.INP_MONTH = "2"; b.INP_YEAR = "2000"; }, {}},
        {"29 Feb -4 G", [](auto& b) { b.INP_DAY = "29"; b.INP_MONTH = "2"; b.INP_YEAR = "-4"; }, {}},
        {"31 April G", [](auto& b) { b.INP_DAY = "31"; b.INP_MONTH = "4"; }, {"DATE - Invalid number of days for the month"}},
        {"31 April J", [](auto& b) { b.INP_DAY = "31"; b.INP_MONTH = "4"; b.INP_GJ = "J"; }, {"DATE - Invalid number of days for the month"}},
        {"blank month", [](auto& b) { b.INP_MONTH = ""; },
         {"MONTH - Invalid entry - Must be a number between 1 and 12"}},
        {"blank month and day 45", [](auto& b) { b.INP_DAY = "45"; b.INP_MONTH = ""; },
         {"DAY OF THE MONTH - Invalid entry ", "MONTH - Invalid entry - Must be a number between 1 and 12"}},
        {"month 13", [](auto& b) { b.INP_MONTH = "13"; },
         {"MONTH - Invalid entry - Must be a number between 1 and 12"}},
        {"lower-case g: calendar line, Julian February",
         [](auto& b) { b.INP_GJ = "g"; b.INP_DAY = "29"; b.INP_MONTH = "2"; b.INP_YEAR = "1900"; },
         {"GREGORIAN/JULIAN DATE - 'G' or 'J' are the only valid entries"}},
        {"blank clock", [](auto& b) { b.inp_hours = ""; b.inp_mins = " "; b.inp_secs = ""; },
         {"HOURS - Cannot be left blank or with only spaces",
          "MINUTES - Cannot be left blank or with only spaces",
          "SECONDS - Cannot be left blank or with only spaces"}},
        {"hour 25, minute 75, second 60", [](auto& b) { b.inp_hours = "25"; b.inp_mins = "75"; b.inp_secs = "60"; },
         {"HOURS - Invalid entry - Must be a number between 0 and 23",
          "MINUTES - Invalid entry - Must be a number between 0 and 59",
          "SECONDS - Invalid entry - Must be a number between 0 and 59"}},
        {"latitude -45 with N", [](auto& b) { b.inp_lat_deg = "-45"; },
         {"DEGREES OF LATITUDE - Invalid entry - Must be a number between 0 and 90"}},
        {"latitude minutes 60, longitude minutes -1", [](auto& b) { b.inp_lat_min = "60"; b.inp_long_min = "-1"; },
         {"MINUTES OF LATITUDE - Invalid entry - Must be a number between 0 and 59",
          "MINUTES OF LONGITUDE - Invalid entry - Must be a number between 0 and 59"}},
        {"latitude seconds -1e309 (a stored record)", [](auto& b) { b.inp_lat_sec = "-1e309"; },
         {"SECONDS OF LATITUDE - Invalid entry - Must be a number between 0 and 59"}},
        {"letters in the degrees", [](auto& b) { b.inp_lat_deg = "abc"; b.inp_long_deg = "N/A"; },
         {"DEGREES OF LATITUDE - Invalid entry - Must be a number between 0 and 90",
          "DEGREES OF LONGITUDE - Invalid entry - Must be a number between 0 and 180"}},
        {"day 3a", [](auto& b) { b.INP_DAY = "3a"; }, {"DAY OF THE MONTH - Invalid entry "}},
        {"day 32", [](auto& b) { b.INP_DAY = "32"; b.INP_MONTH = "1"; }, {"DAY OF THE MONTH - Invalid entry "}},
        {"year 19a0", [](auto& b) { b.INP_YEAR = "19a0"; },
         {"YEAR - Invalid entry - Must be a whole number, 0 and negative years are allowed"}},
        {"M with saving 1e3", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "75"; b.inp_med_ew = "W"; b.inp_med_min = "0"; b.inp_dst = "1e3"; },
         {kSavingUnreadable}},
        {"M with minutes 75", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "75"; b.inp_med_ew = "W"; b.inp_med_min = "75"; },
         {"MINUTES OF S.T. MERIDIAN - Invalid entry - Must be a number between 0 and 59"}},
        {"Z with a stored meridian of -1e309 minutes", [](auto& b) { b.inp_med_deg = "0"; b.inp_med_min = "-1e309"; },
         {"MINUTES OF S.T. MERIDIAN - Invalid entry - Must be a number between 0 and 59"}},
        {"L with zero meridian", [](auto& b) { b.inp_lz = "L"; b.inp_med_deg = "0"; b.inp_med_min = "0"; b.inp_dst = "0"; }, {}},
        {"L with empty meridian", [](auto& b) { b.inp_lz = "L"; }, {}},
        {"L with saving 1", [](auto& b) { b.inp_lz = "L"; b.inp_dst = "1"; },
         {"DAYLIGHT SAVING TIME - Must be 0 or blank with LOACAL TIME"}},
        {"L with a meridian", [](auto& b) { b.inp_lz = "L"; b.inp_med_deg = "15"; },
         {"S.T. MERIDIAN - Must be 0 or blank with LOCAL TIME"}},
        {"Z with GMT among spaces", [](auto& b) { b.inp_time_zone = "  GMT "; }, {}},
        {"Z with empty zone", [](auto& b) { b.inp_time_zone = ""; },
         {"Invalid TIME ZONE TRIGRAPH - only standard TRIGRAPHS allowed"}},
        {"Z with lower-case zone", [](auto& b) { b.inp_time_zone = "est"; },
         {"Invalid TIME ZONE TRIGRAPH - only standard TRIGRAPHS allowed"}},
        // One range for both sides, any minutes after its last degree: clocks east of the
        // date line run up to 14 hours ahead, and local mean time across the line takes
        // meridians to 245 degrees west (the Philippines' American-date years).
        {"M 180 30 W", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "180"; b.inp_med_ew = "W"; b.inp_med_min = "30"; }, {}},
        {"M 180 0", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "180"; b.inp_med_ew = "E"; b.inp_med_min = "0"; }, {}},
        {"M 195 E (Tonga)", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "195"; b.inp_med_ew = "E"; b.inp_med_min = "0"; }, {}},
        // The range is a total: degrees and minutes together up to 245 degrees.
        {"M 245 0 W", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "245"; b.inp_med_ew = "W"; b.inp_med_min = "0"; }, {}},
        {"M 245 1 W", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "245"; b.inp_med_ew = "W"; b.inp_med_min = "1"; },
         {kMeridianTotal}},
        {"M 245 59 E", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "245"; b.inp_med_ew = "E"; b.inp_med_min = "59"; },
         {kMeridianTotal}},
        {"M 245 59 W", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "245"; b.inp_med_ew = "W"; b.inp_med_min = "59"; },
         {kMeridianTotal}},
        {"M 244 59 W", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "244"; b.inp_med_ew = "W"; b.inp_med_min = "59"; }, {}},
        {"M 245 60 W: the minutes' own line only", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "245"; b.inp_med_ew = "W"; b.inp_med_min = "60"; },
         {"MINUTES OF S.T. MERIDIAN - Invalid entry - Must be a number between 0 and 59"}},
        {"Z with a stored meridian of 245 30 W", [](auto& b) { b.inp_med_deg = "245"; b.inp_med_ew = "W"; b.inp_med_min = "30"; },
         {kMeridianTotal}},
        {"M 246 E", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "246"; b.inp_med_ew = "E"; b.inp_med_min = "0"; },
         {"DEGREES OF S.T. MERIDIAN - Invalid entry - Must be a number between 0 and 245"}},
        {"M 246 W", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "246"; b.inp_med_ew = "W"; b.inp_med_min = "0"; },
         {"DEGREES OF S.T. MERIDIAN - Invalid entry - Must be a number between 0 and 245"}},
        {"Z with a stored meridian of 246 W", [](auto& b) { b.inp_med_deg = "246"; b.inp_med_ew = "W"; },
         {"DEGREES OF S.T. MERIDIAN - Invalid entry - Must be a number between 0 and 245"}},
        {"M 179 59", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "179"; b.inp_med_ew = "E"; b.inp_med_min = "59"; }, {}},
        {"M with saving -1", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "75"; b.inp_med_ew = "W"; b.inp_med_min = "0"; b.inp_dst = "-1"; },
         {kSavingNegative}},
        // Savings of half an hour (Auckland 1929-45, Montevideo, Hong Kong 1941, Lord
        // Howe Island ...) as the atlas writes them, and Uruguay's hour and a half of 1974.
        {"M with saving .5", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "172"; b.inp_med_ew = "E"; b.inp_med_min = "30"; b.inp_dst = ".5"; }, {}},
        {"M with saving 0.5", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "45"; b.inp_med_ew = "W"; b.inp_med_min = "0"; b.inp_dst = "0.5"; }, {}},
        {"M with saving 1.5", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "45"; b.inp_med_ew = "W"; b.inp_med_min = "0"; b.inp_dst = "1.5"; }, {}},
        {"M with saving 2", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "0"; b.inp_med_ew = "W"; b.inp_med_min = "0"; b.inp_dst = "2"; }, {}},
        // More than two hours is unusual but taken (the box warns); only a negative
        // saving and a text that is no number are refused.
        {"M with saving 2.5", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "0"; b.inp_med_ew = "W"; b.inp_med_min = "0"; b.inp_dst = "2.5"; }, {}},
        {"M with saving 12", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "0"; b.inp_med_ew = "W"; b.inp_med_min = "0"; b.inp_dst = "12"; }, {}},
        {"M with saving -0", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "0"; b.inp_med_ew = "W"; b.inp_med_min = "0"; b.inp_dst = "-0"; }, {}},
        {"M with saving -.5", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "0"; b.inp_med_ew = "W"; b.inp_med_min = "0"; b.inp_dst = "-.5"; },
         {kSavingNegative}},
        {"M with saving 1,5", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "0"; b.inp_med_ew = "W"; b.inp_med_min = "0"; b.inp_dst = "1,5"; },
         {kSavingUnreadable}},
        // A lone minus sign is none, as in every number box.
        {"M with saving -", [](auto& b) { b.inp_lz = "M"; b.inp_med_deg = "0"; b.inp_med_ew = "W"; b.inp_med_min = "0"; b.inp_dst = "-"; }, {}},
        {"Z with a stored saving of .5", [](auto& b) { b.inp_dst = ".5"; }, {}},
        {"Z with a stored saving of 3", [](auto& b) { b.inp_dst = "3"; }, {}},
        {"Z with a stored saving of -1", [](auto& b) { b.inp_dst = "-1"; }, {kSavingNegative}},
        {"L with saving .5", [](auto& b) { b.inp_lz = "L"; b.inp_dst = ".5"; },
         {"DAYLIGHT SAVING TIME - Must be 0 or blank with LOACAL TIME"}},
        {"M with blank meridian", [](auto& b) { b.inp_lz = "M"; },
         {"DEGREES OF S.T. MERIDIAN - Invalid entry - Must be a number between 0 and 245",
          "S.T. MERIDIAN EAST/WEST - 'E' or 'W' are the only valid entries",
          "MINUTES OF S.T. MERIDIAN - Invalid entry - Must be a number between 0 and 59"}},
        {"lower-case m", [](auto& b) { b.inp_lz = "m"; b.inp_dst = "-1"; },
         {"ZONE TIME/LOCAL TIME - 'Z','M' or 'L' are the only valid entries"}},
    };
    for (const Case& c : cases) {
        // Built anew for each row because the validator writes its fill-ins into the struct. With
        // a shared one, a "0" filled into the meridian by an earlier "Z" row would still be there
        // for "M with blank meridian", which has to find those boxes empty.
        EventEntryBoxes b = complete_event();
        c.change(b);
        std::string msecs;
        // The row's label goes into the failure text, since all rows fail on this same source
        // line.
        EXPECT_EQ(validate_event_entry(b, msecs), c.lines) << c.what;
    }
}

// The hours box takes 0 to 12 on this clock, with both ends allowed, because midnight and noon may
// be written either way. The am/pm text has to match exactly in lower case: "PM" is refused just
// as an empty box is.
TEST(ValidateEventEntry, TheTwelveHourClockHoldsHoursToTwelveWithAmOrPm) {
    struct Case {
        const char* hours;
        const char* am_pm;
        Lines lines;
    };
    // The faulty rows break one rule each: 13 comes with a good "pm", and the bad am/pm texts come
    // with hour 5, so a row that returns two lines would show the checks disturbing one another.
    const Case cases[] = {
        {"0", "am", {}},
        {"12", "pm", {}},
        {"13", "pm", {"HOURS - Invalid entry - Must be a number between 0 and 12"}},
        {"5", "", {"AM/PM - 'am' or 'pm' are the only valid entries"}},
        {"5", "PM", {"AM/PM - 'am' or 'pm' are the only valid entries"}},
    };
    for (const Case& c : cases) {
        EventEntryBoxes b = complete_event();
        b.inp_hours = c.hours;
        b.inp_am_pm = c.am_pm;
        std::string msecs;
        // The clock is chosen by the options argument, not by anything in the boxes. Calls that
        // leave the argument out are judged on the 24-hour clock.
        EXPECT_EQ(validate_event_entry(b, msecs, {.twelve_hour_clock = true}), c.lines) << c.hours << c.am_pm;
    }
    // On the 24-hour clock the am/pm box is not looked at.
    EventEntryBoxes b = complete_event();
    // The am/pm box is still empty here and the hour is above 12, so this entry would break both
    // rules of the 12-hour clock; no line at all shows that neither was applied.
    b.inp_hours = "13";
    std::string msecs;
    EXPECT_EQ(validate_event_entry(b, msecs), Lines{});
}

// The span is judged on the instant in Universal Time, after the zone or meridian has been taken
// off, and not on the date as typed. Both ends are whole days: 00:00:00 of the first and 23:59:59
// of the last are served.
TEST(ValidateEventEntry, AnInstantTheTablesCannotServeIsRefusedWithTheSpan) {
    // The span is named in the calendar of the date typed.
    const auto refused = [](const std::string& calendar) {
        // Both wordings name the same two days. The calendars lie 25 days apart at the early end
        // (16 September Julian is 22 August Gregorian) and 21 days the other way at the late end
        // (18 September Julian is 9 October Gregorian). If the span moves, convert each end
        // separately.
        return calendar == "J" ? "DATE - Outside the dates the planetary tables serve: 16 September -3001 (3002 BC, "
                                 "Julian calendar) to 18 September 3002 (Julian calendar), Universal Time"
                               : "DATE - Outside the dates the planetary tables serve: 22 August -3001 (3002 BC, "
                                 "Gregorian calendar) to 9 October 3002 (Gregorian calendar), Universal Time";
    };
    // One instant as it would be typed. Boxes not named here, such as the place and the saving,
    // come from complete_event.
    struct Case {
        const char* what;
        const char* day;
        const char* month;
        const char* year;
        const char* calendar;
        const char* hours;
        const char* mins;
        const char* secs;
        const char* zone;  // GMT, or a meridian east as "M" time
        // False expects exactly one line, the span's refusal, so these dates must also pass the
        // ordinary checks of day, month and year.
        bool served;
    };
    // Fifteen degrees of meridian are one hour. At 15 E, 00:30 on the first day is 23:30 Universal
    // Time of the day before, so it is refused; at 15 W, 23:30 on the last day is already 00:30 of
    // the next. At 210 E, 13:00 on 10 October falls back fourteen hours to 23:00 on the 9th and is
    // served. The years 28052, 32767 and -32768 fit the year box's own range, so the span check
    // has to turn them away with its line, however far out they lie.
    const Case cases[] = {
        {"first instant", "16", "9", "-3001", "J", "0", "0", "0", "GMT", true},
        {"a second before it", "15", "9", "-3001", "J", "23", "59", "59", "GMT", false},
        {"a day before it", "15", "9", "-3001", "J", "0", "0", "0", "GMT", false},
        {"first day, but earlier in Universal Time", "16", "9", "-3001", "J", "0", "30", "0", "15", false},
        {"last instant", "9", "10", "3002", "G", "23", "59", "59", "GMT", true},
        {"the next day", "10", "10", "3002", "G", "0", "0", "0", "GMT", false},
        {"last day, but later in Universal Time", "9", "10", "3002", "G", "23", "30", "0", "-15", false},
        {"the next day, in the Julian calendar", "19", "9", "3002", "J", "0", "0", "0", "GMT", false},
        {"the last day, in the Julian calendar", "18", "9", "3002", "J", "12", "0", "0", "GMT", true},
        {"year 3003", "1", "1", "3003", "G", "12", "0", "0", "GMT", false},
        {"year 28052, which the day count cannot hold", "1", "3", "28052", "G", "12", "0", "0", "GMT", false},
        {"year 32767", "31", "12", "32767", "G", "12", "0", "0", "GMT", false},
        {"year -32768", "1", "1", "-32768", "J", "12", "0", "0", "GMT", false},
        {"year 0", "1", "1", "0", "J", "12", "0", "0", "GMT", true},
        // Fourteen hours east of Greenwich (210 E): the Universal Time is the day before.
        {"first day at 13:30, fourteen hours east", "16", "9", "-3001", "J", "13", "30", "0", "210", false},
        {"the next day at 13:00, fourteen hours east", "10", "10", "3002", "G", "13", "0", "0", "210", true},
    };
    for (const Case& c : cases) {
        EventEntryBoxes b = complete_event();
        b.INP_DAY = c.day;
        b.INP_MONTH = c.month;
        b.INP_YEAR = c.year;
        b.INP_GJ = c.calendar;
        b.inp_hours = c.hours;
        b.inp_mins = c.mins;
        b.inp_secs = c.secs;
        // Wrapped in a string to compare the text; two char pointers would compare addresses. A
        // GMT row skips this block and keeps the "Z" and "GMT" of the complete event.
        if (std::string(c.zone) != "GMT") {
            // The table puts the side into the sign, while the form has a separate box for it.
            const bool east = c.zone[0] != '-';
            b.inp_lz = "M";
            // Stepping one character on drops the minus, so "-15" becomes "15" with side "W".
            b.inp_med_deg = east ? c.zone : c.zone + 1;
            b.inp_med_ew = east ? "E" : "W";
            // Needed because "M" time refuses blank meridian minutes. The saving can stay empty:
            // it is filled with "0" and shifts nothing.
            b.inp_med_min = "0";
        }
        std::string msecs;
        // The calendar typed in the row picks the wording, so a Julian row that came back with the
        // Gregorian span would fail here.
        EXPECT_EQ(validate_event_entry(b, msecs), c.served ? Lines{} : Lines{refused(c.calendar)}) << c.what;
    }
}

// The saving has to keep its fraction on the way to Universal Time. Cut to whole hours, ".5" would
// count as 0, the instant would stay at 00:15 on 10 October, and the entry would be refused.
TEST(ValidateEventEntry, AHalfHourSavingIsTakenOffTheClockWhereTheSpanIsJudged) {
    // 00:15 on 10 October 3002 on Greenwich's meridian: with half an hour of saving it
    // is 23:45 Universal Time of 9 October, the last day the tables serve.
    for (const auto& [saving, served] : {std::pair{".5", true}, std::pair{"0.5", true}, std::pair{"0", false}}) {
        EventEntryBoxes b = complete_event();
        b.INP_DAY = "10";
        b.INP_MONTH = "10";
        b.INP_YEAR = "3002";
        b.inp_hours = "0";
        b.inp_mins = "15";
        b.inp_lz = "M";
        b.inp_med_deg = "0";
        b.inp_med_ew = "W";
        b.inp_med_min = "0";
        b.inp_dst = saving;
        std::string msecs;
        const Lines lines = validate_event_entry(b, msecs);
        // Only acceptance is compared. The first line is printed to explain a failure, behind a
        // test for empty because front() on an empty vector is undefined.
        EXPECT_EQ(lines.empty(), served) << saving << ": " << (lines.empty() ? "" : lines.front());
    }
}

TEST(ValidateEventEntry, TheSpanIsJudgedAlikeOnTheTwelveAndTheTwentyFourHourClock) {
    // Every hour of the days on either side of both ends of the span, at places whose
    // clocks run from ten hours behind Greenwich to ten ahead, by zone, meridian and
    // local mean time: 4 days x 24 hours x 5 places.
    struct Day { const char* day; const char* month; const char* year; const char* calendar; };
    // The last refused and the first served day at the early end, then the last served and the
    // first refused day at the late end, as counted at Greenwich. Other places shift by up to ten
    // hours, so a single day can hold both outcomes.
    const Day days[] = {{"15", "9", "-3001", "J"}, {"16", "9", "-3001", "J"},
                        {"9", "10", "3002", "G"},  {"10", "10", "3002", "G"}};
    // Hours ahead of Greenwich, in order: 0 by zone, 1 by zone, 1 by local mean time at longitude
    // 15 E, -10 by meridian 150 W, and 9 + 1 = 10 by meridian 135 E with an hour of saving. Each
    // entry changes only what differs from the complete event.
    const std::function<void(EventEntryBoxes&)> places[] = {
        [](EventEntryBoxes&) {},  // GMT
        [](EventEntryBoxes& b) { b.inp_time_zone = "CET"; },
        [](EventEntryBoxes& b) { b.inp_lz = "L"; b.inp_long_deg = "15"; b.inp_long_ew = "E"; b.inp_long_min = "0"; },
        [](EventEntryBoxes& b) { b.inp_lz = "M"; b.inp_med_deg = "150"; b.inp_med_ew = "W"; b.inp_med_min = "0"; b.inp_dst = "0"; },
        [](EventEntryBoxes& b) { b.inp_lz = "M"; b.inp_med_deg = "135"; b.inp_med_ew = "E"; b.inp_med_min = "0"; b.inp_dst = "1"; },
    };
    // Counted so that the comparison of the two clocks cannot pass emptily, as it would if every
    // entry were refused for some unrelated reason. By the offsets above, the 480 entries split
    // into 240 served and 240 refused; the checks at the end ask only for more than 100 of each.
    int served = 0, refused = 0;
    for (const Day& d : days) {
        for (int hour = 0; hour < 24; ++hour) {
            for (const auto& place : places) {
                EventEntryBoxes b = complete_event();
                b.INP_DAY = d.day;
                b.INP_MONTH = d.month;
                b.INP_YEAR = d.year;
                b.INP_GJ = d.calendar;
                // Half past keeps every entry thirty minutes away from a midnight, so none sits on
                // the very edge of the span.
                b.inp_mins = "30";
                // Applied before the copies for the two clocks are made, so both are judged at the
                // same place and differ only in the hour and am/pm boxes.
                place(b);
                EventEntryBoxes on_24 = b;
                on_24.inp_hours = std::to_string(hour);
                std::string msecs;
                const Lines lines = validate_event_entry(on_24, msecs);
                (lines.empty() ? served : refused) += 1;
                // Built from the boxes before validation, so a blank meridian shows as blank and
                // not as its fill-in.
                const std::string trace = std::string(d.day) + "/" + d.month + "/" + d.year + " " +
                                          std::to_string(hour) + ":30 " + b.inp_lz + b.inp_time_zone + b.inp_med_deg;
                // The 12-hour clock writes midnight and noon as 0 or as 12 with am or pm.
                for (const int twelve : {0, 12}) {
                    EventEntryBoxes on_12 = b;
                    // Hour 0 becomes 0 or 12 with am, hour 12 becomes 0 or 12 with pm, and 13
                    // becomes 1 with pm. For other hours both rounds of the loop write the same
                    // entry.
                    on_12.inp_hours = std::to_string(hour % 12 == 0 ? twelve : hour % 12);
                    on_12.inp_am_pm = hour < 12 ? "am" : "pm";
                    // Whole vectors are compared, so the refusal's wording must agree as well. A
                    // slip in reading 12 am shows up here: ten hours ahead, 00:30 on 10 October
                    // 3002 is 14:30 Universal Time of the 9th and served, but taken for noon it
                    // would be 02:30 of the 10th and refused.
                    EXPECT_EQ(validate_event_entry(on_12, msecs, {.twelve_hour_clock = true}), lines)
                        << trace << " as " << on_12.inp_hours << " " << on_12.inp_am_pm;
                }
            }
        }
    }
    // The table straddles both ends of the span.
    EXPECT_GT(served, 100);
    EXPECT_GT(refused, 100);
}

// This message is built from the calendar letter alone, without any boxes, and its wording is
// separate from the DATE line of the event check. The two must name the same days, so a change of
// the span touches both.
TEST(DateSpanRefusal, TheMessageNamesTheSpanInTheCalendarOfTheEvent) {
    const struct {
        const char* calendar;
        const char* span;
    } cases[] = {
        {"J", "16 September -3001 (3002 BC, Julian calendar) to 18 September 3002 (Julian calendar)"},
        {"G", "22 August -3001 (3002 BC, Gregorian calendar) to 9 October 3002 (Gregorian calendar)"},
    };
    for (const auto& c : cases) {
        const Message m = date_span_refusal(c.calendar);
        EXPECT_EQ(m.title, "VELMORAK");
        // Starting from a std::string makes the plus signs join text; two bare literals cannot be
        // added.
        EXPECT_EQ(m.text, std::string("The date of this event lies outside the dates the planetary tables serve: ") +
                              c.span + ", Universal Time. Its chart cannot be calculated.");
        EXPECT_EQ(m.icon, MessageIcon::Exclamation);
    }
}

// Pins the order for a form with nothing in it. The date is not checked in reading order: the day
// comes first, then the year, the calendar and the month.
TEST(ValidateEventEntry, ManyFaultsComeInTheOrderOfTheChecks) {
    EventEntryBoxes b;  // every box empty
    std::string msecs;
    // Blank parts add no line for a total or for the date as a whole. As the time kind is blank
    // too, only that line appears, with nothing about the zone, the meridian or the saving.
    // Optional boxes such as the title are absent because blanks there are filled, not refused.
    const Lines expected = {
        "EVENT - Cannot be left blank or with only spaces",
        "SURNAME - Cannot be left blank or with only spaces",
        "PLACE - Cannot be left blank or with only spaces",
        "DEGREES OF LATITUDE - Invalid entry - Must be a number between 0 and 90",
        "LATITUDE NORTH/SOUTH - 'N' or 'S' are the only valid entries",
        "MINUTES OF LATITUDE - Invalid entry - Must be a number between 0 and 59",
        "SECONDS OF LATITUDE - Invalid entry - Must be a number between 0 and 59",
        "DEGREES OF LONGITUDE - Invalid entry - Must be a number between 0 and 180",
        "LONGITUDE EAST/WEST - 'E' or 'W' are the only valid entries",
        "MINUTES OF LONGITUDE - Invalid entry - Must be a number between 0 and 59",
        "SECONDS OF LONGITUDE - Invalid entry - Must be a number between 0 and 59",
        "DAY OF THE MONTH - Invalid entry ",
        kYearBlank[0],
        kYearBlank[1],
        kYearBlank[2],
        "GREGORIAN/JULIAN DATE - 'G' or 'J' are the only valid entries",
        "MONTH - Invalid entry - Must be a number between 1 and 12",
        "HOURS - Cannot be left blank or with only spaces",
        "MINUTES - Cannot be left blank or with only spaces",
        "SECONDS - Cannot be left blank or with only spaces",
        "ZONE TIME/LOCAL TIME - 'Z','M' or 'L' are the only valid entries",
    };
    EXPECT_EQ(validate_event_entry(b, msecs), expected);
    // Filling does not wait for the entry to be accepted: the boxes are changed even when lines
    // come back, so a caller should expect an altered struct after a refusal.
    EXPECT_EQ(b.inp_time_zone, " ");
}

TEST(ValidateEventEntry, RefusesEveryTextTheBoxCheckRefusesAndNothingElseInANeutralEvent) {
    // Each number box with its own rule, in an event where the others leave it alone
    // (totals far from their limits, a month of 31 days, meridian time).
    using namespace field_rule;
    // Pairs a box with the rule that is applied to it when it is typed into.
    struct Box {
        // A pointer to member, so that one loop can write the same text into whichever box the row
        // names.
        std::string EventEntryBoxes::*box;
        // Null marks the saving, which is judged by saving_accepted in place of a range rule.
        const FieldRule* rule;
    };
    // The one rule for minutes also serves the seconds and the clock, as they share the range 0 to
    // 59. The hours use the 24-hour rule because the call below passes no options.
    const Box boxes[] = {
        {&EventEntryBoxes::inp_lat_deg, &latitude_degrees}, {&EventEntryBoxes::inp_lat_min, &minutes},
        {&EventEntryBoxes::inp_lat_sec, &minutes},          {&EventEntryBoxes::inp_long_deg, &longitude_degrees},
        {&EventEntryBoxes::inp_long_min, &minutes},         {&EventEntryBoxes::inp_long_sec, &minutes},
        {&EventEntryBoxes::INP_DAY, &day},                  {&EventEntryBoxes::INP_MONTH, &month},
        {&EventEntryBoxes::inp_hours, &hours_24},           {&EventEntryBoxes::inp_mins, &minutes},
        {&EventEntryBoxes::inp_secs, &minutes},             {&EventEntryBoxes::inp_med_deg, &meridian_degrees},
        {&EventEntryBoxes::inp_med_min, &minutes},          {&EventEntryBoxes::inp_dst, nullptr},
    };
    EventEntryBoxes neutral = complete_event();
    // Zeros keep the total from speaking when a single part varies. With the 58 minutes of the
    // complete event, "90" would pass the degrees rule and still be refused as 90 58, and the
    // comparison would blame the wrong check.
    neutral.inp_lat_deg = neutral.inp_lat_min = neutral.inp_lat_sec = "0";
    neutral.inp_long_deg = neutral.inp_long_min = neutral.inp_long_sec = "0";
    // The first of a 31-day month: any day the day rule takes exists in January, and any month the
    // month rule takes has a first day. Neither box can then bring up the DATE line.
    neutral.INP_DAY = "1";
    neutral.INP_MONTH = "1";
    // Only "M" puts the meridian boxes fully to the test. "Z" would fill an empty one and let it
    // pass, and "L" would refuse a good value for not being zero.
    neutral.inp_lz = "M";
    neutral.inp_med_deg = "0";
    neutral.inp_med_ew = "E";
    neutral.inp_med_min = "0";
    // The year stays 1950, far from both ends of the served span. Even a saving of 999 hours, the
    // most that three digits can hold, moves the instant by less than 42 days, so the span's
    // refusal cannot interfere.
    neutral.inp_dst = "0";
    // Each text goes into every box, since the answer depends on the rule: "75" is good as degrees
    // of latitude, longitude or meridian and refused as minutes.
    for (const std::string& text : test::generated_texts(19, 4000)) {
        for (const Box& box : boxes) {
            // A new copy for each text and box, so neither the last text nor the validator's
            // fill-ins carry over.
            EventEntryBoxes b = neutral;
            b.*box.box = text;
            std::string msecs;
            // Only whether lines come back is compared, not which. An empty text is put down as
            // refused without asking the rule, because the event check refuses a blank in each of
            // these boxes except the saving.
            const Lines lines = validate_event_entry(b, msecs);
            // Daylight saving (no rule here) has a check of its own: hours with a fraction.
            const bool box_refuses =
                text.empty() || (box.rule ? !field_accepts(*box.rule, text) : !saving_accepted(text));
            // Daylight saving: blank is filled with "0"; the box takes three characters.
            if (box.box == &EventEntryBoxes::inp_dst && (text.empty() || text.size() > 3)) continue;
            // Stops at the first disagreement, which names the text; carrying on could print
            // thousands of failures with one cause.
            ASSERT_EQ(lines.empty(), !box_refuses) << '"' << text << '"';
        }
    }
}

// The meridian's degrees box, as it is left, and the event check take the same degrees on
// both sides: the box does not know the side when it is left, so one range serves west
// and east; the event check holds the degrees and minutes together to it as well. It
// reaches the far ends of local mean time across the date line (Balabac, Palawan, in the
// Philippines' American-date years, Metlakatla in Alaska's Asian-date years).
TEST(ValidateEventEntry, TheMeridianBoxAndTheCheckTakeTheSameMeridiansWestAndEast) {
    using field_rule::meridian_degrees;
    // The generated texts bring the odd spellings. The whole numbers 0 to 400 added next make sure
    // that every degree up to the limit of 245, and well past it, is tried.
    std::vector<std::string> texts = test::generated_texts(23, 2000);
    for (int degrees = 0; degrees <= 400; ++degrees) texts.push_back(std::to_string(degrees));
    for (const char* side : {"W", "E"}) {
        // The two ends of the minutes box show the limit on the total: 245 with 0 minutes is
        // taken, 245 with 59 is not, while 244 with 59 still is.
        for (const char* minutes : {"0", "59"}) {
            for (const std::string& text : texts) {
                // A blank meridian is a matter of its own, since "M" time refuses it for being
                // empty; the table of single faults covers it.
                if (text.empty()) continue;
                EventEntryBoxes b = complete_event();
                b.inp_lz = "M";
                b.inp_med_deg = text;
                b.inp_med_ew = side;
                b.inp_med_min = minutes;
                b.inp_dst = "0";
                std::string msecs;
                // Either check is enough to refuse. For 245 and 59 the degrees rule is content and
                // only the total objects; for 246 the degrees rule has already refused.
                const bool refused =
                    !field_accepts(meridian_degrees, text) || !meridian_within_range(text, minutes);
                ASSERT_EQ(validate_event_entry(b, msecs).empty(), !refused)
                    << '"' << text << "\" " << side << " " << minutes;
            }
        }
    }
    // The far ends are taken, and the refusals name the one range.
    const std::string range = "Must be a number between 0 and " + std::to_string(meridian_degrees.high);
    // As local mean time these come to 16 h 11 min 48 s behind Greenwich and 15 h 13 min 40 s
    // ahead, at four minutes of time to a degree. Both lie past 180 degrees, so a limit of half a
    // circle would wrongly shut them out.
    for (const auto& [degrees, minutes, side] : {std::tuple{"242", "57", "W"}, std::tuple{"228", "25", "E"}}) {
        EventEntryBoxes b = complete_event();
        b.inp_lz = "M";
        b.inp_med_deg = degrees;
        b.inp_med_min = minutes;
        b.inp_med_ew = side;
        std::string msecs;
        EXPECT_EQ(validate_event_entry(b, msecs), Lines{}) << degrees << " " << side;
    }
    for (const char* side : {"W", "E"}) {
        EventEntryBoxes b = complete_event();
        b.inp_lz = "M";
        // One past the limit, taken from the rule and not typed as 246, so the test follows the
        // range if it moves. The single line expected below also says that the total's line is not
        // added when the degrees alone are out of range.
        b.inp_med_deg = std::to_string(meridian_degrees.high + 1);
        b.inp_med_min = "0";
        b.inp_med_ew = side;
        std::string msecs;
        EXPECT_EQ(validate_event_entry(b, msecs), Lines{"DEGREES OF S.T. MERIDIAN - Invalid entry - " + range}) << side;
    }
    // The box's hint, the event check's line and the total's line each spell out the limit as
    // text. These comparisons tie them to the number in the rule, so changing that number alone
    // fails here.
    EXPECT_EQ(meridian_degrees.message, "Valid Range 0 to " + std::to_string(meridian_degrees.high));
    EXPECT_EQ(kMeridianTotalMessage, "MERIDIAN - Cannot exceed " + std::to_string(meridian_degrees.high) + " degrees");
}

// A place that passes as it stands. Both seconds boxes are left empty on purpose, as are the
// region and the country, to give the validator something to fill.
PlaceEntryBoxes complete_place() {
    PlaceEntryBoxes p;
    p.ll_place_name = "York";
    p.ll_lat_deg = "53";
    p.ll_lat_ns = "N";
    p.ll_lat_min = "58";
    p.ll_lat_sec = "";
    p.ll_long_deg = "1";
    p.ll_long_ew = "W";
    p.ll_long_min = "5";
    p.ll_long_sec = "";
    return p;
}

// Blank seconds are filled with "0" here, whereas the event check refuses them. Region and country
// take a single space.
TEST(ValidatePlaceEntry, CompletePlacePassesWithItsBlanksFilled) {
    PlaceEntryBoxes p = complete_place();
    EXPECT_EQ(validate_place_entry(p), Lines{});
    EXPECT_EQ(p.ll_region, " ");
    EXPECT_EQ(p.ll_country, " ");
    EXPECT_EQ(p.ll_lat_sec, "0");
    EXPECT_EQ(p.ll_long_sec, "0");
}

// A place is held to tighter degrees than an event: 89 and 179 are the highest allowed, so 90 0 0
// fails here though an event takes it. The lines also tell apart a value too great, one below zero
// and a text that is no number, where the event check has a single line for all three.
TEST(ValidatePlaceEntry, EveryPartIsRangeTested) {
    struct Case {
        const char* what;
        std::function<void(PlaceEntryBoxes&)> change;
        Lines lines;
    };
    // The total is tested besides the parts: 89 degrees 75 minutes make 90.25 and give two lines,
    // while 10 degrees 75 minutes make 11.25 and give only the minutes' line. 90 and 180 exactly
    // are refused by their degrees but do not exceed the total. Latitude is finished before
    // longitude begins, so the total for latitude comes ahead of any line on longitude, as the row
    // with 400 digits shows.
    const Case cases[] = {
        {"89 59 59 passes", [](auto& p) { p.ll_lat_deg = "89"; p.ll_lat_min = "59"; p.ll_lat_sec = "59"; }, {}},
        {"latitude 90", [](auto& p) { p.ll_lat_deg = "90"; p.ll_lat_min = "0"; },
         {"DEGREES OF LATITUDE - Cannot be greater than 89"}},
        {"179 59 59 passes", [](auto& p) { p.ll_long_deg = "179"; p.ll_long_min = "59"; p.ll_long_sec = "59"; }, {}},
        {"longitude 180", [](auto& p) { p.ll_long_deg = "180"; p.ll_long_min = "0"; },
         {"DEGREES OF LONGITUDE - Cannot be greater than 179"}},
        {"latitude minutes 75", [](auto& p) { p.ll_lat_deg = "10"; p.ll_lat_min = "75"; },
         {"MINUTES OF LATITUDE - Cannot be greater than 59"}},
        {"89 degrees 75 minutes", [](auto& p) { p.ll_lat_deg = "89"; p.ll_lat_min = "75"; },
         {"MINUTES OF LATITUDE - Cannot be greater than 59", "LATITUDE - Cannot exceed 90 degrees"}},
        {"latitude -5", [](auto& p) { p.ll_lat_deg = "-5"; }, {"DEGREES OF LATITUDE - Cannot be negative"}},
        {"lower-case s", [](auto& p) { p.ll_lat_ns = "s"; },
         {"LATITUDE NORTH/SOUTH - 'N' or 'S' are the only valid entries"}},
        {"name of spaces", [](auto& p) { p.ll_place_name = "  "; },
         {"PLACE NAME - Cannot be left blank or with only spaces"}},
        {"empty latitude degrees", [](auto& p) { p.ll_lat_deg = ""; },
         {"DEGREES OF LATITUDE - Invalid entry - Must be a number between 0 and 89"}},
        {"empty longitude degrees", [](auto& p) { p.ll_long_deg = " "; },
         {"DEGREES OF LONGITUDE - Invalid entry - Must be a number between 0 and 179"}},
        {"seconds", [](auto& p) { p.ll_lat_sec = "60"; p.ll_long_sec = "-1"; },
         {"SECONDS OF LATITUDE - Cannot be greater than 59", "SECONDS OF LONGITUDE - Cannot be negative"}},
        {"longitude minutes", [](auto& p) { p.ll_long_ew = "w"; p.ll_long_min = ""; },
         {"LONGITUDE EAST/WEST - 'E' or 'W' are the only valid entries",
          "MINUTES OF LONGITUDE - Invalid entry - Must be a number between 0 and 59"}},
        {"longitude 179 60 plus", [](auto& p) { p.ll_long_deg = "179"; p.ll_long_min = "61"; p.ll_long_sec = "-2"; },
         {"MINUTES OF LONGITUDE - Cannot be greater than 59", "SECONDS OF LONGITUDE - Cannot be negative",
          "LONGITUDE - Cannot exceed 180 degrees"}},
        {"negative minutes", [](auto& p) { p.ll_lat_min = "-1"; p.ll_long_min = "-1"; },
         {"MINUTES OF LATITUDE - Cannot be negative", "MINUTES OF LONGITUDE - Cannot be negative"}},
        {"degrees abc", [](auto& p) { p.ll_lat_deg = "abc"; },
         {"DEGREES OF LATITUDE - Invalid entry - Must be a number between 0 and 89"}},
        {"degrees N/A and --", [](auto& p) { p.ll_lat_deg = "N/A"; p.ll_long_deg = "--"; },
         {"DEGREES OF LATITUDE - Invalid entry - Must be a number between 0 and 89",
          "DEGREES OF LONGITUDE - Invalid entry - Must be a number between 0 and 179"}},
        {"seconds 1e3 and minutes 5x", [](auto& p) { p.ll_lat_sec = "1e3"; p.ll_long_min = "5x"; },
         {"SECONDS OF LATITUDE - Invalid entry - Must be a number between 0 and 59",
          "MINUTES OF LONGITUDE - Invalid entry - Must be a number between 0 and 59"}},
        // Digits too many for any number (another program's): beyond the range on their own side.
        {"degrees of 400 digits, and minus 400 digits",
         [](auto& p) { p.ll_lat_deg = std::string(400, '9'); p.ll_long_deg = "-" + std::string(400, '9'); },
         {"DEGREES OF LATITUDE - Cannot be greater than 89", "LATITUDE - Cannot exceed 90 degrees",
          "DEGREES OF LONGITUDE - Cannot be negative"}},
    };
    for (const Case& c : cases) {
        // Rebuilt for each row, because validation fills the blank seconds and a row's own changes
        // would otherwise stay for the next one.
        PlaceEntryBoxes p = complete_place();
        c.change(p);
        EXPECT_EQ(validate_place_entry(p), c.lines) << c.what;
    }
}

}  // namespace
}  // namespace velmorak
