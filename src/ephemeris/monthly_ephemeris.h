#pragma once
// The monthly ephemeris: for every month of a period, a table of the daily longitudes
// at 0 hours Universal Time of the bodies of one world view, each table under a title
// line and a row of the bodies' glyphs, every Sunday row ruled along its top, "R" where
// a body is found moving backwards on the first row or turns retrograde, "D" where it
// turns direct again. Without phenomena two months share a page; with them each month
// is a page of its own with the month's aspects, ingresses, stations and (geocentric)
// eclipses in boxed columns below the table and the wheel of the month's motion in the
// lower right corner.
//
// The days are stepped with the ephemeris sample window, one position calculation a
// day; the phenomena come from the month search and the eclipse list.

#include "ephemeris/ephemeris_run.h"

namespace velmorak {

// Draws the pages of the whole period on the chart window or, when printing, as pages
// of the print job (ended one by one; the job itself is left open for the caller). A
// zodiac the table lacks is reported ("Zodiac: NAME does not exist") and nothing runs.
void display_monthly_ephemeris(EphemerisContext& context, const MonthlyRequest& request);

}  // namespace velmorak
