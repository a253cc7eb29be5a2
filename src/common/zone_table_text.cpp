/*
 * Builds a fixed, human-readable table of time zones as one string, ready to show as plain text.
 * The rows are finished literals held in a constant array, ordered from the easternmost meridian
 * to the westernmost, and the one function copies them unchanged between a heading and a closing
 * note. Nothing is computed or parsed here, so a row's hours and meridian must be edited together:
 * -5.5 hours goes with -82.5.
 */
#include "common/zone_table_text.h"

#include <array>
#include <string_view>

namespace velmorak {

namespace {

// West of Greenwich positive, east negative; the meridian is 15 times the hours.
constexpr std::array<std::string_view, 32> kZoneLines = {
    "NZT    NZD    NZW    -12      -180      New Zealand Time",
    "OZT    OZD    OZW    -11.5    -172.5    Old New Zealand Time",
    "Z11      11D      11W    -11      -165      Zone11(USSR Zone 10)",
    "GST    GSD    GSW    -10      -150      Guam Standard Time",
    "SAT    SAD    SAW    -9.5     -142.5    South Australia Time",
    "JST     JSD     JSW    -9       -135      Japan Standard Time",
    "CCT    CCD    CCW    -8       -120      China Coast Time",
    "SST    SSD    SSW    -7       -105      South Sumatra Time",
    "NST    NSD    NSW    -6.5     -97.5     North Sumatra Time",
    "R5T    R5D    R5W    -6       -90       Russia Zone 5",
    "INT    IND    INW    -5.5     -82.5     India Time",
    "R4T    R4D    R4W    -5       -75       Russia Zone 4",
    "R3T    R3D    R3W    -4       -60       Russia Zone 3",
    "IRT    IRD    IRW    -3.5     -52.5     Iran Time",
    "BGT    BGD    BGW    -3       -45       Baghdad Time",
    "KET    KED    KEW    -2.5     -37.5     Kenya Time",
    "EET    EED    EEW    -2       -30       Eastern European Time",
    "CET    CED    CEW    -1       -15       Central European Time",
    "GMT    GMD    GMW    0         0         Greenwich Mean Time",
    "WAT    WAD    WAW    1         15        West Africa Time",
    "AZT    AZD    AZW    2         30        Azores Time",
    "BZT    BZD    BZW    3         45        Brazil (Zone 2)",
    "NFT    NFD    NFW    3.5       52.5      Newfoundland Time",
    "AST    ADT    AWT    4         60        Atlantic Standard Time",
    "EST    EDT    EWT    5         75        Eastern Standard Time",
    "CST    CDT    CWT    6         90        Central Standard Time",
    "MST    MDT    MWT    7         105       Mountain Standard Time",
    "PST    PDT    PWT    8         120       Pacific Standard Time",
    "YST    YDT    YWT    9         135       Yukon Standard Time",
    "AHT    AHD    AHW    10        150       Alaska(central)-Hawaii Time",
    "HST    HSD    HSW    10.5      157.5     Hawaiian Standard Time",
    "NAT    NAD    NAW    11        165       Nome, Alaska Time",
};

}  // namespace

// Each call builds a new string from constants alone, so the result is the same every time and
// belongs to the caller.
std::string world_time_zones_text() {
    constexpr std::string_view kLineEnd = "\r\n";
    std::string text;
    // Captures text by reference, so each call appends to the string being returned, followed by
    // the line end.
    auto line = [&](std::string_view s) {
        text += s;
        text += kLineEnd;
    };
    line("The following are the International Time Zones.");
    line("Zones under DST are Summer Time with a saving of 1 hour");
    line("Zones under WAR are for WARTIME with a Saving of 1 hours");
    line("ZONE  DST   WAR   Meridian    NAME");
    line("-------------------------------------------");
    // Array order is display order. The array's declared size must match its rows: a larger size
    // would leave empty views at the end, which print here as blank lines.
    for (std::string_view zone : kZoneLines) line(zone);
    // An empty argument still adds the line end, giving a blank line before the note.
    line("");
    // Appended directly rather than through line, so the text ends without a trailing line break.
    text += "NB The drop menu only allows the standard time zones.";
    return text;
}

}  // namespace velmorak
