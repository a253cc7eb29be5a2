/*
 * Drives the biography window model through the calls a real window would make and checks what it
 * holds afterwards. A case fills in the kind, the switches and the inputs first, then calls
 * load(), and from there uses activate() and click() to bring on layout and control rules, reading
 * the result back by control name or frame. Later cases use a loaded window to check the typed
 * dates and to copy its settings into a parameters record. Larger rule sets are tables whose rows
 * are run on a fresh window each, so no row depends on another. The closing case needs no window,
 * only free functions for the results page.
 */
#include "windows/biography/biography_window_model.h"

#include "biography/biography_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmorak {
namespace {

// A window loaded for the kind, with the option switches all on and a zodiac other
// than the tropical one unless the case says otherwise.
BiographyWindowModel loaded_window(const std::string& kind, const std::string& period = "B") {
    // The kind, period, switches and inputs go in before load(), since load() picks the defaults
    // from them: the period it keeps and the aspect set it shows both depend on what is already
    // here.
    BiographyWindowModel window;
    window.biography_kind = kind;
    window.biography_period = period;
    window.switches.current_zodiac = "Sidereal";
    window.activation_inputs.aspect_set_biographies = "Biography set";
    window.activation_inputs.aspect_set_transits = "Transit set";
    // The repeats matter: Major comes twice and Minor three times, and the list built from this
    // must hold each once, in order of first appearance.
    window.activation_inputs.aspect_names = {"Major", "Major", "Minor", "Minor", "Minor", "Biography set"};
    window.load();
    return window;
}

// Two encodings run through the control states: a chosen option reads -1, a ticked box reads 1,
// and both read 0 when off. A test that mixes them up fails even when the right control is on.
TEST(BiographyWindowLoad, ChoosesTheDefaultsOnceAndKeepsTheUsersChoicesAfterwards) {
    BiographyWindowModel window = loaded_window("B");
    EXPECT_EQ(window.biography_period, "B");
    for (const char* chosen : {"prenatal", "geo", "eb", "tr1", "linear_angle", "pr_secondary", "pr_forward"})
        EXPECT_EQ(window.control(chosen).state, -1) << chosen;
    for (const char* ticked : {"pr_event", "transit_event", "ab", "aspects"})
        EXPECT_EQ(window.control(ticked).state, 1) << ticked;
    EXPECT_EQ(window.control("lemniscate").state, 0);  // designed chosen, unchosen by GEOCENTRIC
    EXPECT_EQ(window.control("t_moon").state, 0);
    // Zone entries are compared as whole text, so the run of blanks inside them is part of the
    // value. The date check refuses a zone that is not one of the pre-set entries.
    EXPECT_EQ(window.time_zone, "GMT +0     0");
    EXPECT_EQ(window.output_format, "1 Column");
    EXPECT_EQ(biography_time_zones().size(), 32u);
    // The index counts from zero, so this is the twentieth entry; its trailing blank belongs to
    // the text.
    EXPECT_EQ(biography_time_zones()[19], "WAT +1    +15 ");
    EXPECT_EQ(biography_output_formats().back(), "8 Columns");

    // The box is ticked before the view changes, so there is a state to lose when the view hides
    // it.
    window.click("t_sun");
    window.click("helio");  // hides the Sun boxes and keeps their state
    window.start_year.text = "1990";
    window.activate();  // shown again: nothing is reset
    EXPECT_EQ(window.control("helio").state, -1);
    EXPECT_EQ(window.control("t_sun").state, 1);
    EXPECT_EQ(window.start_year.text, "1990");
}

// The period asked for survives load() only where the kind allows it: kind "T" keeps "T", while
// kind "P" given the same "T" falls back to "B".
TEST(BiographyWindowLoad, ATransitSearchOpenedFirstKeepsItsPeriodAndShowsTheTransitSet) {
    BiographyWindowModel transits = loaded_window("T", "T");
    EXPECT_EQ(transits.biography_period, "T");
    EXPECT_EQ(transits.aspect_set, "Transit set");
    BiographyWindowModel progressions = loaded_window("P", "T");
    EXPECT_EQ(progressions.biography_period, "B");
}

// One row of expected layout after activate(), for one kind.
struct ActivationCase {
    std::string kind;
    std::string caption;
    bool type_frame;
    std::string contents_caption;
    int contents_top;
    int transiting_left;
    // The single parameters frame that must be visible; the other two must be hidden.
    BiographyFrame parameters_frame;
    bool moving_angles_shown;
};

TEST(BiographyWindowActivation, LaysTheWindowOutForEachKind) {
    // Without the type frame, in kind "T", the contents frame moves up from 3600 to 3300 and the
    // transiting frame moves left from 6240 to 3380. The last row has an empty kind, which is laid
    // out exactly as progressions are.
    const std::vector<ActivationCase> cases = {
        {"B", "TARVIKLOGICAL BIOGRAPHY", true, "Contents of Biography", 3600, 6240, BiographyFrame::ab_parameters, false},
        {"T", "TRANSITS", false, "Contents of Transits", 3300, 3380, BiographyFrame::transit_parameters, false},
        {"P", "PROGRESSIONS", true, "Contents of Progressions", 3600, 6240,
         BiographyFrame::progression_parameters, true},
        {"", "PROGRESSIONS", true, "Contents of Progressions", 3600, 6240, BiographyFrame::progression_parameters,
         true},
    };
    for (const ActivationCase& c : cases) {
        SCOPED_TRACE("kind '" + c.kind + "'");
        BiographyWindowModel window = loaded_window(c.kind);
        window.activate();
        EXPECT_EQ(window.caption, c.caption);
        EXPECT_EQ(window.frame(BiographyFrame::type).visible, c.type_frame);
        EXPECT_EQ(window.frame(BiographyFrame::contents).caption, c.contents_caption);
        EXPECT_EQ(window.frame(BiographyFrame::contents).top, c.contents_top);
        EXPECT_EQ(window.frame(BiographyFrame::transiting).left, c.transiting_left);
        // Comparing visibility with equality checks all three frames at once: one left visible
        // from another kind fails just as a missing one does.
        for (BiographyFrame parameters : {BiographyFrame::ab_parameters, BiographyFrame::progression_parameters,
                                          BiographyFrame::transit_parameters})
            EXPECT_EQ(window.frame(parameters).visible, parameters == c.parameters_frame);
        EXPECT_EQ(window.control("t_ascendant").visible, c.moving_angles_shown);
        // The setting-up flag must be down again by the time activate() returns.
        EXPECT_FALSE(window.setting_up());
    }
    // The activation in kind "P" captions the type options; the next rule click rewords.
    BiographyWindowModel progressions = loaded_window("P");
    progressions.activate();
    EXPECT_EQ(progressions.control("lifetime").caption, "Transits of Prog. Chart");
    progressions.click("pr_od");
    EXPECT_EQ(progressions.control("lifetime").caption, "Transits to Progressed Ch.");
    // Kind "T" keeps the captions the rules gave the hidden type options.
    BiographyWindowModel transits = loaded_window("T", "T");
    EXPECT_EQ(transits.control("prenatal").caption, "Prenatal");
}

// With option_date_format false the month takes the leftmost place, 1200, and the first tab stop;
// with it true the day does. Tab stops run through the start date and then the end date, so the
// first field of the end date gets 3. Places and tab stops must change together, or the Tab key
// would jump about on screen.
TEST(BiographyWindowActivation, OrdersTheDateFieldsByTheDateFormat) {
    BiographyWindowModel window = loaded_window("B");
    window.activation_inputs.option_date_format = false;
    window.activate();
    EXPECT_EQ(window.label_dmy, "Month Day  Year");
    EXPECT_EQ(window.start_month.left, 1200);
    EXPECT_EQ(window.start_month.tab_index, 0);
    EXPECT_EQ(window.start_day.tab_index, 1);
    EXPECT_EQ(window.end_month.tab_index, 3);
    EXPECT_EQ(window.start_year.left, 2160);
    window.activation_inputs.option_date_format = true;
    window.activate();  // swapped back from the design places, not from the last ones
    EXPECT_EQ(window.label_dmy, "Day  Month Year");
    EXPECT_EQ(window.start_day.left, 1200);
    EXPECT_EQ(window.start_day.tab_index, 0);
    EXPECT_EQ(window.end_day.tab_index, 3);
}

// The chosen set and the list of entries are separate: the text shown may name a set the list does
// not hold. The list starts with "None", and a name that is missing from the inputs is kept as the
// choice but never added to the entries.
TEST(BiographyWindowActivation, ListsEachAspectSetOnceAfterNoneAndKeepsAMissingName) {
    BiographyWindowModel window = loaded_window("B");
    EXPECT_EQ(window.aspect_set, "Biography set");
    EXPECT_EQ(window.aspect_set_entries, (std::vector<std::string>{"None", "Major", "Minor", "Biography set"}));
    window.activation_inputs.aspect_names.clear();
    window.activation_inputs.aspect_set_biographies = "Gone";
    window.activate();
    EXPECT_EQ(window.aspect_set, "Gone");
    EXPECT_EQ(window.aspect_set_entries, (std::vector<std::string>{"None"}));
    // Lifetime in kind "B": the transit set.
    window.activation_inputs.aspect_names = {"Major"};
    // No activate() follows, so the click alone has to move the period to "T" and switch the
    // aspect set. The new set is shown although the inputs now name only "Major".
    window.click("lifetime");
    EXPECT_EQ(window.biography_period, "T");
    EXPECT_EQ(window.aspect_set, "Transit set");
}

// One row of the control rules: the kind, the options the user clicks, the switches and
// zodiac, and the controls expected shown (+), hidden (-), ticked (1) or clear (0).
struct RuleCase {
    std::string name;
    std::string kind;
    std::vector<std::string> clicks;
    // The default names a real house system, so the houses box is on offer unless a row says "Asc.
    // MC only". The sidereal zodiac below does the same for the sign ingresses.
    std::string house_system = "Placidus";
    std::string zodiac = "Sidereal";
    // One value for seven switches together; a row cannot turn a single one off.
    std::int16_t switches = 1;
    std::vector<std::string> shown = {}, hidden = {}, ticked = {}, clear = {};
};

// Being visible and being ticked are checked apart because the rules treat them apart. The
// geocentric view hides c_helio_nodes and clears it, the geo/helio view hides the same box but
// leaves it at 1, and the heliocentric view even sets the Moon boxes to 1 while hiding them.
TEST(BiographyControlRules, OfferAndWithdrawBoxesByKindViewSwitchesAndZodiac) {
    // Each row's clicks end with an option, so the rules it applies find the boxes already ticked.
    // That is why several rows end by clicking "geo", which load() had already chosen: a click on
    // the chosen option must still apply the rules.
    const std::vector<RuleCase> cases = {
        {.name = "geocentric",
         .kind = "B",
         .clicks = {"c_node", "c_helio_nodes", "t_ascendant", "geo"},
         .shown = {"c_sun", "t_moon", "c_node", "c_ascendant", "houses", "signs", "constellations", "retro",
                   "eclipses", "orb", "recur", "geo_helio", "lemniscate"},
         .hidden = {"c_earth", "t_earth", "c_helio_nodes", "t_ascendant"},
         .ticked = {"c_node"},
         .clear = {"c_helio_nodes", "t_ascendant"}},
        {.name = "tychonic withdraws stations",
         .kind = "B",
         .clicks = {"retro", "hermetic"},
         .hidden = {"retro"},
         .clear = {"retro"}},
        {.name = "heliocentric ticks the hidden Moon",
         .kind = "T",
         .clicks = {"helio"},
         .shown = {"c_earth", "c_helio_nodes", "constellations"},
         .hidden = {"c_moon", "t_moon", "c_sun", "t_sun", "c_node", "houses", "signs", "retro", "eclipses"},
         .ticked = {"c_moon", "t_moon"}},
        {.name = "lemnicentric clears the Moon",
         .kind = "B",
         .clicks = {"t_moon", "lemniscate"},
         .shown = {"c_sun", "c_earth", "retro", "constellations"},
         .hidden = {"t_moon", "c_moon", "houses", "eclipses", "c_helio_nodes"},
         .clear = {"t_moon", "c_moon"}},
        {.name = "geo/helio hides the helio elements without clearing them",
         .kind = "B",
         .clicks = {"helio", "c_helio_nodes", "geo_helio"},
         .shown = {"c_earth", "t_earth", "houses", "signs", "c_node"},
         .hidden = {"c_helio_nodes", "constellations", "retro", "eclipses"},
         .ticked = {"c_helio_nodes"}},
        {.name = "houses withdrawn without a house system",
         .kind = "B",
         .clicks = {"houses", "geo"},
         .house_system = "Asc. MC only",
         .hidden = {"houses"},
         .clear = {"houses"}},
        {.name = "tropical zodiac withdraws sign ingresses",
         .kind = "T",
         .clicks = {"signs", "geo"},
         .zodiac = "Tropical",
         .hidden = {"signs"},
         .clear = {"signs"}},
        {.name = "switches off withdraw their boxes",
         .kind = "B",
         .clicks = {"c_node", "t_chiron", "c_parts", "geo"},
         .switches = 0,
         .hidden = {"c_node", "t_node", "c_perigee", "t_chiron", "c_asteroids", "c_parts", "c_stars"},
         .clear = {"c_node", "t_chiron", "c_parts"}},
        {.name = "progressions: normal secondary",
         .kind = "P",
         .clicks = {"prenatal", "pr_secondary"},
         .shown = {"pr_progressed", "pr_event", "recur", "t_ascendant", "lifetime"},
         .hidden = {"helio", "geo_helio", "lemniscate"}},
        {.name = "progressions: solar arc",
         .kind = "P",
         .clicks = {"prenatal", "recur", "pr_solar_arc"},
         .hidden = {"pr_progressed", "recur"},
         .ticked = {"pr_event"},
         .clear = {"pr_progressed", "recur"}},
        {.name = "progressions: transits to the progressed chart",
         .kind = "P",
         .clicks = {"lifetime"},
         .shown = {"recur", "pr_progressed"},
         .hidden = {"pr_event"},
         .ticked = {"pr_progressed"},
         .clear = {"pr_event"}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is built by hand here rather than with loaded_window(), which calls load()
        // before a row could set its own switches and house system.
        BiographyWindowModel window;
        window.biography_kind = c.kind;
        window.switches.house_system = c.house_system;
        window.switches.current_zodiac = c.zodiac;
        // Walking over pointers to the members writes the row's value into each switch itself; a
        // loop over copies would leave the window unchanged.
        for (std::int16_t* s : {&window.switches.moon_node, &window.switches.moon_peri, &window.switches.helio_elem,
                                &window.switches.chiron, &window.switches.asteroids,
                                &window.switches.show_part_of_fortune, &window.switches.stars_in_charts})
            *s = c.switches;
        window.load();
        for (const std::string& name : c.clicks) {
            // Boxes are ticked from code so that a hidden one can be set up too.
            if (window.control(name).is_option()) window.click(name);
            else window.set_box(name, 1);
        }
        // Hidden controls stay in the model and can still be asked for their state, so a name may
        // stand in both the hidden list and the ticked or clear list.
        for (const auto& name : c.shown) EXPECT_TRUE(window.control(name).visible) << name << " shown";
        for (const auto& name : c.hidden) EXPECT_FALSE(window.control(name).visible) << name << " hidden";
        for (const auto& name : c.ticked) EXPECT_EQ(window.control(name).state, 1) << name << " ticked";
        for (const auto& name : c.clear) EXPECT_EQ(window.control(name).state, 0) << name << " clear";
    }
}

// Some view must stay chosen. Progressions do not offer the heliocentric view, so activating in
// kind "P" sets that option to 0 and moves the choice to "geo", and the copied parameters have to
// agree with the controls.
TEST(BiographyControlRules, ProgressionsWithdrawingTheChosenViewChooseGeocentric) {
    BiographyWindowModel window = loaded_window("B");
    window.click("helio");
    window.biography_kind = "P";
    window.activate();
    EXPECT_EQ(window.control("helio").state, 0);
    EXPECT_EQ(window.control("geo").state, -1);
    EXPECT_EQ(window.chosen_world_view(), "Geocentric");
    EXPECT_EQ(window.get_biography_parameters(true).geo, -1);
    // Tychonic is offered to progressions and stays chosen.
    window.click("hermetic");
    window.activate();
    EXPECT_EQ(window.chosen_world_view(), "Tychonic");
    EXPECT_EQ(window.chart_world_view(), "Tychonic");
}

// The date parts are strings because the boxes hold whatever was typed, including text that is no
// number at all.
struct DateCase {
    std::string name;
    std::string day, month, year;
    // "G" applies the Gregorian leap year rule and "J" the Julian one.
    std::string calendar;
    std::vector<std::string> errors;  // the lines for the start date; the end date is good
};

// The start date is judged in stages, and a fault in one part holds back the checks that need it:
// day 31 with a blank month reports the month alone, with no line about the number of days.
TEST(BiographyDateCheck, RefusesEachBadStartDateWithItsOwnLines) {
    // Thirteen blanks are the width of "START YEAR - ", so the continuation lines stand under the
    // text of the first. The end date uses 11, the width of "END YEAR - ".
    const std::string indent(13, ' ');
    const std::string whole_number = "Invalid entry - Must be a whole number, 0 and negative years are allowed";
    // 1900 separates the calendars: it divides by 4, so Julian February has 29 days, but it
    // divides by 100 and not by 400, so Gregorian February has 28. 2000 divides by 400 and is a
    // leap year in both. Year 0 stands for 1 BC, hence -35 for 36 BC. The form of a year is judged
    // before its size: 1e309 is refused as not whole, while 400 nines are a proper whole number
    // and fail only the range.
    const std::vector<DateCase> cases = {
        {"29 February 2000 Gregorian", "29", "2", "2000", "G", {}},
        {"29 February 1900 Gregorian", "29", "2", "1900", "G", {"START DATE - Invalid number of days for the month"}},
        {"29 February 1900 Julian", "29", "2", "1900", "J", {}},
        {"29 February 2001", "29", "2", "2001", "J", {"START DATE - Invalid number of days for the month"}},
        {"30 February", "30", "2", "2000", "G", {"START DATE - Invalid number of days for the month"}},
        {"31 April", "31", "4", "2000", "G", {"START DATE - Invalid number of days for the month"}},
        {"year -35", "1", "1", "-35", "J", {}},
        {"blank year",
         "1",
         "1",
         "  ",
         "G",
         {"START YEAR - Cannot be left blank or with only spaces ", indent + "0 and negative years are allowed",
          indent + "NOTE: enter for example year -35 for 36BC"}},
        {"blank month", "31", "", "2000", "G", {"START MONTH - Invalid entry "}},
        {"month 13", "1", "13", "2000", "G", {"START MONTH - Invalid entry "}},
        {"day 0", "0", "1", "2000", "G", {"START DAY OF THE MONTH - Invalid entry "}},
        {"year beyond 16 bits", "1", "1", "40000", "G", {"START YEAR - Outside -32768 to 32767"}},
        // Each box's own rule first: what a box refuses is refused here too, and no text
        // makes the check raise.
        {"day .2", ".2", "1", "2000", "G", {"START DAY OF THE MONTH - Invalid entry "}},
        {"day with a blank", " 5", "1", "2000", "G", {"START DAY OF THE MONTH - Invalid entry "}},
        {"month 1R", "1", "1R", "2000", "G", {"START MONTH - Invalid entry "}},
        {"year inf-1", "1", "1", "inf-1", "G", {"START YEAR - " + whole_number}},
        {"year 1e309", "1", "1", "1e309", "G", {"START YEAR - " + whole_number}},
        {"year -", "1", "1", "-", "G", {"START YEAR - " + whole_number}},
        {"year of 400 digits", "1", "1", std::string(400, '9'), "G", {"START YEAR - Outside -32768 to 32767"}},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.name);
        BiographyWindowModel window = loaded_window("B");
        window.start_day.text = c.day;
        window.start_month.text = c.month;
        window.start_year.text = c.year;
        // 1 January 2050 is valid in both calendars and load() has set a valid zone, so a line in
        // the result can come only from the start date.
        window.end_day.text = "1";
        window.end_month.text = "1";
        window.end_year.text = "2050";
        const BiographyDateCheck check = window.check_biography_dates(c.calendar);
        EXPECT_EQ(check.errors, c.errors);
        EXPECT_EQ(check.ok, c.errors.empty());
    }
}

// Checking goes on after a fault, so one call returns all the lines: the zone first, then the
// dates. The start date here is good and adds nothing.
TEST(BiographyDateCheck, ListsAZoneFaultAndBothDatesFaultsInOrder) {
    BiographyWindowModel window = loaded_window("B");
    window.time_zone = "XYZ";
    window.start_day.text = "5";
    window.start_month.text = "5";
    window.start_year.text = "2000";
    // June has 30 days in any year, so the day is refused even though the blank year below has a
    // fault of its own.
    window.end_day.text = "31";
    window.end_month.text = "6";
    window.end_year.text = "";
    const BiographyDateCheck check = window.check_biography_dates("G");
    const std::string indent(11, ' ');
    EXPECT_EQ(check.errors, (std::vector<std::string>{
                                "TIME ZONE ENTRY INVALID - Only the pre-set values can be used",
                                "END YEAR - Cannot be left blank or with only spaces ",
                                indent + "0 and negative years are allowed",
                                indent + "NOTE: enter for example year -35 for 36BC",
                                "END DATE - Invalid number of days for the month",
                            }));
}

// The copy takes the control states as they are, -1 for options and 1 for boxes, and only then
// hides the geo/helio option. Were it hidden first, the rules could disturb the state being
// copied.
TEST(BiographyParametersCopy, CopiesEveryControlWithItsEncodingAndHidesGeoHelioAfterwards) {
    BiographyWindowModel window = loaded_window("B");
    window.click("geo_helio");
    window.click("lifetime");
    window.click("t_mars");
    // Choosing "be" must release "eb", which load() had chosen: the copy shows -1 and 0.
    window.click("be");
    window.output_format = "3 Columns";
    window.time_zone = "CET -1    -15";
    // The copy passes text on as typed, leading blank included. It does not judge it, although the
    // date check refuses a day such as " 5".
    window.start_day.text = " 7";
    const BiographyParameters p = window.get_biography_parameters(false);
    EXPECT_EQ(p.geo_helio, -1);  // the state the option had before it was hidden
    EXPECT_FALSE(window.control("geo_helio").visible);
    EXPECT_EQ(p.geo, 0);
    EXPECT_EQ(p.lifetime, -1);
    EXPECT_EQ(p.prenatal, 0);
    EXPECT_EQ(p.be, -1);
    EXPECT_EQ(p.eb, 0);
    EXPECT_EQ(p.t_mars, 1.0);
    EXPECT_EQ(p.ab, 1);
    EXPECT_EQ(p.aspects, 1);
    EXPECT_EQ(p.tr1, -1);
    EXPECT_EQ(p.pr_event, 1);
    EXPECT_EQ(p.output_format, "3 Columns");
    EXPECT_EQ(p.time_zone, "CET -1    -15");
    EXPECT_EQ(p.start_day, " 7");
    // Hiding the option does not unchoose it. The chart view differs from the chosen one here,
    // because geo/helio gives "Geocentric" for the chart, whereas Tychonic gives the same name for
    // both.
    EXPECT_EQ(window.chosen_world_view(), "Geo/Helio");
    EXPECT_EQ(window.chart_world_view(), "Geocentric");
}

// Reading is lenient: leading blanks are skipped, a sign and a fraction are taken, and reading
// stops at the first character that does not fit, so "3ab" gives 3. Text with no number gives 0,
// which cannot be told from a typed 0, so the result alone does not show that an entry is valid.
TEST(BiographyDateFields, ReadTheLeadingNumberAfterBlanks) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"12", 12}, {"  7", 7}, {"-35", -35}, {"3ab", 3}, {"x", 0}, {"", 0}, {"-", 0}, {"2.5", 2.5}};
    for (const auto& [text, value] : cases) EXPECT_EQ(field_number(text), value) << "'" << text << "'";
}

}  // namespace
}  // namespace velmorak

namespace velmorak {
namespace {

// A box holds left <= x < right and top <= y < bottom. At (199.9, 69.9) both boxes hold the point
// and the earlier one wins; at x = 200 the first no longer does, so item 1 is picked. (120, 90)
// lies below the first box and left of the second, which gives -1.
TEST(BiographyPageItems, AClickPicksTheFirstBoxHoldingItWithLeftAndTopEdgesInside) {
    std::vector<PageItem> items(2);
    items[0].left = 100, items[0].right = 200, items[0].top = 50, items[0].bottom = 70;
    items[1].left = 150, items[1].right = 300, items[1].top = 60, items[1].bottom = 90;  // overlaps the first
    const struct {
        float x, y;
        int item;
    } cases[] = {{100, 50, 0}, {199.9f, 69.9f, 0}, {200, 60, 1}, {150, 65, 0}, {150, 70, 1},
                 {300, 80, -1}, {99.9f, 60, -1}, {120, 90, -1}};
    for (const auto& c : cases) EXPECT_EQ(hit_page_item(items, c.x, c.y), c.item) << c.x << "," << c.y;
    // With no items there is nothing to hit, even at a point that the first box above would have
    // held.
    EXPECT_EQ(hit_page_item({}, 120, 60), -1);
    EXPECT_EQ(biography_page_caption("P"), "PROGRESSIONS DISPLAY WINDOW");
    // A kind without a page caption gives empty text, not the progressions wording.
    EXPECT_EQ(biography_page_caption("X"), "");
}

}  // namespace
}  // namespace velmorak
