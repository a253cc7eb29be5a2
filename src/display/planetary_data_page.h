#pragma once
// The planetary data page: the event block (place, date, time, sidereal time, Julian
// day, obliquity, nutation, Delta T, vernal point) and one row per body of the world
// view with its longitude and further coordinates.

#include "display/chart_page_context.h"

#include <string>

namespace velmorak {

// The nakshatra of a sidereal longitude (radians): its number 1..28 (1 Krittika,
// beginning at 30 degrees) and the arc already run within it (radians).
struct NakshatraPlace {
    int number = 0;
    double arc = 0.0;
};
NakshatraPlace nakshatra_of(double longitude);

// "00.0000000": at least two integer digits and seven decimals.
std::string distance_text(double distance);

void display_planetary_data(ChartPageContext& page);

}  // namespace velmorak
