/*
 * Holds the state behind the biography, transit and progression window, with each control kept by
 * name as a caption, frame, group, visibility and state. A click goes through choose or set_box,
 * which change the state, and then run_click_handler, which for certain options runs
 * set_biography_controls to show, hide, clear or tick the others. activate lays the window out for
 * biography_kind and load makes the starting choices, with setting_up_ holding the rules back
 * meanwhile. check_biography_dates judges the typed texts, and get_biography_parameters copies
 * states and texts out. The last functions serve the result page and the menus.
 */
#include "windows/biography/biography_window_model.h"

#include "common/field_validators.h"
#include "common/time_zones.h"
#include "core/time_calendar.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace velmorak {

namespace {

using F = BiographyFrame;

// Shared by the five world views: choose clears every control whose group text equals this one, so
// a view added under another text would not exclude the rest.
constexpr const char* kViewGroup = "view";

// Places of the date fields as designed: day left of month, tab order day, month, year.
constexpr int kDayLeft = 1200, kMonthLeft = 1680, kYearLeft = 2160;

// Shown again at the start of each rule pass. Sun, Moon and Earth are not listed because their
// visibility depends on the chosen view.
const char* const kTransitingPlanets[] = {"t_mercury", "t_venus", "t_mars",   "t_jupiter",
                                          "t_saturn",  "t_uranus", "t_neptune", "t_pluto"};

}  // namespace

// Reads the leading number of a text and ignores what follows it: "  -35 BC" gives -35, "1.2.3"
// gives 1.2 and "1e5" gives 1, since no exponent is taken. A text without digits, such as "" or
// "-", gives 0, so a caller that must tell 0 from no number has to check the text first.
double field_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string number;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            number += c;
            digits = true;
        } else if (c == '.' && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0;
    // Never raises: a number too large for a double reads as infinity.
    return std::strtod(number.c_str(), nullptr);
}

const std::vector<std::string>& biography_time_zones() {
    static const std::vector<std::string> zones = {
        "NZT -12   -180", "OZT -11.5 -172.5", "Z11 -11   -165", "GST -10   -150", "SAT -9.5  -142.5",
        "JST -9    -135", "CCT -8    -120",   "SST -7    -105", "NST -6.5  -97.5", "R5T -6    -90",
        "INT -5.5  -82.5", "R4T -5    -75",   "R3T -4    -60",  "IRT -3.5  -52.5", "BGT -3    -45",
        "KET -2.5  -37.5", "EET -2    -30",   "CET -1    -15",  "GMT +0     0",    "WAT +1    +15 ",
        "AZT +2    +30",  "BZT +3    +45",    "NFT +3.5  +52.5", "AST +4    +60",  "EST +5    +75",
        "CST +6    +90",  "MST +7    +105",   "PST +8    +120", "YST +9    +135",  "AHT +10   +150",
        "HST +10.5 +157.5", "NAT +11   +165"};
    return zones;
}

// The choices go from 6 straight to 8 columns, so a position in the list does not give the column
// count beyond the sixth entry.
const std::vector<std::string>& biography_output_formats() {
    static const std::vector<std::string> formats = {"1 Column",  "2 Columns", "3 Columns", "4 Columns",
                                                     "5 Columns", "6 Columns", "8 Columns"};
    return formats;
}

// Registers the controls under the names that the rules and get_biography_parameters look up, then
// records the frames and date boxes as designed. Nothing is fitted to biography_kind yet; that
// happens in activate.
BiographyWindowModel::BiographyWindowModel() {
    add("prenatal", "PRENATAL", F::type, "type");
    add("lifetime", "LIFETIME", F::type, "type");
    control("prenatal").font_size = control("lifetime").font_size = 12.0f;
    add("geo", "GEOCENTRIC", F::world_view, kViewGroup);
    add("hermetic", "TYCHONIC", F::world_view, kViewGroup);
    add("geo_helio", "GEO/HELIO", F::world_view, kViewGroup);
    add("helio", "HELIOCENTRIC", F::world_view, kViewGroup);
    add("lemniscate", "LEMNICENTRIC", F::world_view, kViewGroup);
    // Designed hidden and chosen; the load's choice of GEOCENTRIC unchooses it.
    control("lemniscate").visible = false;
    control("lemniscate").state = -1;

    add("bf", "Birth forward", F::ab_parameters, "direction");
    add("be", "Birth to epoch", F::ab_parameters, "direction");
    add("eb", "Epoch to birth", F::ab_parameters, "direction");
    add("ab", "Tarviklogical Biography", F::ab_parameters);
    add("birth_transits", "Transits of Birth chart", F::ab_parameters);
    add("epoch_transits", "Transits of Epoch Chart", F::ab_parameters);
    add("linear_angle", "true ", F::ab_parameters, "projection");
    add("linear_time", "mean (linear)", F::ab_parameters, "projection");
    add("tr1", "Lunar month = 7 years", F::ab_parameters, "ratio");
    add("tr2", "10 Lunar months = 71.6 yrs", F::ab_parameters, "ratio");
    add("tr3", "Synodic month = 7 years", F::ab_parameters, "ratio");
    add("tr4", "9 Synodic months = 71.6 yrs", F::ab_parameters, "ratio");
    add("tr5", "9 Solar months = 71.6 yrs", F::ab_parameters, "ratio");

    add("pr_progressed", "Aspects in Progressed Chart", F::progression_parameters);
    add("pr_event", "Aspects to Event Chart", F::progression_parameters);
    add("pr_forward", "Forward", F::progression_parameters, "progression direction");
    add("pr_backward", "Backward", F::progression_parameters, "progression direction");
    add("pr_secondary", "Secondary", F::progression_parameters, "method");
    add("pr_solar_arc", "Solar Arc", F::progression_parameters, "method");
    add("pr_od", "OD (one degree)", F::progression_parameters, "method");
    add("pr_primary", "Primary", F::progression_parameters, "method");
    // Primary progressions are never offered here.
    control("pr_primary").visible = false;
    control("pr_primary").enabled = false;

    add("transit_transit", "Transits to Transit Chart", F::transit_parameters);
    add("transit_event", "Transits to Event Chart", F::transit_parameters);

    add("aspects", "Aspects", F::contents);
    add("orb", "Orb entry and exit", F::contents);
    add("recur", "Recurrence of Aspects", F::contents);
    add("houses", "Ingresses to birth houses", F::contents);
    add("signs", "Ingresses to tropical signs", F::contents);
    add("constellations", "Ingresses to constellations", F::contents);
    add("retro", "Retrograde motion", F::contents);
    add("eclipses", "Sun and Moon Eclipses", F::contents);

    struct Body {
        const char* name;
        const char* transiting;  // nullptr: no transiting box
        const char* radical;     // nullptr: no radical box
    };
    // The first string is the stem of the control names, the other two are captions. Captions may
    // differ between the two columns, so they are for display and must not be used as keys.
    static const Body bodies[] = {
        {"sun", "Sun", "Sun"},
        {"moon", "Moon", "Moon"},
        {"mercury", "Mercury", "Mercury"},
        {"venus", "Venus", "Venus"},
        {"mars", "Mars", "Mars"},
        {"jupiter", "Jupiter", "Jupiter"},
        {"saturn", "Saturn", "Saturn"},
        {"uranus", "Uranus", "Uranus"},
        {"neptune", "Neptune", "Neptune"},
        {"pluto", "Pluto", "Pluto"},
        {"node", "Moon's node", "Moon's node"},
        {"perigee", "Moon's perigee", "Moon' perigee"},
        {"earth", "Earth ", "Earth"},
        {"chiron", "Chiron", "Chiron"},
        {"asteroids", "Asteroids", "Asteroids"},
        {"ascendant", "Ascendant", "Ascendant"},
        {"mid_heaven", "Mid Heaven", "Mid Heaven"},
        {"helio_nodes", nullptr, "Helio nodes"},
        {"helio_perihelions", nullptr, "Helio perihelions"},
        {"parts", nullptr, "Part of fortune"},
        {"stars", nullptr, "Chart Stars/ FP"},
    };
    for (const Body& body : bodies) {
        // The prefix tells the column: "sun" yields t_sun in the transiting frame and c_sun in the
        // radical one, while "stars" yields c_stars alone.
        if (body.transiting) add(std::string("t_") + body.name, body.transiting, F::transiting);
        if (body.radical) add(std::string("c_") + body.name, body.radical, F::radical);
    }
    add("self", "No Cross Aspects", F::transiting);

    auto place = [this](F which, const char* caption, int left, int top, int width, int height) {
        // Frames are indexed by the enum value and all start visible. Some share the same space,
        // such as the biography and progression parameters at left 3000, until lay_out_for_kind
        // leaves just one of the three parameter frames visible.
        frames_[static_cast<std::size_t>(which)] = {true, caption, left, top, width, height};
    };
    place(F::type, "Type of biography", 120, 2040, 2775, 1215);
    place(F::world_view, "", 3000, 120, 3255, 1680);
    place(F::ab_parameters, "Biography Parameters", 3000, 2040, 3255, 5415);
    place(F::progression_parameters, "Progression Parameters", 3000, 2280, 3255, 3495);
    place(F::transit_parameters, "Transit Parameters", 120, 6480, 2775, 1095);
    place(F::contents, "Contents of Biography", 120, 3480, 2775, 2295);
    place(F::transiting, "Transiting/aspecting", 6300, 1920, 2055, 6135);
    place(F::radical, "Radical/aspected", 8400, 1920, 2175, 6135);

    // The three values are the text, the left edge and the tab index. The order is day, month,
    // year until order_date_fields applies the user's date format.
    start_day = {"", kDayLeft, 0};
    start_month = {"", kMonthLeft, 1};
    start_year = {"", kYearLeft, 2};
    end_day = {"", kDayLeft, 3};
    end_month = {"", kMonthLeft, 4};
    end_year = {"", kYearLeft, 5};
}

void BiographyWindowModel::add(std::string name, std::string caption, BiographyFrame frame, std::string group) {
    BiographyControl control;
    control.caption = std::move(caption);
    control.group = std::move(group);
    control.frame = frame;
    // emplace keeps an existing entry, so adding a name twice would silently leave the first
    // control in place.
    controls_.emplace(std::move(name), std::move(control));
}

// An unknown name throws std::out_of_range, so a misspelt control name in a rule shows up when
// that rule runs instead of being passed over.
const BiographyControl& BiographyWindowModel::control(std::string_view name) const {
    const auto found = controls_.find(name);
    if (found == controls_.end()) throw std::out_of_range("no biography window control " + std::string(name));
    return found->second;
}

BiographyControl& BiographyWindowModel::control(std::string_view name) {
    // as_const selects the const overload; without it this function would call itself without end.
    // Casting const away is sound because this overload is only reached through a non-const model.
    return const_cast<BiographyControl&>(std::as_const(*this).control(name));
}

// Clearing matters as much as hiding: get_biography_parameters copies the state without looking at
// visibility, so a control that was only hidden would still count as chosen.
void BiographyWindowModel::hide_and_clear(std::string_view name) {
    BiographyControl& c = control(name);
    c.visible = false;
    c.state = 0;
}

// For a control the user may not change but which has to count as ticked, as both Moon boxes do in
// the heliocentric view.
void BiographyWindowModel::hide_and_tick(std::string_view name) {
    BiographyControl& c = control(name);
    c.visible = false;
    c.state = 1;
}

// Chosen options hold -1 and ticked boxes hold 1. Visibility and enabling are not looked at here,
// which lets load choose controls in frames that the current kind does not show; click does that
// check for the user.
void BiographyWindowModel::choose(std::string_view name) {
    BiographyControl& chosen = control(name);
    if (chosen.is_option()) {
        // The whole group is cleared before the new choice is set, so exactly one option of the
        // group is left chosen, also when it was chosen already.
        for (auto& [other_name, other] : controls_)
            if (other.group == chosen.group) other.state = 0;
        chosen.state = -1;
    } else {
        chosen.state = 1;
    }
    run_click_handler(name);
}

// The names run_click_handler reacts to were all added with a group, so ticking a box such as
// "aspects" changes its own state and nothing else.
void BiographyWindowModel::set_box(std::string_view name, std::int16_t state) {
    control(name).state = state;
    run_click_handler(name);
}

// A hidden or disabled control ignores the click. An option can be chosen but not unchosen by
// clicking it, while a box flips: 1 becomes 0 and anything else becomes 1.
void BiographyWindowModel::click(std::string_view name) {
    BiographyControl& c = control(name);
    if (!c.visible || !c.enabled) return;
    if (c.is_option()) {
        choose(name);
    } else {
        set_box(name, c.state == 1 ? 0 : 1);
    }
}

void BiographyWindowModel::run_click_handler(std::string_view name) {
    if (name == "prenatal" || name == "lifetime") {
        // The period has to be set before activate, because fill_aspect_set_list picks the aspect
        // set by it: "B" takes the one for biographies, "T" the one for transits.
        biography_period = name == "prenatal" ? "B" : "T";
        activate();
        // Runs the rules once more because lay_out_for_kind has just written captions and shown
        // angles of its own. For progressions it names the second option "Transits of Prog.
        // Chart", and this pass changes that to "Transits to Progressed Ch.".
        set_biography_controls();
        return;
    }
    // Only the views and progression methods can change what else is offered. Options such as
    // direction, ratio and projection are left out because no rule reads them.
    static const char* const rule_options[] = {"geo",          "hermetic",   "geo_helio", "helio",
                                               "lemniscate",   "pr_secondary", "pr_primary", "pr_solar_arc",
                                               "pr_od"};
    for (const char* option : rule_options)
        if (name == option) {
            set_biography_controls();
            return;
        }
}

// Brings the window to its starting choices. The order counts: the choices before "prenatal" are
// made with the rules held back, and activate, reached through "prenatal", lowers setting_up_, so
// the later choice of "geo" runs a full rule pass for the geocentric view.
void BiographyWindowModel::load() {
    setting_up_ = true;
    // A transit search opened first keeps its period: the list shows the transit set.
    const std::string period_before = biography_period;
    set_box("pr_event", 1);
    choose("pr_secondary");
    choose("pr_forward");
    set_box("transit_event", 1);
    set_box("ab", 1);
    choose("prenatal");  // sets the period to "B", activates, then the rules take effect
    choose("geo");
    choose("eb");
    choose("tr1");
    choose("linear_angle");
    set_box("aspects", 1);
    // Choosing "prenatal" above has overwritten the period with "B" and picked the aspect set for
    // biographies. Both are put right here, and the list has to be filled again because it does
    // not follow the period by itself.
    if (biography_kind == "T" && period_before == "T") {
        biography_period = "T";
        fill_aspect_set_list();
    }
    // Done after the rule passes, since a pass made while the heliocentric view is chosen ticks
    // this box.
    control("t_moon").state = 0;
    time_zone = kBiographyTimeZoneDefault;
    output_format = "1 Column";
    setting_up_ = false;
    loaded_ = true;
}

// The rules run first and are then shut out while the layout is changed. The flag ends false
// whatever it was on entry, so a caller that had raised it must not count on the rules still being
// held back afterwards.
void BiographyWindowModel::activate() {
    set_biography_controls();
    setting_up_ = true;
    lay_out_for_kind();
    order_date_fields();
    fill_aspect_set_list();
    setting_up_ = false;
}

// Fits frames, captions and positions to the kind: "B" is a biography, "T" a transit search, and
// any other value is treated as progressions. It sets every value that differs between kinds, so
// the window can change from one kind to another without going back to the designed layout.
void BiographyWindowModel::lay_out_for_kind() {
    auto frame_of = [this](F which) -> BiographyFrameState& { return frames_[static_cast<std::size_t>(which)]; };
    auto move = [&](F which, int left, int top) {
        frame_of(which).left = left;
        frame_of(which).top = top;
    };
    const bool b = biography_kind == "B";
    const bool t = biography_kind == "T";
    frame_of(F::ab_parameters).visible = b;
    frame_of(F::progression_parameters).visible = !b && !t;
    frame_of(F::transit_parameters).visible = t;
    if (b) {
        caption = "TARVIKLOGICAL BIOGRAPHY";
        frame_of(F::type).visible = true;
        frame_of(F::type).caption = "Type of Biography";
        control("prenatal").caption = "Prenatal";
        control("lifetime").caption = "Lifetime";
        control("lifetime").font_size = 13.5f;
        move(F::ab_parameters, 3000, 1920);
        // The whole frame record is replaced, so the height is read from the old one to keep it.
        // The right side is evaluated before the assignment, which makes reading and writing the
        // same frame correct.
        frame_of(F::contents) = {true, "Contents of Biography", 120, 3600, 2775, frame_of(F::contents).height};
    } else if (t) {
        caption = "TRANSITS";
        frame_of(F::type).visible = false;
        // Without the type frame, the parameters move up into its place. They reach from 1920 to
        // 3015 with their height of 1095, which leaves room for the contents frame at 3300.
        move(F::transit_parameters, 120, 1920);
        frame_of(F::transit_parameters).width = 3120;
        frame_of(F::contents) = {true, "Contents of Transits", 120, 3300, 3120, frame_of(F::contents).height};
    } else {
        caption = "PROGRESSIONS";
        frame_of(F::type).visible = true;
        frame_of(F::type).caption = "TYPE";
        control("prenatal").caption = "Normal";
        control("lifetime").caption = "Transits of Prog. Chart";
        control("lifetime").font_size = 8.25f;
        move(F::progression_parameters, 3000, 1920);
        frame_of(F::contents) = {true, "Contents of Progressions", 120, 3600, 2775, frame_of(F::contents).height};
    }
    // Transits have no parameter frame in the middle, so the two body columns move left and widen:
    // the contents end at 120 + 3120 = 3240, the first column runs from 3380 to 6130 and the
    // second starts at 6250.
    if (t) {
        move(F::transiting, 3380, 1920);
        frame_of(F::transiting).width = 2750;
        move(F::radical, 6250, 1920);
        frame_of(F::radical).width = 2880;
    } else {
        move(F::transiting, 6240, 1920);
        frame_of(F::transiting).width = 2055;
        move(F::radical, 8400, 1920);
        frame_of(F::radical).width = 2175;
    }
    if (b || t) {
        hide_and_clear("t_ascendant");
        hide_and_clear("t_mid_heaven");
    } else {
        show("t_ascendant");
        show("t_mid_heaven");
    }
}

// Position and tab order are swapped together so that the Tab key follows the boxes from left to
// right. The year stays third in both formats and is not touched; the end date uses the same
// places with tab indices 3 to 5.
void BiographyWindowModel::order_date_fields() {
    if (activation_inputs.option_date_format) {
        label_dmy = "Day  Month Year";
        start_day.left = end_day.left = kDayLeft;
        start_month.left = end_month.left = kMonthLeft;
        start_day.tab_index = 0;
        start_month.tab_index = 1;
        end_day.tab_index = 3;
        end_month.tab_index = 4;
    } else {
        label_dmy = "Month Day  Year";
        start_day.left = end_day.left = kMonthLeft;
        start_month.left = end_month.left = kDayLeft;
        start_day.tab_index = 1;
        start_month.tab_index = 0;
        end_day.tab_index = 4;
        end_month.tab_index = 3;
    }
}

void BiographyWindowModel::fill_aspect_set_list() {
    aspect_set = biography_period == "B" ? activation_inputs.aspect_set_biographies
                                         : activation_inputs.aspect_set_transits;
    aspect_set_entries = {"None"};
    std::string previous;
    // Skips a name equal to the one just before it, so the names must arrive with equal ones side
    // by side: A, A, B gives None, A, B, but A, B, A would list A twice. An empty name at the
    // front is skipped too.
    for (const std::string& name : activation_inputs.aspect_names) {
        if (name != previous) aspect_set_entries.push_back(name);
        previous = name;
    }
}

// Works in layers, each able to overrule the one before: the kind of search, the world view, the
// switches from the settings and last the zodiac. The order must stay, since the view rules may
// show a control, such as the node, that a switch then has to withdraw.
void BiographyWindowModel::set_biography_controls() {
    if (setting_up_) return;
    for (const char* name : kTransitingPlanets) show(name);

    const bool kind_p = biography_kind != "B" && biography_kind != "T";
    // Remembers that the solar arc method took recurrence away, because the view rules further
    // down would otherwise show it again.
    bool recur_withdrawn = false;
    if (kind_p) {
        control("prenatal").caption = "Normal";
        BiographyControl& lifetime = control("lifetime");
        lifetime.visible = true;
        lifetime.font_size = 8.25f;
        lifetime.caption = "Transits to Progressed Ch.";
        // Progressions are offered in the geocentric and Tychonic views only; a view
        // withdrawn here gives way to the geocentric one, so view and block agree.
        const bool view_withdrawn =
            control("lemniscate").chosen() || control("geo_helio").chosen() || control("helio").chosen();
        hide_and_clear("lemniscate");
        hide_and_clear("geo_helio");
        hide_and_clear("helio");
        if (view_withdrawn) control("geo").state = -1;
        if (control("prenatal").chosen()) {
            show("pr_event");
            // With solar arc, aspects to the event chart are the only kind on offer, so that box
            // is ticked for the user and the progressed chart box is cleared.
            if (control("pr_solar_arc").chosen()) {
                hide_and_clear("pr_progressed");
                control("pr_event").state = 1;
                hide_and_clear("recur");
                recur_withdrawn = true;
            } else {
                show("pr_progressed");
                control("pr_progressed").caption = "Aspects in Progressed Chart";
                show("recur");
            }
        } else {
            show("recur");
            // In the transit variant the remaining box is ticked and renamed, because transits to
            // the progressed chart are then the only search to make.
            hide_and_clear("pr_event");
            show("pr_progressed");
            control("pr_progressed").state = 1;
            control("pr_progressed").caption = "Transits to Progressed Chart";
        }
    } else {
        control("prenatal").caption = "Prenatal";
        control("lifetime").font_size = 13.5f;
        control("lifetime").caption = "Lifetime";
        show("lemniscate");
        show("geo_helio");
        show("helio");
    }

    const bool geo = control("geo").chosen();
    const bool tychonic = control("hermetic").chosen();
    // Geocentric and Tychonic views share one column of rules and differ only in retrograde
    // motion. If no view is chosen, the column stays none and the controls ruled by the view keep
    // their present state.
    enum class Column { none, geocentric, geo_helio, lemnicentric, heliocentric };
    Column column = Column::none;
    if (geo || tychonic) column = Column::geocentric;
    else if (control("geo_helio").chosen()) column = Column::geo_helio;
    else if (control("lemniscate").chosen()) column = Column::lemnicentric;
    else if (control("helio").chosen()) column = Column::heliocentric;

    if (column != Column::none) {
        const bool gc = column == Column::geocentric;
        const bool gh = column == Column::geo_helio;
        const bool lm = column == Column::lemnicentric;
        const bool hc = column == Column::heliocentric;
        // The angles can act as transiting points only in a progression, so for the other kinds
        // they are cleared as well as hidden.
        for (const char* angle : {"t_ascendant", "t_mid_heaven"}) {
            if (gc && kind_p) show(angle);
            else if (gc) hide_and_clear(angle);
            else hide(angle);
        }
        // Only visibility changes here, so the user's tick on the Sun is still there on returning
        // from the heliocentric view.
        for (const char* sun : {"c_sun", "t_sun"}) control(sun).visible = !hc;
        for (const char* moon : {"c_moon", "t_moon"}) {
            if (lm) hide_and_clear(moon);
            else if (hc) hide_and_tick(moon);
            else show(moon);
        }
        // As an example of the column, Geo/Helio shows Sun, Moon, node, perigee, Earth, houses and
        // signs, and hides the helio elements, constellations, retrograde motion and eclipses.
        for (const char* point : {"c_node", "t_node", "c_perigee", "t_perigee", "c_ascendant", "c_mid_heaven"})
            control(point).visible = gc || gh;
        for (const char* earth : {"c_earth", "t_earth"}) control(earth).visible = !gc;
        for (const char* element : {"c_helio_nodes", "c_helio_perihelions"}) {
            if (gc) hide_and_clear(element);
            else control(element).visible = hc;
        }
        show("orb");
        if (!recur_withdrawn) show("recur");
        if (gc) {
            // Ingresses need house cusps, so they are withdrawn when no house system is set or
            // when it gives only the Ascendant and Mid Heaven.
            if (switches.house_system != "None" && switches.house_system != "Asc. MC only") show("houses");
            else hide_and_clear("houses");
        } else {
            control("houses").visible = gh;
        }
        control("signs").visible = gc || gh;
        control("constellations").visible = !gh;
        if (gc && geo) show("retro");
        else if (gc) hide_and_clear("retro");
        else control("retro").visible = lm;
        control("eclipses").visible = gc;
    }

    // Only withdraws: whether these points are shown at all was decided by the view, and a switch
    // that is on must not bring back what the view has hidden.
    auto withdraw_when_off = [this](std::int16_t on, std::initializer_list<const char*> names) {
        if (on == 0)
            for (const char* name : names) hide_and_clear(name);
    };
    // Decides both ways, because no earlier rule touches these controls; without the show they
    // would stay hidden after their switch is turned on again.
    auto offer_by_switch = [this](std::int16_t on, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (on == 0) hide_and_clear(name);
            else show(name);
        }
    };
    withdraw_when_off(switches.moon_node, {"c_node", "t_node"});
    withdraw_when_off(switches.moon_peri, {"c_perigee", "t_perigee"});
    withdraw_when_off(switches.helio_elem, {"c_helio_nodes", "c_helio_perihelions"});
    offer_by_switch(switches.chiron, {"c_chiron", "t_chiron"});
    offer_by_switch(switches.asteroids, {"c_asteroids", "t_asteroids"});
    offer_by_switch(switches.show_part_of_fortune, {"c_parts"});
    offer_by_switch(switches.stars_in_charts, {"c_stars"});

    // Sign ingresses are withdrawn under the tropical zodiac.
    if (switches.current_zodiac == "Tropical") hide_and_clear("signs");
}

// Any field name other than the day and month ones is handled as a year, which here only has to be
// filled in. Its form and range are judged later by check_typed_date.
bool BiographyWindowModel::check_date_field(std::string_view field, std::string_view text, Messages& messages) {
    if (field == "start_day" || field == "end_day") return check_day_field(text, true, messages);
    if (field == "start_month" || field == "end_month") return check_month_field(text, true, messages);
    return check_not_blank_field(text, true, messages);
}

// Appends its findings to a shared check, so the messages for both dates are collected and shown
// together. ok is only ever lowered here, never raised, which keeps an earlier failure standing.
void check_typed_date(std::string_view day, std::string_view month, std::string_view year, const std::string& word,
                      const std::string& indent, std::string_view calendar, BiographyDateCheck& check) {
    auto add = [&check](std::string line) {
        check.errors.push_back(std::move(line));
        check.ok = false;
    };
    // Each box's own rule comes first: a text its box refuses holds no number here.
    const bool day_good = field_accepts(field_rule::day, day);
    if (!day_good) add(word + " DAY OF THE MONTH - Invalid entry ");
    // A month never typed, or one the field check would refuse, is no date.
    const bool month_good = field_accepts(field_rule::month, month);
    if (!month_good) add(word + " MONTH - Invalid entry ");
    const bool year_blank = year.find_first_not_of(' ') == std::string_view::npos;
    bool year_good = true;
    double year_value = 0.0;
    if (year_blank) {
        add(word + " YEAR - Cannot be left blank or with only spaces ");
        add(indent + "0 and negative years are allowed");
        add(indent + "NOTE: enter for example year -35 for 36BC");
    } else if (!field_accepts(field_rule::number, year) ||
               year.find_first_of("0123456789") == std::string_view::npos) {
        add(word + " YEAR - Invalid entry - Must be a whole number, 0 and negative years are allowed");
        year_good = false;
    } else {
        year_value = field_number(year);
        // Tested before the cast to a 16-bit integer below, where a value out of range would be
        // undefined behaviour. The upper bound is exclusive, so 32767 is still accepted and 32768
        // is not.
        if (year_value < -32768 || year_value >= 32768) {
            add(word + " YEAR - Outside -32768 to 32767");
            year_good = false;
        }
    }
    // The length of the month is checked only once the parts can be trusted as numbers; month_good
    // also guards the table index below.
    if (day_good && month_good && year_good) {
        const auto month_number = static_cast<int>(field_number(month));
        const auto february = february_days(static_cast<std::int16_t>(year_value), calendar);
        // Slot 0 is a filler so that the month number is the index. February's 28 is not used,
        // since its length comes from february_days for the year and calendar: day 31 in month 4
        // is refused because 31 > 30, while day 30 passes.
        static constexpr int lengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const int length = month_number == 2 ? february : lengths[month_number];
        if (field_number(day) > length) add(word + " DATE - Invalid number of days for the month");
    }
}

BiographyDateCheck BiographyWindowModel::check_biography_dates(std::string_view calendar) const {
    BiographyDateCheck check;
    auto add = [&check](std::string line) {
        check.errors.push_back(std::move(line));
        check.ok = false;
    };
    float hours = 0.0f;
    bool valid = false;
    // Only the valid flag matters here; the hours are taken because the call returns them as well.
    trigraph_hours(time_zone, hours, valid);
    if (!valid) add("TIME ZONE ENTRY INVALID - Only the pre-set values can be used");

    // The indent equals the length of "START YEAR - ", 13 characters, so the continuation lines
    // start below the message text. "END YEAR - " has 11, hence the other width further down.
    check_typed_date(start_day.text, start_month.text, start_year.text, "START", std::string(13, ' '), calendar,
                     check);
    check_typed_date(end_day.text, end_month.text, end_year.text, "END", std::string(11, ' '), calendar, check);
    return check;
}

// Copies states and texts as they stand, without checking them; check_biography_dates is the
// separate step for that. It is not const because it may hide the Geo/Helio option at the end.
BiographyParameters BiographyWindowModel::get_biography_parameters(bool option_geo_hel) {
    BiographyParameters p;
    auto s = [this](const char* name) { return control(name).state; };
// Uses one word both as the field of the parameters and as the control name, so the two must be
// spelt alike: a wrong field fails to compile, and a missing control throws at run time.
// "hermetic" is not copied; the Tychonic view is reported by chosen_world_view.
#define VELMORAK_COPY(field) p.field = s(#field);
    VELMORAK_COPY(prenatal) VELMORAK_COPY(lifetime)
    VELMORAK_COPY(pr_secondary) VELMORAK_COPY(pr_primary) VELMORAK_COPY(pr_solar_arc) VELMORAK_COPY(pr_od)
    VELMORAK_COPY(pr_forward) VELMORAK_COPY(pr_backward)
    VELMORAK_COPY(eb) VELMORAK_COPY(bf) VELMORAK_COPY(be)
    VELMORAK_COPY(tr1) VELMORAK_COPY(tr2) VELMORAK_COPY(tr3) VELMORAK_COPY(tr4) VELMORAK_COPY(tr5)
    VELMORAK_COPY(linear_time) VELMORAK_COPY(linear_angle)
    VELMORAK_COPY(geo) VELMORAK_COPY(helio) VELMORAK_COPY(geo_helio) VELMORAK_COPY(lemniscate)
    VELMORAK_COPY(ab) VELMORAK_COPY(epoch_transits) VELMORAK_COPY(birth_transits)
    VELMORAK_COPY(transit_transit) VELMORAK_COPY(transit_event) VELMORAK_COPY(pr_progressed) VELMORAK_COPY(pr_event)
    VELMORAK_COPY(aspects) VELMORAK_COPY(orb) VELMORAK_COPY(recur) VELMORAK_COPY(houses) VELMORAK_COPY(signs)
    VELMORAK_COPY(constellations) VELMORAK_COPY(retro) VELMORAK_COPY(eclipses)
    VELMORAK_COPY(c_helio_nodes) VELMORAK_COPY(c_helio_perihelions)
    VELMORAK_COPY(t_sun) VELMORAK_COPY(c_sun) VELMORAK_COPY(t_moon) VELMORAK_COPY(c_moon)
    VELMORAK_COPY(t_earth) VELMORAK_COPY(c_earth) VELMORAK_COPY(t_mercury) VELMORAK_COPY(c_mercury)
    VELMORAK_COPY(t_venus) VELMORAK_COPY(c_venus) VELMORAK_COPY(c_mars)
    VELMORAK_COPY(t_jupiter) VELMORAK_COPY(c_jupiter) VELMORAK_COPY(t_saturn) VELMORAK_COPY(c_saturn)
    VELMORAK_COPY(t_uranus) VELMORAK_COPY(c_uranus) VELMORAK_COPY(t_neptune) VELMORAK_COPY(c_neptune)
    VELMORAK_COPY(t_pluto) VELMORAK_COPY(c_pluto) VELMORAK_COPY(t_node) VELMORAK_COPY(c_node)
    VELMORAK_COPY(t_perigee) VELMORAK_COPY(c_perigee) VELMORAK_COPY(t_ascendant) VELMORAK_COPY(c_ascendant)
    VELMORAK_COPY(t_mid_heaven) VELMORAK_COPY(c_mid_heaven) VELMORAK_COPY(t_chiron) VELMORAK_COPY(c_chiron)
    VELMORAK_COPY(t_asteroids) VELMORAK_COPY(c_asteroids) VELMORAK_COPY(c_parts) VELMORAK_COPY(c_stars)
    VELMORAK_COPY(self)
#undef VELMORAK_COPY
    p.t_mars = static_cast<double>(s("t_mars"));
    p.time_zone = time_zone;
    p.output_format = output_format;
    p.start_day = start_day.text;
    p.start_month = start_month.text;
    p.start_year = start_year.text;
    p.end_day = end_day.text;
    p.end_month = end_month.text;
    p.end_year = end_year.text;
    // Comes after the copy, so the parameters still carry the state the option had when the
    // function was called.
    if (!option_geo_hel) hide("geo_helio");
    return p;
}

// Gives an empty string when no view is chosen. The names differ from the captions on the buttons,
// for example "Geo/Helio" for "GEO/HELIO".
std::string BiographyWindowModel::chosen_world_view() const {
    if (control("geo").chosen()) return "Geocentric";
    if (control("geo_helio").chosen()) return "Geo/Helio";
    if (control("helio").chosen()) return "Heliocentric";
    if (control("lemniscate").chosen()) return "Lemnicentric";
    if (control("hermetic").chosen()) return "Tychonic";
    return {};
}

// Knows just two answers: every view other than the Tychonic, the heliocentric included, gives
// "Geocentric".
std::string BiographyWindowModel::chart_world_view() const {
    return control("hermetic").chosen() ? "Tychonic" : "Geocentric";
}

}  // namespace velmorak

#include "biography/biography_run.h"

namespace velmorak {

// Progressions must be given as "P" here; an unknown kind gets an empty caption, whereas
// lay_out_for_kind treats it as progressions.
std::string biography_page_caption(std::string_view kind) {
    if (kind == "B") return "TARVIKLOGICAL BIOGRAPHY DISPLAY WINDOW";
    if (kind == "T") return "TRANSITS DISPLAY WINDOW";
    if (kind == "P") return "PROGRESSIONS DISPLAY WINDOW";
    return {};
}

// Returns the index of the first item containing the point, or -1. Left and top edges belong to an
// item, right and bottom edges do not, so of two items meeting at x = 20 only the right one is hit
// there. Where items overlap, the earlier one wins.
int hit_page_item(const std::vector<PageItem>& items, float x, float y) {
    for (std::size_t n = 0; n < items.size(); ++n) {
        const PageItem& item = items[n];
        if (item.left <= x && x < item.right && item.top <= y && y < item.bottom) return static_cast<int>(n);
    }
    return -1;
}

// Each row gives the owning menu or window, the item's name and its caption. Rows with the same
// owner stand together, in the order Chart, chart_display, ab_display.
const std::vector<BiographyMenuItem>& biography_menu_items() {
    static const std::vector<BiographyMenuItem> items = {
        {"Chart", "transits", "Transit search"},
        {"Chart", "progressions", "Progression search"},
        {"Chart", "tarvik_biog", "Tarviklogical biography"},
        {"Chart", "print_event_charts", "Print charts "},
        {"Chart", "print_predictive_charts", "Print predictive charts"},
        {"chart_display", "Print_chart", "Print Chart"},
        {"ab_display", "ab_continue", "Continue:Next Page"},
        {"ab_display", "ab_restart", "Restart:Beginning"},
        {"ab_display", "ab_restart_new", "Restart:New-Lifedate"},
        {"ab_display", "ab_menu", "AB/Transit/Prog-Menu"},
        {"ab_display", "ab_cancel", "Exit"},
        {"ab_display", "ab_print", "Print"},
    };
    return items;
}

}  // namespace velmorak
