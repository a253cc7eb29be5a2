#pragma once
// The option values in the forms the calculation and text routines take them.

#include "common/calendar_text.h"
#include "common/zodiac_setup.h"
#include "core/houses.h"
#include "core/orbs.h"

namespace velmorak {

namespace db {
class Recordset;
}

struct ProgramOptions;
struct CurrentOptionSet;
struct AspectSet;

// The date and clock formats, read afresh from the preferences record (Null: False).
DateTextOptions date_text_options(const ProgramOptions& program_options);

// The star orb fields of the preferences record; a Null field, or one holding a value its
// reader refuses, counts as 0.
StarOrbOptions star_orb_options(const ProgramOptions& program_options);

// The house settings of the current option set.
HouseOptions house_options(const CurrentOptionSet& current);

// The orbs of the aspect set in memory, indexed 1..aspect_count.
AspectOrbTables aspect_orb_tables(const AspectSet& aspect_set);

// The look-up of user zodiacs by name in the zodiac table (the record set over its
// index by name); a null record set holds no zodiac.
ZodiacLookup zodiac_table_lookup(db::Recordset* zodiacs);

}  // namespace velmorak
