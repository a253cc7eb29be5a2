#pragma once
// Brings the main window up to date after anything that may have changed the
// selections, the events or the zodiac: the menu state, the texts of its nine option
// lists, and the current zodiac set up for the next output.

#include <string>

#include "common/menu_state.h"
#include "common/zodiac_setup.h"
#include "core/messages.h"

namespace velmorak {

// What the nine lists show: the three chart lists show the current option set (so
// whatever the last option loader put there), the others the stored fields.
struct DisplayOptionSources {
    // current option set
    std::string house_system, current_aspect_set;
    // chart options record
    std::string display_colour_set, print_colour_set, aspect_set_ephemeris, zodiac_ephemeris;
    // program preferences record
    std::string listings_aspect_set, listings_zodiac;
};

// The texts of the main window's option lists, in the order they are written.
struct DisplayOptionLists {
    std::string selected_house_system, selected_zodiac, selected_aspect_charts;
    std::string selected_display_colour_set, selected_print_colour_set;
    std::string ephemeris_aspect_set, ephemeris_zodiac, listings_aspect_set, listings_zodiac;
};

// current_zodiac is the option set's; menu_inputs.current_zodiac is taken from it.
// A zodiac the table does not hold is reported ("Zodiac: NAME does not exist") and
// leaves the zodiac state as it was.
DisplayOptionLists apply_display_options(std::string& current_zodiac,
                                         const DisplayOptionSources& sources,
                                         MenuInputs menu_inputs, MenuState& menu_state,
                                         const ZodiacLookup& lookup, ZodiacEditor* editor,
                                         ZodiacState& zodiac, Messages& messages);

}  // namespace velmorak
