#pragma once
// The zodiac every listing is written in: the program option "listings_zodiac", set
// up as the zodiac in force before a listing calculates anything.

#include "common/zodiac_setup.h"

#include <string>

namespace velmorak {

struct CurrentOptionSet;
struct ProgramOptions;

// Makes the listings zodiac the current zodiac and sets up its signs. A zodiac the
// zodiac table does not hold is told ("Zodiac: NAME does not exist") and false is
// returned: the listing lists nothing. A zodiac refused for an unknown reference star
// is told and the zodiac in force before is kept (true).
bool set_up_listings_zodiac(const ProgramOptions& program_options, CurrentOptionSet& current,
                            const ZodiacLookup& lookup, ZodiacState& zodiac, Messages& messages);

}  // namespace velmorak
