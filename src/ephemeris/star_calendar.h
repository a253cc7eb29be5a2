#pragma once
// The star calendar: one page for every month of a period with two tables of
// longitudes in the current (sidereal) zodiac at 0 hours UT of each day, geocentric
// above (the Sun, the Moon, the Moon's node, Mercury to Pluto) and heliocentric below
// (Mercury, Venus, the Earth, Mars to Pluto, with the Greenwich sidereal time and the
// vernal point of each day). Each table is followed by a box of the month's ingresses
// and aspects: under the geocentric table the conjunctions, oppositions and squares of
// the geocentric bodies and the eclipses, under the heliocentric table the aspects of
// the planets and the Moon and the planets' passages of their own nodes and perihelia.
// The geocentric and heliocentric searches use the aspect sets named in the options
// (star_calender_geo and star_calender_helio).

#include "ephemeris/ephemeris_run.h"

namespace velmorak {

// Draws the pages of the whole period on the chart window or, when printing, as pages
// of the print job (ended one by one; the job is left open for the caller). A zodiac
// the table lacks is reported and nothing runs.
void display_star_calendar(EphemerisContext& context, const MonthlyRequest& request);

}  // namespace velmorak
