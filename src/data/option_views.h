#pragma once
// The option values in the forms the calculation and text routines take them.

#include "common/calendar_text.h"
#include "core/houses.h"
#include "core/orbs.h"

namespace velmorak {

struct ProgramOptions;
struct CurrentOptionSet;
struct AspectSet;

// The date and clock formats, read afresh from the preferences record (Null: False).
DateTextOptions date_text_options(const ProgramOptions& program_options);

// The star orb fields of the preferences record; a Null field counts as 0.
StarOrbOptions star_orb_options(const ProgramOptions& program_options);

// The house settings of the current option set.
HouseOptions house_options(const CurrentOptionSet& current);

// The orbs of the aspect set in memory, indexed 1..aspect_count.
AspectOrbTables aspect_orb_tables(const AspectSet& aspect_set);

}  // namespace velmorak
