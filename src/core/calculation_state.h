#pragma once
// The results of the last calculation: time arguments, lunar arguments, the Earth's
// vector, position lists, houses, zodiac offset, nutation and obliquity, aspect
// matrices. Every calculation writes here; the last one wins.

#include "core/time_calendar.h"

namespace velmorak {

struct CalculationState {
    TimeArguments time;
};

}  // namespace velmorak
