/*
 * Refreshes the menus and option-list texts around one attempt to select the current zodiac. Both
 * are first built from the requested name; select_zodiac then works on that same string, and a
 * refusal sends the zodiac-dependent parts through a second pass.
 */
#include "common/display_options.h"

namespace velmorak {

DisplayOptionLists apply_display_options(std::string& current_zodiac,
                                         const DisplayOptionSources& sources,
                                         MenuInputs menu_inputs, MenuState& menu_state,
                                         const ZodiacLookup& lookup, ZodiacEditor* editor,
                                         ZodiacState& zodiac, Messages& messages) {
    // The parameter is a copy, so overwriting this field leaves the caller's object untouched.
    menu_inputs.current_zodiac = current_zodiac;
    set_chart_menus(menu_inputs, menu_state);

    DisplayOptionLists lists;
    lists.selected_house_system = sources.house_system;
    lists.selected_zodiac = current_zodiac;
    lists.selected_aspect_charts = sources.current_aspect_set;
    lists.selected_display_colour_set = sources.display_colour_set;
    lists.selected_print_colour_set = sources.print_colour_set;
    lists.ephemeris_aspect_set = sources.aspect_set_ephemeris;
    lists.ephemeris_zodiac = sources.zodiac_ephemeris;
    lists.listings_aspect_set = sources.listings_aspect_set;
    lists.listings_zodiac = sources.listings_zodiac;

    // current_zodiac can hold another name after this call, so the copy taken above is final only
    // once the result is known.
    if (select_zodiac(current_zodiac, lookup, editor, zodiac, messages) ==
        ZodiacSelection::refused) {
        // The zodiac in force before is back: show it, and the menus that depend on it.
        lists.selected_zodiac = current_zodiac;
        menu_inputs.current_zodiac = current_zodiac;
        set_chart_menus(menu_inputs, menu_state);
    }
    return lists;
}

}  // namespace velmorak
