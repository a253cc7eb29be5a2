/*
 * Holds the state and rules of a colour set editor for the screen or the printer, without any
 * widgets. Fixed tables tie every swatch and check box to its place in the set through a pointer
 * to member, so an index is enough to read or change a value. Opening the editor picks the device
 * and fills the name list; choosing a name or starting a new set fills a working copy, and edits
 * touch only that copy until it is saved to the recordset. A bookmark links the copy to its stored
 * record and is empty for a new set. Choosing, starting a new set and leaving first settle a set
 * that is still open.
 */
#include "windows/settings/colour_window_model.h"

#include "core/plain_text.h"
#include "data/record_writes.h"
#include "windows/shell/program.h"

#include <algorithm>
#include <stdexcept>

namespace velmorak {

namespace {

using Swatch = SwatchKind;
using SwatchAt = SwatchPlace;

// Turns a field name from the tables below into a pointer to member, usable on any Colours object.
// The match is exact, including case, so "Taurus_g" and "taurus_i" must be spelt as
// colour_set_fields() spells them.
std::int32_t Colours::*member_of(std::string_view field) {
    for (const ColourField& f : colour_set_fields())
        if (f.colour && f.name == field) return f.colour;
    // A misspelt table entry ends here when the swatch list is first built, rather than giving a
    // swatch with a null pointer that later reads would follow.
    throw std::logic_error("no colour field " + std::string(field));
}

// Same lookup for the 16-bit flags. Testing f.flag first passes over colour fields, whose flag
// pointer is null.
std::int16_t Colours::*flag_of(std::string_view field) {
    for (const ColourField& f : colour_set_fields())
        if (f.flag && f.name == field) return f.flag;
    throw std::logic_error("no flag field " + std::string(field));
}

// One element with glyph swatches: its chart swatch and field, its inside swatch and
// field (signs only), its tables swatch and field, and what the swatches show.
struct GlyphElement {
    // An empty `inside` means there is no inside swatch; colour_swatches() tests only that name,
    // so `inside_field` must be filled whenever `inside` is.
    std::string_view chart, chart_field, inside, inside_field, tables, tables_field;
    // 0 when `text` is shown instead, as for "AS" and "MC".
    int glyph;
    std::string_view text;  // instead of a glyph
    SwatchAt place;
};

// Row order fixes the swatch numbers. The 31 background and element swatches come first, so
// aries_g is 31, aries_gi 32 and Taurus_g 33; the 12 signs take two numbers each here, which puts
// Sun_g at 55.
constexpr GlyphElement kGlyphElements[] = {
    {"aries_g", "aries_g", "aries_gi", "aries_i", "aries_go", "aries_o", 209, "", SwatchAt::sign_ring},
    {"Taurus_g", "Taurus_g", "taurus_gi", "taurus_i", "taurus_go", "taurus_o", 210, "", SwatchAt::sign_ring},
    {"Gemini_g", "Gemini_g", "gemini_gi", "gemini_i", "gemini_go", "gemini_o", 211, "", SwatchAt::sign_ring},
    {"Cancer_g", "Cancer_g", "cancer_gi", "cancer_i", "cancer_go", "cancer_o", 212, "", SwatchAt::sign_ring},
    {"Leo_g", "Leo_g", "leo_gi", "leo_i", "leo_go", "leo_o", 213, "", SwatchAt::sign_ring},
    {"Virgo_g", "Virgo_g", "virgo_gi", "virgo_i", "virgo_go", "virgo_o", 214, "", SwatchAt::sign_ring},
    {"Libra_g", "Libra_g", "libra_gi", "libra_i", "libra_go", "libra_o", 215, "", SwatchAt::sign_ring},
    {"Scorpio_g", "Scorpio_g", "scorpio_gi", "scorpio_i", "scorpio_go", "scorpio_o", 216, "", SwatchAt::sign_ring},
    {"Sagitarius_g", "Sagitarius_g", "sagitarius_gi", "sagitarius_i", "sagitarius_go", "sagitarius_o", 217, "",
     SwatchAt::sign_ring},
    {"Capricorn_g", "Capricorn_g", "capricorn_gi", "capricorn_i", "capricorn_go", "capricorn_o", 218, "",
     SwatchAt::sign_ring},
    {"Aquarius_g", "Aquarius_g", "aquarius_gi", "aquarius_i", "aquarius_go", "aquarius_o", 219, "", SwatchAt::sign_ring},
    {"Pisces_g", "Pisces_g", "pisces_gi", "pisces_i", "pisces_go", "pisces_o", 220, "", SwatchAt::sign_ring},
    {"Sun_g", "sun", "", "", "sun_go", "sun_o", 161, "", SwatchAt::body},
    {"Moon_g", "moon", "", "", "moon_go", "moon_o", 162, "", SwatchAt::body},
    {"Mercury_g", "mercury", "", "", "mercury_go", "mercury_o", 163, "", SwatchAt::body},
    {"Venus_g", "venus", "", "", "venus_go", "venus_o", 164, "", SwatchAt::body},
    {"Mars_g", "mars", "", "", "mars_go", "mars_o", 165, "", SwatchAt::body},
    {"Jupiter_g", "jupiter", "", "", "jupiter_go", "jupiter_o", 166, "", SwatchAt::body},
    {"Saturn_g", "saturn", "", "", "saturn_go", "saturn_o", 167, "", SwatchAt::body},
    {"Uranus_g", "uranus", "", "", "uranus_go", "uranus_o", 168, "", SwatchAt::body},
    {"Neptune_g", "neptune", "", "", "neptune_go", "neptune_o", 169, "", SwatchAt::body},
    {"Pluto_g", "pluto", "", "", "pluto_go", "pluto_o", 170, "", SwatchAt::body},
    {"sedna_g", "sedna", "", "", "sedna_go", "sedna_o", 224, "", SwatchAt::body},
    {"quaoar_g", "quaoar", "", "", "quaoar_go", "quaoar_o", 223, "", SwatchAt::body},
    {"Earth_g", "earth", "", "", "earth_go", "earth_o", 171, "", SwatchAt::body},
    {"chiron_g", "chiron", "", "", "chiron_go", "chiron_o", 172, "", SwatchAt::body},
    {"Ascendant_g", "ascendant", "", "", "ascendant_go", "ascendant_o", 0, "AS", SwatchAt::body},
    {"MC_g", "mc", "", "", "mc_go", "mc_o", 0, "MC", SwatchAt::body},
    {"Perigee_g", "Perigee", "", "", "perigee_go", "perigee_o", 180, "", SwatchAt::body},
    {"Node_g", "node", "", "", "node_go", "node_o", 176, "", SwatchAt::body},
    {"Sun_eclipse_g", "Sun_eclipse", "", "", "sun_eclipse_go", "sun_eclipse_o", 190, "", SwatchAt::aspect},
    {"Moon_Eclipse_g", "Moon_Eclipse", "", "", "moon_eclipse_go", "moon_eclipse_o", 191, "", SwatchAt::aspect},
    {"Conjunction_g", "conjunction", "", "", "conjunction_go", "conjunction_o", 192, "", SwatchAt::aspect},
    {"Semisextile_g", "Semisextile", "", "", "semisextile_go", "semisextile_o", 193, "", SwatchAt::aspect},
    {"Nonile_g", "Nonile", "", "", "nonile_go", "nonile_o", 206, "", SwatchAt::aspect},
    {"semisquare_g", "semisquare", "", "", "semisquare_go", "semisquare_o", 194, "", SwatchAt::aspect},
    // The septile's glyph, in the chart and in tables alike.
    {"septile_g", "septile", "", "", "septile_go", "septile_o", 203, "", SwatchAt::aspect},
    {"sextile_g", "sextile", "", "", "sextile_go", "sextile_o", 195, "", SwatchAt::aspect},
    {"quintile_g", "quintile", "", "", "quintile_go", "quintile_o", 196, "", SwatchAt::aspect},
    {"Square_g", "Square", "", "", "square_go", "square_o", 197, "", SwatchAt::aspect},
    {"trine_g", "trine", "", "", "trine_go", "trine_o", 198, "", SwatchAt::aspect},
    {"sesquiquadrate_g", "sesquiquadrate", "", "", "sesquiquadrate_go", "sesquiquadrate_o", 199, "", SwatchAt::aspect},
    {"biquintile_g", "biquintile", "", "", "biquintile_go", "biquintile_o", 200, "", SwatchAt::aspect},
    {"quincunx_g", "quincunx", "", "", "quincunx_go", "quincunx_o", 201, "", SwatchAt::aspect},
    {"opposition_g", "opposition", "", "", "opposition_go", "opposition_o", 202, "", SwatchAt::aspect},
};

// Background swatches in ring order, then the two squares: button, rectangle, field.
constexpr std::string_view kBackgrounds[][3] = {
    {"aries", "aries_b", "aries_b"},          {"taurus", "taurus_b", "taurus_b"},
    {"gemini", "gemini_b", "gemini_b"},       {"cancer", "cancer_b", "cancer_b"},
    {"leo", "leo_b", "leo_b"},                {"virgo", "virgo_b", "virgo_b"},
    {"libra", "libra_b", "libra_b"},          {"scorpio", "scorpio_b", "scorpio_b"},
    {"sagitarius", "sagitarius_b", "sagitarius_b"}, {"capricorn", "capricorn_b", "capricorn_b"},
    {"aquarius", "aquarius_b", "aquarius_b"}, {"pisces", "pisces_b", "pisces_b"},
    {"chart_background", "chart_background_c", "chart_background"},
    {"inside_background", "inside_background_c", "inside_background"},
};

// Element swatches: button, caption, sample, field.
constexpr std::string_view kElementSwatches[][4] = {
    {"stars_in_charts", "CHART STARS/ FP", "stars_in_charts_c", "stars_in_charts"},
    {"mega", "MEGA STARS", "mega_c", "mega_stars"},
    {"stars_in_zodiac", "STARS AND PLANETS IN ZODIAC", "stars_in_zodiac_c", "stars_in_zodiac"},
    {"stars_in_conjunction", "CONJUNCTING STARS", "stars_in_conjunction_c", "stars_in_conjunction"},
    {"asteroids", "ASTEROIDS", "asteroids_c", "asteroids"},
    {"ecliptic", "ECLIPTIC", "ecliptic_c", "ecliptic"},
    {"equator", "EQUATOR", "equator_c", "equator"},
    {"horizon", "HORIZON", "horizon_c", "horizon"},
    {"meridian", "MERIDIAN", "meridian_c", "meridian"},
    {"text_inside", "TEXT", "text_inside_c", "text_inside"},
    {"Lines_inside", "LINES AND CIRCLES", "lines_inside_c", "Lines_inside"},
    {"embryo", "EMBRYO", "embryo_c", "embryo_colour"},
    {"stars_in_charts_outside", "CHART STARS/FP", "stars_in_charts_outside_c", "stars_in_charts_outside"},
    {"text_outside", "TEXT", "text_outside_c", "text_outside"},
    {"lines_outside", "LINES", "lines_outside_c", "lines_outside"},
    {"asteroids_outside", "ASTEROIDS", "asteroids_outside_C", "asteroids_outside"},
    {"name_outside", "NAME", "name_outside_c", "name_outside"},
};

}  // namespace

// The position in this list is the swatch number that colour() and pick_colour() take. The parts
// are 14 backgrounds (0-13), 17 elements (14-30), 57 chart and inside glyphs (31-87) and 45 table
// glyphs (88-132), 133 in all.
const std::vector<ColourSwatch>& colour_swatches() {
    // Built once, on the first call, and shared from then on, so the numbers and the returned
    // reference stay valid while the program runs.
    static const std::vector<ColourSwatch> swatches = [] {
        std::vector<ColourSwatch> s;
        // Counts the rows: 0 to 11 are the sign ring, 12 and 13 the two squares. A row added
        // before "chart_background" would push a sign into the squares unless the 12 changes too.
        std::size_t ring = 0;
        for (const auto& b : kBackgrounds)
            s.push_back({b[0], b[1], b[2], Swatch::background, ring++ < 12 ? SwatchAt::sign_ring : SwatchAt::chart_square, 0, "",
                         member_of(b[2])});
        // The first 12 rows, "stars_in_charts" to "embryo", belong to the chart; the remaining
        // five belong to the tables. new_colour_set() relies on this split to choose which colours
        // it overrides.
        std::size_t element = 0;
        for (const auto& e : kElementSwatches)
            s.push_back({e[0], e[2], e[3], Swatch::element, element++ < 12 ? SwatchAt::chart_element : SwatchAt::table_element, 0,
                         e[1], member_of(e[3])});
        for (const GlyphElement& g : kGlyphElements) {
            s.push_back({g.chart, g.chart, g.chart_field, Swatch::glyph, g.place, g.glyph, g.text, member_of(g.chart_field)});
            if (!g.inside.empty())
                s.push_back({g.inside, g.inside, g.inside_field, Swatch::glyph, SwatchAt::inside_sign, g.glyph, g.text,
                             member_of(g.inside_field)});
        }
        // A second pass keeps the table glyphs together at the end, in the same row order:
        // aries_go is 88 and, with one number per row here, sun_go is 100.
        for (const GlyphElement& g : kGlyphElements)
            s.push_back({g.tables, g.tables, g.tables_field, Swatch::glyph, SwatchAt::table_glyph, g.glyph, g.text,
                         member_of(g.tables_field)});
        return s;
    }();
    return swatches;
}

// The position is the box number for flag() and set_flag(). The first box has no flag field: its
// null pointer makes both methods use the set's display_or_printer instead.
const std::array<ColourFlagBox, 6>& colour_flag_boxes() {
    static const std::array<ColourFlagBox, 6> boxes{{
        {"display_colours", "Display colours", nullptr},
        {"constellation_lines", "Display boundary lines between constellations", flag_of("constellation_lines")},
        {"flow_colours", "Flow Zodiac Colours", flag_of("flow_colours")},
        {"stars_as_glyphs", "or same colour as appropriate glyph", flag_of("stars_as_glyphs")},
        {"stars_as_planets", "or same colour as planet glyph", flag_of("stars_as_planets")},
        {"print_embryo", "Print embryo in prenatal charts?", flag_of("print_embryo")},
    }};
    return boxes;
}

// Builds an unnamed set in memory only; nothing is stored until save(). The caller passes the mega
// star colour so that it can carry over from the set used before.
ColourSetRecord new_colour_set(std::int16_t device, std::int32_t mega_stars) {
    ColourSet defaults;
    defaults.colours.mega_stars = mega_stars;
    set_default_colours(defaults);
    ColourSetRecord set;
    set.colours = defaults.colours;
    // Any device other than the screen's counts as the printer, the same rule open() applies.
    const bool screen = device == kScreenColourSet;
    // Only the 5 table elements and 45 table glyphs are overridden: white for the screen, black
    // for paper. Chart, ring and inside colours keep the defaults set above.
    for (const ColourSwatch& s : colour_swatches())
        if (s.place == SwatchPlace::table_element || s.place == SwatchPlace::table_glyph)
            set.colours.*s.colour = screen ? kWhite : kBlack;
    set.display_or_printer = screen ? kScreenColourSet : kPrinterColourSet;
    return set;
}

ColourWindowModel::ColourWindowModel(Program& program, ColourWindowHooks hooks)
    : program_(program), hooks_(std::move(hooks)) {}

// Closes whatever set was open without asking, since settle_open_set() is not called here. The
// device must be settled before fill_list(), which lists the names for it.
void ColourWindowModel::open(std::int16_t for_device) {
    device = for_device == kScreenColourSet ? kScreenColourSet : kPrinterColourSet;
    caption = device == kScreenColourSet ? kScreenColoursCaption : kPrinterColoursCaption;
    panel = false;
    // Starting value for new_set() until a set is chosen; choose() then replaces it with that
    // set's own colour.
    last_mega_stars_ = program_.colour_set.colours.mega_stars;
    focus = "COLOUR_SETS";
    fill_list();
}

// Depends on `device`, so it gives the right background only after open() has set it.
void ColourWindowModel::activate() {
    table_glyph_background = device == kScreenColourSet ? kScreenTableBackground : kPaperTableBackground;
}

// Reads the names again from the recordset. When there is nothing to edit the list is given
// kNoColourSetsToEdit, the text choose() refuses to treat as a set.
void ColourWindowModel::fill_list() {
    set_list = stored_name_list(program_.messages, "EDIT ASPECT-GOT FOCUS", "QZ39-Error ", kNoColourSetsToEdit, [this] {
        return stored_colour_set_names(*program_.colour_set.colours_recordset, device);
    });
}

// Returns true when the caller may go on: no set is open, the user declined to save, or the save
// succeeded. A refused save returns false, so the caller stops and the edits stay on screen.
// Declining changes nothing here; the caller replaces the set or leaves.
bool ColourWindowModel::settle_open_set() {
    // The window does not track changes: the question comes whenever a set is open.
    if (!panel) return true;
    const MessageAnswer answer = program_.messages.show(
        "SAVE ANY CHANGES TO COLOUR SET?", "Do you want to save any changes you may have made to the current colour set?",
        MessageIcon::Question, MessageButtons::YesNo);
    if (answer != MessageAnswer::Yes) return true;
    // save() returns nothing; its outcome is read from colour_set_saved, which it sets on each
    // path.
    save();
    return colour_set_saved;
}

// Loads a stored set into the working copy. The open set is settled first, because its edits would
// be lost once `set` is overwritten.
void ColourWindowModel::choose(const std::string& name) {
    if (!settle_open_set()) return;
    if (name == kNoColourSetsToEdit) return;
    db::Recordset& colours = *program_.colour_set.colours_recordset;
    // seek() searches the current index, so the name index has to be selected before it.
    colours.set_index("name_index");
    colours.seek(db::SeekOp::Equal, {db::Value(name)});
    // The name is no longer stored, so the list is out of date: it is read again and no set is
    // opened.
    if (colours.no_match()) {
        fill_list();
        return;
    }
    // A value another program stored that no colour takes is shown as black, and told: the
    // set is put right by storing it from the editor.
    OptionFaults faults;
    // Read into a local first; `set` keeps its old content until the faults are reported and the
    // values are brought into range.
    ColourSetRecord read = read_colour_set_record(colours, &faults);
    if (const std::vector<OptionFault> refused = faults.take(); !refused.empty()) {
        // The path only tells the user which file holds the faulty fields; a plain file name
        // stands in when no option database is held.
        const std::string path = program_.program_options.option_database ? program_.program_options.option_database->path()
                                                                           : std::string("option.mdb");
        // The editor puts them right: shown as fields without a value, stored as shown by SAVE.
        std::string text = option_fault_lines(path, refused) +
                           "\n\nThe editor shows each of these fields as one without a value (a colour black, a "
                           "box clear) and leaves the file as it is until SAVE, which stores the set as the editor "
                           "shows it.";
        // A set whose device no number gives is listed in both editors; opened in this one it
        // is a set of this one's device, which the window has no box for: SAVE stores it so.
        const bool device_refused = std::any_of(refused.begin(), refused.end(), [](const OptionFault& fault) {
            return fault.field == "display_or_printer";
        });
        // Done before the 0 or 1 step below, so the device shown and later saved is this editor's
        // own.
        if (device_refused) {
            read.display_or_printer = device;
            text += std::string("\n\nThe set \"") + read.Name + "\" is opened as a " +
                    (device == kScreenColourSet ? "display" : "printer") +
                    " colour set: SAVE stores it as one.";
        }
        program_.messages.show("VELMORAK", text, MessageIcon::Information, MessageButtons::Ok);
    }
    // A check box is ticked or clear: a flag other than 0 shows ticked and is stored as 1.
    for (const ColourFlagBox& box : colour_flag_boxes())
        if (box.flag && read.colours.*box.flag != 0) read.colours.*box.flag = 1;
    // The device gets the same treatment as the flags: a stored -1, for example, becomes 1, while
    // 0 stays 0.
    if (read.display_or_printer != 0) read.display_or_printer = 1;
    // Taken while the recordset still stands on the found record; save() and delete_set() use it
    // to reach that record again.
    colour_set_bookmark = colours.bookmark();
    set = std::move(read);
    last_mega_stars_ = set.colours.mega_stars;
    panel = true;
    focus = "aries";
    // The chart options refer to a colour set by its name. Renaming or deleting one that either
    // option names would leave that option pointing at nothing, so both are closed off while it is
    // in use.
    const bool in_use = name == program_.chart_options.field("display_colour_set").text_or_empty() ||
                        name == program_.chart_options.field("print_colour_set").text_or_empty();
    name_enabled = !in_use;
    delete_visible = !in_use;
}

void ColourWindowModel::new_set() {
    if (!settle_open_set()) return;
    // Must follow settle_open_set(), whose save still needs the old bookmark. Cleared now, it
    // keeps the new set from being written over the record edited before.
    colour_set_bookmark.reset();
    set = new_colour_set(device, last_mega_stars_);
    table_glyph_background = device == kScreenColourSet ? kScreenTableBackground : kPaperTableBackground;
    panel = true;
    name_enabled = true;
    focus = "colour_set_name";
}

// Stores the working copy and reports through colour_set_saved. Only success closes the panel; an
// invalid name or a refused write leaves the set open.
void ColourWindowModel::save() {
    // Trimming comes before the check, so a name of blanks alone becomes empty and is refused.
    set.Name = trim_blanks(set.Name);
    // The next drawing reads its colour set afresh.
    program_.colour_set.active_colour_set = "None";
    focus = "COLOUR_SETS";
    // "None" is reserved: active_colour_set uses it to mean that no set is loaded. The comparison
    // is exact, so "none" passes this check.
    if (set.Name.empty() || set.Name == "None") {
        // The hook may be unset, and calling an empty std::function throws. The save is refused
        // either way.
        if (hooks_.show_errors)
            hooks_.show_errors({"COLOUR SET MUST HAVE VALID NAME - Cannot be 'None',left blank or with only spaces"});
        colour_set_saved = false;
        return;
    }
    // The bookmark tells save_record() whether a stored record is being edited; the lambda fills
    // in the fields from the working copy.
    const bool stored = save_record(
        *program_.colour_set.colours_recordset, colour_set_bookmark,
        [this](db::Recordset& colours) { write_colour_set(colours, set); }, program_.messages,
        duplicate_name_text("COLOUR SET", "colour set"));
    // A refused set stays open with the user's edits.
    colour_set_saved = stored;
    if (!stored) return;
    // Read again only after a successful write, so that a new or changed name appears in the list.
    fill_list();
    panel = false;
}

// Asks first, then removes the stored record and closes the panel. Unlike the other ways out of a
// set it does not offer to save.
void ColourWindowModel::delete_set() {
    Messages& messages = program_.messages;
    if (messages.show("DELETE COLOUR SET ?", "Are you sure you want to delete this Colour Set", MessageIcon::Question,
                      MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // A new set has no bookmark and so no record to remove; it is simply dropped. If a stored
    // record cannot be deleted, the set stays open and keeps its bookmark.
    if (colour_set_bookmark &&
        !delete_record_at(*program_.colour_set.colours_recordset, *colour_set_bookmark, messages))
        return;
    colour_set_bookmark.reset();
    panel = false;
    program_.colour_set.active_colour_set = "None";
}

// Leaves only once the open set is settled: answering Yes with an invalid name keeps the window
// open.
void ColourWindowModel::exit() {
    if (!settle_open_set()) return;
    if (hooks_.leave) hooks_.leave();
}

void ColourWindowModel::set_name(std::string text) { set.Name = std::move(text); }

// Changes the working copy only. at() throws for a number outside 0 to 132; a negative one becomes
// a huge size_t and is caught too.
void ColourWindowModel::pick_colour(int swatch, std::int32_t colour) {
    set.colours.*colour_swatches().at(static_cast<std::size_t>(swatch)).colour = colour;
}

// Stores 1 or 0. The box without a flag field changes the set's own display_or_printer, not the
// editor's `device`, so the window goes on working for the device it was opened for.
void ColourWindowModel::set_flag(int box, bool ticked) {
    const ColourFlagBox& b = colour_flag_boxes().at(static_cast<std::size_t>(box));
    const std::int16_t value = ticked ? 1 : 0;
    if (b.flag) set.colours.*b.flag = value;
    else set.display_or_printer = value;
}

std::int32_t ColourWindowModel::colour(int swatch) const {
    return set.colours.*colour_swatches().at(static_cast<std::size_t>(swatch)).colour;
}

// Any value other than 0 counts as ticked, which matches how choose() reads stored flags.
bool ColourWindowModel::flag(int box) const {
    const ColourFlagBox& b = colour_flag_boxes().at(static_cast<std::size_t>(box));
    return (b.flag ? set.colours.*b.flag : set.display_or_printer) != 0;
}

}  // namespace velmorak
