#pragma once
// How a moment of the moving chart stands for a date in the person's life. The mean
// projection scales the chart time elapsed since the reference chart by the run's time
// ratio; the true projection of a prenatal run counts how far the Moon, the Moon's
// elongation from the Sun, or the Sun has actually moved since the reference chart and
// turns those cycles into lifetime days. Also the progressed Ascendant and Midheaven
// of a progression run, from the birth's sidereal time.

#include "biography/biography_run.h"

#include <cstdint>

namespace velmorak {

// The days in which the general precession in longitude grows by one degree, at T
// Julian centuries (TT) from J2000: about 26146 days, the "71.6 years" of the ratios.
double degree_precession_days(double t);

// The time ratio chosen among tr1..tr5 (1..5); none chosen counts as tr1.
int chosen_time_ratio(const BiographyParameters& parameters);
// Lifetime days per prenatal day of ratio 1..5, D being degree_precession_days.
double prenatal_time_ratio(int ratio, double d);

// The lifetime date of a chart time. sample_index 1..5 names the window's sample at
// that time (its stored Sun and Moon are used); 0 a time inside the window (the Sun and
// Moon are interpolated, which overwrites the window's values). Kinds "P" and "T", and
// "B" with the mean projection chosen, scale the elapsed chart time; kind "B" with the
// true projection counts the cycles of the chosen ratio, the whole cycles being those
// that put the mean cycle's estimate nearest the elapsed time.
double lifetime_time(BiographyRun& run, double chart_time, std::int16_t sample_index);
// Whether the run maps chart time by the mean projection (a straight scaling that needs
// no sample), as every kind but "B" with the true projection does.
bool mean_projection(const BiographyRun& run);

// The progressed angles of a moment: the birth's local sidereal time (hours) moved on
// by the daily excess of sidereal over solar time for each day since the birth, at the
// birth's latitude (degrees, south negative) and the obliquity of the moment. Radians,
// in [0, 2 pi), in the tropical frame.
struct ProgressedAngles {
    double ascendant = 0.0;
    double midheaven = 0.0;
};
ProgressedAngles progressed_angles(double base_sidereal_time, double base_julian_day, double base_latitude,
                                   double time, double cos_obliquity, double sin_obliquity);

}  // namespace velmorak
