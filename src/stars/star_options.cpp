/*
 * Ties each star option control to an option field, a working copy in the preferences and, for
 * lists, a set of items. A control name is looked up in kControls, and the field of the row found
 * leads to the stored value and, through working_check or working_text, to the member in memory.
 * Reading takes the working copy; a change goes to the database first and reaches the working copy
 * only when the store succeeds, with typed texts checked before that. load has to run before items
 * can return a filled list, and again after group names change.
 */
#include "stars/star_options.h"

#include "core/legacy_numeric.h"
#include "data/option_values.h"
#include "data/program_options.h"
#include "platform/runtime_error.h"
#include "stars/record_store.h"
#include "stars/star_groups.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmorak {

namespace {

using K = StarOptionKind;
using P = StarOptionPlace;
using I = StarOptionItems;

// The six star group lists share this caption, so only the heading at the end of their rows tells
// the analyses apart.
constexpr std::string_view kStarGroup = "Star Group";

// The first two names of a row can differ: control d_ecliptic stores field display_ecliptic, and
// zodiac_width stores star_zodiac_width. Lookups and text checks go by the first, the database and
// the working copies by the second. Control names have to be unique, as a lookup stops at the
// first match. Row order is also the order of items_, which is read back by the same index. A new
// row needs its field bound in working_check or working_text, and a new text row needs a branch in
// check_star_option_text.
constexpr StarOptionControl kControls[] = {
    // Charts
    {"charts_conj_stars", "charts_conj_stars", K::check_box, P::charts_tab,
     "Display conjuncting stars in the star zodiac in the selected colour taken from the colour set in use when "
     "displayed"},
    {"charts_conj_orb_set", "charts_conj_orb_set", K::list, P::charts_tab, "With Orb Set", "", I::conj_orb_sets},
    {"charts_conj_orb_type", "charts_conj_orb_type", K::list, P::charts_tab, "and Orb type", "", I::orb_types},
    {"charts_longitude_star_group", "charts_longitude_star_group", K::list, P::charts_tab, kStarGroup, "",
     I::star_groups, 0, "Configure for star planet conjunction analysis in LONGITUDE"},
    {"charts_longitude_orb_set", "charts_longitude_orb_set", K::list, P::charts_tab, "and Star Orb Set", "",
     I::orb_sets},
    {"charts_long_lat_star_group", "charts_long_lat_star_group", K::list, P::charts_tab, kStarGroup, "",
     I::star_groups, 0, "Configure for star planet conjuntion analysis in LONG. and LAT."},
    {"charts_long_lat_orb_set", "charts_long_lat_orb_set", K::list, P::charts_tab, "and Star Orb Set", "",
     I::orb_sets},
    {"charts_horizon_star_group", "charts_horizon_star_group", K::list, P::charts_tab, kStarGroup, "",
     I::star_groups, 0, "Configure for planets/stars on the horizon/meridian analysis using"},
    {"charts_horizon_orb_set", "charts_horizon_orb_set", K::list, P::charts_tab, "and Star Orb Set", "",
     I::orb_sets},
    // Listings
    {"listings_longitude_star_group", "listings_longitude_star_group", K::list, P::listings_tab, kStarGroup, "",
     I::star_groups, 0, "Configure for the star planet comjunction analysis in LONGITUDE for listings using"},
    {"listings_longitude_orb_set", "listings_longitude_orb_set", K::list, P::listings_tab, "and Star Orb Set", "",
     I::orb_sets},
    {"listings_long_lat_star_group", "listings_long_lat_star_group", K::list, P::listings_tab, kStarGroup, "",
     I::star_groups, 0,
     "Configue for the star planet conjunction analysis in LONGITUDE and LATITUDE for listing using"},
    {"listings_long_lat_orb_set", "listings_long_lat_orb_set", K::list, P::listings_tab, "and Star Orb set", "",
     I::orb_sets},
    {"listings_horizon_star_group", "listings_horizon_star_group", K::list, P::listings_tab, kStarGroup, "",
     I::star_groups, 0, "Configure for the stars on the horizon/meridian listing using"},
    {"listings_horizon_orb_set", "listings_horizon_orb_set", K::list, P::listings_tab, "and Star Orb Set", "",
     I::orb_sets},
    // Star zodiac
    {"d_ecliptic", "display_ecliptic", K::check_box, P::star_zodiac, "Display ecliptic",
     "select  to display the ecliptic in star charts"},
    {"d_equator", "display_equator", K::check_box, P::star_zodiac, "Display equator", "display equator in star charts"},
    {"d_horizon", "display_horizon", K::check_box, P::star_zodiac, "Display horizon", "display horizon in star charts"},
    {"d_meridian", "display_meridian", K::check_box, P::star_zodiac, "Display Meridian",
     "display meridian in star charts"},
    {"show_mega_colours", "d_mega_colours", K::check_box, P::star_zodiac, "Display MEGA STARS in their own colour",
     "display any mega stars with their own colour in star charts"},
    {"additional_non_zodiac", "additional_non_zodiac", K::check_box, P::star_zodiac, "Include non-zodiacal stars",
     "select to include all non zodiacal stars of latitude +- 15 degrees in star charts"},
    {"additional_ophiuchus", "additional_ophiuchus", K::check_box, P::star_zodiac,
     "Include the Zodiacal stars of the constellation Ophiuchus", "select to include the stars of ophiuchus in th"},
    {"display_zodiac_lines", "display_zodiac_lines", K::check_box, P::star_zodiac,
     "select to display the lines between the stars in star charts",
     "select to display the lines between constellations in star charts"},
    {"display_planets", "display_planets", K::check_box, P::star_zodiac, "Display planets in star zodiac",
     "Select to display the planets as circles with their correct position in both lat and long in star charts"},
    {"display_outer_circle", "display_outer_circle", K::check_box, P::star_zodiac,
     "Display outer circle in star charts", "select to display the outer circle in star charts"},
    {"zodiac_width", "star_zodiac_width", K::text, P::star_zodiac, "Width of star zodiac  1 to 5 (max/min) ",
     "used to expand the width of some of the star charts", I::none, 1},
    {"additional_by_magnitude", "additional_by_magnitude", K::text, P::star_zodiac,
     "Display additional stars brighter than magnitude    ",
     "only display additional stars up to this magnitude in star charts", I::none, 5},
    // Star orb sets 1, 2 and 3
    {"orb_1_degs", "orb_1_degs", K::text, P::orb_sets_1_2_3, "Orb (Degs Mins)", "", I::none, 2,
     "FIXED STAR ORB SETS.\nSTAR ORB SET 1 using visual magnitudes"},
    {"orb_1_mins", "orb_1_mins", K::text, P::orb_sets_1_2_3, "", "", I::none, 2},
    {"orb_1_magnitude", "orb_1_magnitude", K::text, P::orb_sets_1_2_3, "Visual magnitude brighter than", "",
     I::none, 4},
    {"orb_2_degs", "orb_2_degs", K::text, P::orb_sets_1_2_3, "Orb (Degs Mins)", "", I::none, 2,
     "STAR ORB SET 2 using absolute magnitudes"},
    {"orb_2_mins", "orb_2_mins", K::text, P::orb_sets_1_2_3, "", "", I::none, 2},
    {"orb_2_magnitude", "orb_2_magnitude", K::text, P::orb_sets_1_2_3, "Absolute magnitude brighter than", "",
     I::none, 4},
    // Star orb sets 4, 5 and 6
    {"orb_3_mag1_degs", "orb_3_mag1_degs", K::text, P::orb_sets_4_5_6, "Orb for visual magnitude 1 stars", "",
     I::none, 2, "PROGRESSIVE STAR ORB SETS\nSTAR ORB SET 4 using visual magnitudes"},
    {"orb_3_mag1_mins", "orb_3_mag1_mins", K::text, P::orb_sets_4_5_6, "", "", I::none, 2},
    {"orb_3_mag6_degs", "orb_3_mag6_degs", K::text, P::orb_sets_4_5_6, "Orb for visual magnitude 6 stars", "",
     I::none, 2},
    {"orb_3_mag6_mins", "orb_3_mag6_mins", K::text, P::orb_sets_4_5_6, "", "", I::none, 2},
    {"orb_3_magnitude", "orb_3_magnitude", K::text, P::orb_sets_4_5_6, "Visual magnitude brighter than", "",
     I::none, 4},
    {"orb_4_mag1_degs", "orb_4_mag1_degs", K::text, P::orb_sets_4_5_6, "Orb for absolute magnitude -8 stars", "",
     I::none, 2, "STAR ORB SET 5 using absolute magnitudes"},
    {"orb_4_mag1_mins", "orb_4_mag1_mins", K::text, P::orb_sets_4_5_6, "", "", I::none, 2},
    {"orb_4_mag6_degs", "orb_4_mag6_degs", K::text, P::orb_sets_4_5_6, "Orb for absolute magnitude 4 stars", "",
     I::none, 2},
    {"orb_4_mag6_mins", "orb_4_mag6_mins", K::text, P::orb_sets_4_5_6, "", "", I::none, 2},
    {"orb_4_magnitude", "orb_4_magnitude", K::text, P::orb_sets_4_5_6, "Absolute magnitude brighter then", "",
     I::none, 4},
    // Star orb sets 7, 8 and 9
    {"orb_5_mag1_degs", "orb_5_mag1_degs", K::text, P::orb_sets_7_8_9, "Stars of visual magnitude 1 or less", "",
     I::none, 2, "STAR ORB SET 7 using visual magnitudes"},
    {"orb_5_mag1_mins", "orb_5_mag1_mins", K::text, P::orb_sets_7_8_9, "", "", I::none, 2},
    {"orb_5_mag2_degs", "orb_5_mag2_degs", K::text, P::orb_sets_7_8_9, "Stars of visual magnitude 2", "", I::none, 2},
    {"orb_5_mag2_mins", "orb_5_mag2_mins", K::text, P::orb_sets_7_8_9, "", "", I::none, 2},
    {"orb_5_mag3_degs", "orb_5_mag3_degs", K::text, P::orb_sets_7_8_9, "Stars of visual magnitude 3", "", I::none, 2},
    {"orb_5_mag3_mins", "orb_5_mag3_mins", K::text, P::orb_sets_7_8_9, "", "", I::none, 2},
    {"orb_5_mag4_degs", "orb_5_mag4_degs", K::text, P::orb_sets_7_8_9, "Stars of visual magnitude 4", "", I::none, 2},
    {"orb_5_mag4_mins", "orb_5_mag4_mins", K::text, P::orb_sets_7_8_9, "", "", I::none, 2},
    {"orb_5_mag5_degs", "orb_5_mag5_degs", K::text, P::orb_sets_7_8_9, "Stars of visual magnitude 5", "", I::none, 2},
    {"orb_5_mag5_mins", "orb_5_mag5_mins", K::text, P::orb_sets_7_8_9, "", "", I::none, 2},
    {"orb_5_mag6_degs", "orb_5_mag6_degs", K::text, P::orb_sets_7_8_9, "Stars of visual magnitude 6 plus", "",
     I::none, 2},
    {"orb_5_mag6_mins", "orb_5_mag6_mins", K::text, P::orb_sets_7_8_9, "", "", I::none, 2},
    {"orb_6_mag1_degs", "orb_6_mag1_degs", K::text, P::orb_sets_7_8_9, "Stars of absolute magnitude -6 or less", "",
     I::none, 2, "STAR ORB SET 8 using absolute magnitudes"},
    {"orb_6_mag1_mins", "orb_6_mag1_mins", K::text, P::orb_sets_7_8_9, "", "", I::none, 2},
    {"orb_6_mag2_degs", "orb_6_mag2_degs", K::text, P::orb_sets_7_8_9, "Stars of absolute magnitudes -5 and -4", "",
     I::none, 2},
    {"orb_6_mag2_mins", "orb_6_mag2_mins", K::text, P::orb_sets_7_8_9, "", "", I::none, 2},
    {"orb_6_mag3_degs", "orb_6_mag3_degs", K::text, P::orb_sets_7_8_9, "Stars of absolute magnitudes -3 and -2", "",
     I::none, 2},
    {"orb_6_mag3_mins", "orb_6_mag3_mins", K::text, P::orb_sets_7_8_9, "", "", I::none, 2},
    {"orb_6_mag4_degs", "orb_6_mag4_degs", K::text, P::orb_sets_7_8_9, "Stars of absolute magnitudes -1 and 0", "",
     I::none, 2},
    {"orb_6_mag4_mins", "orb_6_mag4_mins", K::text, P::orb_sets_7_8_9, "", "", I::none, 2},
    {"orb_6_mag5_degs", "orb_6_mag5_degs", K::text, P::orb_sets_7_8_9, "Stars of absolute magnitudes 1 and 2", "",
     I::none, 2},
    {"orb_6_mag5_mins", "orb_6_mag5_mins", K::text, P::orb_sets_7_8_9, "", "", I::none, 2},
    {"orb_6_mag6_degs", "orb_6_mag6_degs", K::text, P::orb_sets_7_8_9, "Stars of absolute magnitudes 3 plus", "",
     I::none, 2},
    {"orb_6_mag6_mins", "orb_6_mag6_mins", K::text, P::orb_sets_7_8_9, "", "", I::none, 2},
};

bool ends_with(std::string_view text, std::string_view end) {
    // The length test has to come first: the subtraction is unsigned and would wrap for a shorter
    // text, making substr throw. For "orb_1_degs" the sizes are 10 and 5, so the part from index
    // 5, "_degs", is compared.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The working copy of a control's option.
std::int16_t* working_check(ProgramPreferences& p, std::string_view field) {
    struct Binding {
        std::string_view field;
        std::int16_t ProgramPreferences::*member;
    };
    // Keyed by field, not by control name. The eleven rows answer to the eleven check boxes of
    // kControls; click writes through the result without a null test, so a check box added there
    // needs its row here.
    static constexpr Binding kChecks[] = {
        {"charts_conj_stars", &ProgramPreferences::charts_conj_stars},
        {"display_ecliptic", &ProgramPreferences::display_ecliptic},
        {"display_equator", &ProgramPreferences::display_equator},
        {"display_horizon", &ProgramPreferences::display_horizon},
        {"display_meridian", &ProgramPreferences::display_meridian},
        {"d_mega_colours", &ProgramPreferences::d_mega_colours},
        {"additional_non_zodiac", &ProgramPreferences::additional_non_zodiac},
        {"additional_ophiuchus", &ProgramPreferences::additional_ophiuchus},
        {"display_zodiac_lines", &ProgramPreferences::display_zodiac_lines},
        {"display_planets", &ProgramPreferences::display_planets},
        {"display_outer_circle", &ProgramPreferences::display_outer_circle},
    };
    for (const Binding& b : kChecks)
        if (b.field == field) return &(p.*b.member);
    return nullptr;
}

// Finds the string member behind a list or text field in two steps: the table holds the fourteen
// lists and the two star zodiac texts, and the orb fields come from kStarOrbFields. choose and
// leave_text write through the result untested, so their field must be found by one of the two
// steps.
std::string* working_text(ProgramPreferences& p, std::string_view field) {
    struct Binding {
        std::string_view field;
        std::string ProgramPreferences::*member;
    };
    static constexpr Binding kTexts[] = {
        {"charts_conj_orb_set", &ProgramPreferences::charts_conj_orb_set},
        {"charts_conj_orb_type", &ProgramPreferences::charts_conj_orb_type},
        {"charts_longitude_star_group", &ProgramPreferences::charts_longitude_star_group},
        {"charts_longitude_orb_set", &ProgramPreferences::charts_longitude_orb_set},
        {"charts_long_lat_star_group", &ProgramPreferences::charts_long_lat_star_group},
        {"charts_long_lat_orb_set", &ProgramPreferences::charts_long_lat_orb_set},
        {"charts_horizon_star_group", &ProgramPreferences::charts_horizon_star_group},
        {"charts_horizon_orb_set", &ProgramPreferences::charts_horizon_orb_set},
        {"listings_longitude_star_group", &ProgramPreferences::listings_longitude_star_group},
        {"listings_longitude_orb_set", &ProgramPreferences::listings_longitude_orb_set},
        {"listings_long_lat_star_group", &ProgramPreferences::listings_long_lat_star_group},
        {"listings_long_lat_orb_set", &ProgramPreferences::listings_long_lat_orb_set},
        {"listings_horizon_star_group", &ProgramPreferences::listings_horizon_star_group},
        {"listings_horizon_orb_set", &ProgramPreferences::listings_horizon_orb_set},
        {"star_zodiac_width", &ProgramPreferences::star_zodiac_width},
        {"additional_by_magnitude", &ProgramPreferences::additional_by_magnitude},
    };
    for (const Binding& b : kTexts)
        if (b.field == field) return &(p.*b.member);
    // star_orb is asked only for names that kStarOrbFields holds; a check box field falls through
    // to null, which text turns into an empty string.
    if (std::find(kStarOrbFields.begin(), kStarOrbFields.end(), field) != kStarOrbFields.end())
        return &p.star_orb(field);
    return nullptr;
}

// For callers that cannot go on without a row. text, ticked, click, choose and leave_text all
// begin with it, so an unknown control name ends in the exception before anything is stored or
// shown.
const StarOptionControl& control_of(std::string_view control) {
    const StarOptionControl* c = star_option_control(control);
    if (c == nullptr) throw RuntimeError(error_number::item_not_found, "Item not found in this collection.");
    return *c;
}

}  // namespace

std::span<const StarOptionControl> star_option_controls() { return kControls; }

// Compares the control name exactly and never the field: "d_ecliptic" finds its row,
// "display_ecliptic" gives null. Callers have to test for null, or go through control_of.
const StarOptionControl* star_option_control(std::string_view control) {
    for (const StarOptionControl& c : kControls)
        if (c.control == control) return &c;
    return nullptr;
}

// Orb sets 3, 6 and 9 have no rows in kControls, since they are derived from the two sets before
// them; this note is what describes them on their page. The other places get an empty text.
std::string_view star_option_page_note(StarOptionPlace place) {
    switch (place) {
        case P::orb_sets_1_2_3:
            return "STAR ORB SET 3 is the combination of 1 and 2. The star must be selected by both Star Orb Sets "
                   "and the smaller of the two orbs will be used.";
        case P::orb_sets_4_5_6:
            return "STAR ORB SET 6 is the combination of 4 and 5. The star must be selected by both Star Orb Sets "
                   "and the smaller of the two orbs will be used.";
        case P::orb_sets_7_8_9:
            return "STAR ORB SET 9 is the combination of 7 and 8. The star must be selected by both Star Orb Sets "
                   "and the smaller of the two orbs will be used.";
        default: return "";
    }
}

std::vector<std::string> star_option_list_items(StarOptionItems items, const ProgramPreferences& preferences) {
    switch (items) {
        // The first set of each orb page; the headings in kControls describe these three as using
        // visual magnitudes.
        case I::conj_orb_sets: return {"1", "4", "7"};
        case I::orb_sets: return {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
        case I::orb_types: return {"Longitude", "Longitude and latitude"};
        // The one list that depends on the preferences: it is built from the group names held at
        // the time of the call, so a list made earlier keeps the old name after a rename.
        case I::star_groups: return star_group_list_items(preferences.star_group_names);
        case I::none: break;
    }
    // Check boxes and text fields come here. Their empty list still matters to load, which needs
    // one entry for each control.
    return {};
}

// Turns the text into a number and picks the range by control name, the exact names before the
// suffixes "_degs" and "_mins". The value is filled in whether or not the text passes, and a
// matching branch sets title and message even for a good entry, so a caller has to look at
// accepted first.
StarOptionTextCheck check_star_option_text(std::string_view control, const std::string& text) {
    const double v = val(text);
    StarOptionTextCheck check;
    check.value = v;
    // Used for degrees and minutes only: 14.5 differs from its floor 14 and fails, while 14
    // passes. Widths and magnitudes may have a fraction.
    const bool whole = v == std::floor(v);
    if (control == "zodiac_width") {
        check.accepted = !text.empty() && v >= 1 && v <= 5;
        check.title = "Error in Zodiac Width";
        check.message = "The Zodiac Width must be from 1 to 5";
    } else if (control == "additional_by_magnitude") {
        // An empty text counts as 0, which lies inside this range, so only the separate test for
        // it refuses an empty field. The upper end is left out: 8.9 passes and 9 does not.
        check.accepted = !text.empty() && v >= 0 && v < 9;
        check.title = "ERROR IN STAR MAGNITUDE ENTRY";
        check.message = "Star magnitude must be positive and less than 9";
    } else if (control == "orb_1_magnitude" || control == "orb_3_magnitude") {
        check.accepted = !text.empty() && v >= 0 && v < 8;
        check.title = "ERROR IN STAR MAGNITUDE ENTRY";
        check.message = control == "orb_1_magnitude" ? "Visual star magnitude must be positive and less than 8"
                                                     : "Visual star magnitude degrees must be positive and less than 8";
    } else if (control == "orb_2_magnitude" || control == "orb_4_magnitude") {
        // The set-2 threshold alone takes an empty text, as 0.
        check.accepted = (!text.empty() || control == "orb_2_magnitude") && v >= -9 && v < 6;
        check.title = "ERROR IN STAR MAGNITUDE ENTRY";
        check.message = control == "orb_2_magnitude" ? "Absolute star magnitude must be between -8 and 6"
                                                     : "Absolute star magnitude degrees must be between -8 and 6";
    } else if (ends_with(control, "_degs")) {
        // Whole degrees from 0 to 14. Degrees and minutes are checked each on their own, so the
        // largest orb that passes is 14 degrees 59 minutes.
        check.accepted = !text.empty() && v >= 0 && v < 15 && whole;
        check.title = "ERROR IN ORB DEGREE ENTRY";
        check.message = "Orb degrees must be positive and less than 15";
    } else if (ends_with(control, "_mins")) {
        // Minutes do not carry over into degrees: an orb of 1 degree 30 minutes has to be entered
        // as 1 and 30, since 90 is refused here.
        check.accepted = !text.empty() && v >= 0 && v < 60 && whole;
        check.title = "ERROR IN ORB MINUTES ENTRY";
        check.message = "Orb minutes must be positive and less than 60";
    }
    return check;
}

void StarOptionsModel::load() {
    // Without this a second load would append behind the old lists, and items would go on
    // returning the first ones.
    items_.clear();
    // One list is added per row, empty ones too, so that items_[i] belongs to kControls[i].
    for (const StarOptionControl& c : kControls) items_.push_back(star_option_list_items(c.items, options_.preferences));
}

const std::vector<std::string>& StarOptionsModel::items(std::string_view control) const {
    // Static, because a reference is returned and must outlive the call.
    static const std::vector<std::string> none;
    // The second bound covers a call before load, when items_ is empty and the shared empty list
    // is returned. An unknown control gets that same list, not the exception the other methods
    // throw. The reference to a filled list ends with the next load.
    for (std::size_t i = 0; i < std::size(kControls) && i < items_.size(); ++i)
        if (kControls[i].control == control) return items_[i];
    return none;
}

// Returns a copy of the working text without asking the database. A check box control has no
// working text and gives an empty string.
std::string StarOptionsModel::text(std::string_view control) const {
    const std::string* t = working_text(options_.preferences, control_of(control).field);
    return t ? *t : std::string();
}

bool StarOptionsModel::ticked(std::string_view control) const {
    const std::int16_t* v = working_check(options_.preferences, control_of(control).field);
    // Only 1 counts as ticked, the value click stores for a tick; another number, or a control
    // that is no check box, reads as not ticked.
    return v != nullptr && *v == 1;
}

// Takes check box controls only, because the working copy is written without a null test. On false
// the method has not touched the working copy, so ticked still gives the earlier state and the
// caller can set the box back to it.
bool StarOptionsModel::click(std::string_view control, bool ticked) {
    const StarOptionControl& c = control_of(control);
    const std::int16_t value = ticked ? 1 : 0;
    if (!store_option(options_, c.field, db::Value(static_cast<int>(value)), messages_)) return false;
    *working_check(options_.preferences, c.field) = value;
    return true;
}

// Works like click, for texts. The choice is stored as passed in and is not compared with the
// control's items, so the caller has to hand over one of them; for a star group that text is the
// name by which the group is later found.
bool StarOptionsModel::choose(std::string_view control, const std::string& text) {
    const StarOptionControl& c = control_of(control);
    if (!store_option(options_, c.field, db::Value(text), messages_)) return false;
    *working_text(options_.preferences, c.field) = text;
    return true;
}

// Handles a typed field in three steps: check, store, then refresh of the working copy. The check
// goes by control name and the store by field, so zodiac_width is checked under that name and
// saved as star_zodiac_width. Both refusals return before the refresh, and text then still gives
// the earlier entry, which the caller can show again.
StarOptionsModel::Leave StarOptionsModel::leave_text(std::string_view control, const std::string& text) {
    const StarOptionControl& c = control_of(control);
    const StarOptionTextCheck check = check_star_option_text(control, text);
    if (!check.accepted) {
        messages_.show(check.title, check.message);
        return Leave::refused_by_check;
    }
    // What is stored is the number from the check, not the typed text. The working copy is
    // therefore read back from the record below and can be spelt differently from what was typed.
    if (!store_option(options_, c.field, db::Value(check.value), messages_)) return Leave::refused_by_database;
    // The working copy holds the number as stored, as a new load would show it.
    db::Recordset& record = *options_.recordset;
    *working_text(options_.preferences, c.field) = shown_text(record, c.field, record.get(c.field));
    return Leave::stored;
}

}  // namespace velmorak
