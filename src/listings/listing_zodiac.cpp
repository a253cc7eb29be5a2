/*
 * Turns the stored listings zodiac name into the zodiac in force; of the selection's outcomes,
 * only missing becomes false.
 */
#include "listings/listing_zodiac.h"

#include "data/chart_options.h"
#include "data/program_options.h"

namespace velmorak {

bool set_up_listings_zodiac(const ProgramOptions& program_options, CurrentOptionSet& current,
                            const ZodiacLookup& lookup, ZodiacState& zodiac, Messages& messages) {
    std::string name = program_options.field("listings_zodiac").text_or_empty();
    // An unset option takes the same path as a chosen zodiac.
    if (name.empty()) name = "Tropical";
    current.current_zodiac = name;
    return select_zodiac(current.current_zodiac, lookup, nullptr, zodiac, messages, true) != ZodiacSelection::missing;
}

}  // namespace velmorak
