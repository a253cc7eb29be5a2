// biography [options] EVENT
// Run in a data folder (or name one with --data). Finds the stored event whose surname,
// first name or title holds EVENT (a number chooses from --list), runs its biography of
// the chosen kind (prenatal and lifetime, progressions, transits) over the period and
// prints every page as drawn on the biography window, glyphs by name; --describe prints
// each phenomenon in words instead, --pdf prints the run to a PDF file, --png saves the
// first screen pages as pictures. Dates are those of the event's calendar, a Julian date
// marked so; names are written in UTF-8 as the windows show them.

#include "biography/biography_kinds.h"
#include "biography/display_biography.h"
#include "biography/offline_biography.h"
#include "biography/phenomena_page.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "core/time_calendar.h"
#include "data/event_options.h"
#include "data/event_record.h"
#include "data/event_store.h"
#include "data/option_views.h"
#include "display/canvas.h"
#include "display/chart_glyphs.h"
#include "display/output_drivers.h"
#include "display/program_canvas_sources.h"
#include "display/qt_fonts.h"
#include "display/qt_surface.h"
#include "display/recording_surface.h"

#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace velmorak;

// Printed on stdout for --help and on stderr when the event text, an option's value or a known
// option name is missing. The text is kept by hand beside the code it describes: the option names
// stand again in the known list of run(), the choices and their defaults in the set_ functions and
// in run() itself, so an option added or renamed has to change in each of these places.
const char* const kUsage =
    "usage: biography [options] EVENT\n"
    "  Runs in a data folder: the current folder, or --data FOLDER.\n"
    "  EVENT: text found in the surname, first name or title of a stored event,\n"
    "         or its number in --list.\n"
    "  --list                 list the stored events with their numbers\n"
    "  --events FILE          events database (default: the one the options name,\n"
    "                         else Velmorak.zod.mdb in the data folder)\n"
    "  --table NAME           event table (default: the one the options name, else Events)\n"
    "  --kind KIND            T transits (default), B prenatal and lifetime biography (the\n"
    "                         event needs a stored epoch), P progressions and directions\n"
    "  --from D/M/Y           start of the period, in the event's calendar (default:\n"
    "                         1 January this year)\n"
    "  --to D/M/Y             end of the period (default: 31 December this year)\n"
    "  --view VIEW            Geocentric (default), Tychonic, Heliocentric, Geo/Helio or\n"
    "                         Lemnicentric\n"
    "  --columns N            1 (default), 2, 3, 4, 5, 6 or 8 columns a page\n"
    "  --zone TEXT            the time zone of the dates, e.g. \"EST +5    +75\" (default GMT)\n"
    "  --bodies LIST          moving bodies, e.g. sun,moon,mercury,venus,mars,jupiter,\n"
    "                         saturn,uranus,neptune,pluto,earth,node,perigee,chiron,\n"
    "                         asteroids,ascendant,midheaven (default: sun to pluto)\n"
    "  --partners LIST        bodies compared with them (default: as --bodies)\n"
    "  --compare LIST         T: event (default), sky; B: biography (default), epoch,\n"
    "                         birth; P: event (default), progressed\n"
    "  --find LIST            aspects, orb, recur, signs, constellations, houses, retro,\n"
    "                         eclipses (default: aspects,signs,retro)\n"
    "  --aspect-set NAME      aspect set (default: the options' set of the kind)\n"
    "  --type TYPE            B: prenatal (default) or lifetime; P: normal (default) or\n"
    "                         transits (the sky of the lifetime dates)\n"
    "  --direction DIR        B: epoch-to-birth (default), birth-forward, birth-to-epoch;\n"
    "                         P: forward (default), backward\n"
    "  --ratio N              B: 1 sidereal month = 7 years (default), 2 ten sidereal months\n"
    "                         = 71.6 years, 3 synodic month = 7 years, 4 nine synodic\n"
    "                         months = 71.6 years, 5 nine solar months = 71.6 years\n"
    "  --projection P         B: mean (default) or true\n"
    "  --method M             P: secondary (default), solar-arc, od, primary\n"
    "  --describe             one line in words a phenomenon instead of the pages\n"
    "  --pdf FILE             print the run to a PDF file\n"
    "  --png PREFIX           save the first screen pages as PREFIX-1.png ... (--pages N)\n"
    "  --pages N              pages --png saves (default 1)\n";

// Messages on the terminal.
class ConsoleMessages : public Messages {
public:
    using Messages::show;
    // Writes to stderr, so that the pages and lists on stdout can be sent to a file without
    // messages among them. It answers Ok at once: a message that would wait for a click in a
    // window does not hold up the program here.
    MessageAnswer show(const Message& message) override {
        std::fprintf(stderr, "%s: %s\n", message.title.c_str(), message.text.c_str());
        return MessageAnswer::Ok;
    }
    // The function must not return, as its declaration promises the compiler. std::exit flushes
    // the C streams, so text already printed is kept, but it does not unwind the stack: the local
    // objects of run() are not destroyed on this way out.
    [[noreturn]] void end_program(const Message& fatal_message) override {
        show(fatal_message);
        std::exit(1);
    }
};

// A stored text as the windows show it (QtFonts::text_string), in UTF-8: a text that is
// UTF-8 as it stands, any other byte by byte as Latin-1 (the texts another program may have
// written).
std::string text_as_shown(const std::string& text) { return QtFonts::text_string(text).toUtf8().toStdString(); }

// " Julian" after a date of the Julian calendar; a Gregorian date goes unmarked, as the
// year-month-day form reads.
std::string calendar_mark(const std::string& calendar) { return calendar == "J" ? " Julian" : ""; }

// Names for the symbol font's character codes, looked up by words(). The map is built at the first
// call and kept. The names of 244 and 246 begin with a blank because they follow a body's glyph in
// the same text: the bytes 165 and 244 become "Mars node". Sign glyphs are not listed here,
// words() takes them from kSigns.
const std::map<int, const char*>& glyph_names() {
    static const std::map<int, const char*> names = {
        {161, "Sun"},     {162, "Moon"},    {163, "Mercury"}, {164, "Venus"},     {165, "Mars"},
        {166, "Jupiter"}, {167, "Saturn"},  {168, "Uranus"},  {169, "Neptune"},   {170, "Pluto"},
        {171, "Earth"},   {172, "Chiron"},  {173, "Point"},   {176, "Node"},      {177, "S.Node"},
        {180, "Perigee"}, {181, "Apogee"},  {223, "Quaoar"},  {224, "Sedna"},     {225, "Fortune"},
        {226, "Ceres"},   {227, "Pallas"},  {228, "Vesta"},   {229, "Juno"},      {238, "Asc"},
        {240, "MC"},      {244, " node"},   {246, " perihelion"}};
    return names;
}

// The order is that of the zodiac and must stay so, since the index is computed: position()
// divides the longitude by 30 degrees, words() subtracts 209 from the glyph's code.
const char* const kSigns[12] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir", "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};

// A glyph text as words: body glyphs by name, sign glyphs by abbreviation, anything
// else as it stands.
std::string words(const std::string& text) {
    // A heliocentric body of the geo/helio view carries the prefix "H" in ingresses.
    if (text.size() > 1 && text[0] == 'H') return words(text.substr(1)) + " (helio)";
    // Only the letter at the front is taken off above; a G or H further on is a mark that follows
    // its body. So "H" before byte 163 gives "Mercury (helio)" through the recursion, and byte 163
    // before "G" gives "Mercury (geo)" in the loop below.
    std::string out;
    for (const char ch : text) {
        // char may be signed, and a glyph's code such as 161 would then read as -95 and match
        // neither the sign range nor the map.
        const int code = static_cast<unsigned char>(ch);
        // The twelve sign glyphs are consecutive: 209 is index 0, "Ari", and 220 is index 11,
        // "Pis".
        if (code >= 209 && code <= 220) {
            out += kSigns[code - 209];
        } else if (auto it = glyph_names().find(code); it != glyph_names().end()) {
            out += it->second;
        } else if (ch == 'G' || ch == 'H') {
            out += ch == 'G' ? " (geo)" : " (helio)";
        } else {
            out += ch;
        }
    }
    return out;
}

// A longitude in radians as degrees and minutes within its sign. 45.5 degrees are 2730 minutes:
// 2730 / 1800 gives sign 1, "Tau", 2730 / 60 is 45, which leaves 15 after taking off 30, and 2730
// % 60 is 30, so the text is 15 degrees 30 minutes Tau. Longitudes below zero or past a full
// circle are brought into the circle first.
std::string position(double longitude) {
    double degrees = std::fmod(longitude * kRadToDeg, 360.0);
    if (degrees < 0.0) degrees += 360.0;
    // Rounded as a whole number of minutes before it is split, so that no text shows 60 minutes.
    // The remainder by 21600, the minutes of a circle, turns 359 degrees 59.7 minutes into 0 Ari;
    // without it the sign index would be 12, past the end of kSigns.
    long minutes = std::lround(degrees * 60.0) % 21600;
    char text[32];
    std::snprintf(text, sizeof text, "%2ld\u00B0%02ld' %s", (minutes / 60) % 30, minutes % 60, kSigns[minutes / 1800]);
    return text;
}

std::string moment(double jd, const std::string& calendar) {
    // Rounded to the minute before the date is taken, so that 23:59:40 is the next day's 00:00.
    const double minute = std::round(jd * 1440.0) / 1440.0;
    // A rounded minute may be held as a number a hair below the true one, and a midnight would
    // then fall on the day before. The billionth of a day added, under a tenth of a millisecond,
    // lifts it over the edge without reaching the next minute.
    const CalendarDate d = jd_to_date(minute + 1e-9, calendar);
    const double day = std::floor(d.day);
    // The day carries the time as its fraction: 14.25 is day 14 and 0.25 * 1440 = 360 minutes,
    // printed 06:00. The thousandth of a minute added before the floor keeps a result such as
    // 359.9999 from being cut to 359.
    const long minutes = static_cast<long>(std::floor((d.day - day) * 1440.0 + 1e-3));
    char text[64];
    std::snprintf(text, sizeof text, "%d-%02d-%02d%s %02ld:%02ld UT", d.year, d.month, static_cast<int>(day),
                  calendar_mark(calendar).c_str(), minutes / 60, minutes % 60);
    return text;
}

// Turns one row of the run into words, the code choosing which of the row's fields are read: A, B
// and E are aspects, RA, RB and RE recurrences, IC, IS and IH ingresses, R a station, M and S
// eclipses. A row of another code gives an empty text. LineWriter puts the dates and the code in
// front.
std::string describe(const PhenomenonRecord& r) {
    std::ostringstream line;
    std::string first = words(r.name_1);
    // Short names are filled with blanks to eight characters so that the columns after them line
    // up; a longer one, such as "Mercury (helio)", is left whole and pushes its line to the right.
    if (first.size() < 8) first.resize(8, ' ');
    if (r.code == "A" || r.code == "B" || r.code == "E") {
        line << first << " " << position(r.longitude_1) << (r.mark_1 == "R" ? " R" : "  ") << "  " << r.aspect_code
             << "  " << words(r.name_2) << (r.code == "B" ? " (event)" : r.code == "E" ? " (epoch)" : "") << " "
             << position(r.longitude_2);
        if (!r.qualifier.empty()) {
            static const std::map<std::string, const char*> edges = {
                {"AE", "enters the orb"}, {"AL", "leaves the orb backwards"},
                {"SL", "leaves the orb"}, {"SE", "enters the orb backwards"}};
            // The qualifier has to be empty or one of the four keys above. at() throws for another
            // one, which ends the program through the handler in main() rather than printing a
            // line without its meaning.
            line << "  " << edges.at(r.qualifier);
        }
    } else if (r.code == "RA" || r.code == "RB" || r.code == "RE") {
        line << first << " - " << words(r.name_2) << " recur " << (r.aspect_glyph == "R" ? "mirrored" : "as")
             << " in the " << (r.code == "RB" ? "event chart" : r.code == "RE" ? "epoch chart" : "sky");
    } else if (r.code == "IC" || r.code == "IS" || r.code == "IH") {
        const bool houses = r.code == "IH";
        // The arrow tells the direction of the crossing: "TO" prints from -> to, another qualifier
        // prints from <- to, with the two names in the same order. Houses get the word in front of
        // each name, signs and constellations a note at the end.
        line << first << " " << position(r.longitude_1) << (r.mark_1 == "R" ? " R" : "  ") << "  "
             << (houses ? "house " : "") << words(r.from) << (r.qualifier == "TO" ? " -> " : " <- ")
             << (houses ? "house " : "") << words(r.to)
             << (r.code == "IC" ? " (constellation)" : r.code == "IS" ? " (sign)" : "");
    } else if (r.code == "R") {
        line << first << " " << position(r.longitude_1) << "  turns " << (r.station == "R" ? "retrograde" : "direct");
    } else if (r.code == "M" || r.code == "S") {
        static const std::map<std::string, const char*> types = {{"T", "total"},   {"P", "partial"},
                                                                 {"PN", "penumbral"}, {"A", "annular"},
                                                                 {"AT", "annular-total"}};
        const auto type = types.find(r.aspect_glyph);
        // An eclipse type not in the map is printed as the row holds it. The code decides between
        // lunar and solar, and longitude_1 is the Sun's in both cases.
        line << (type != types.end() ? type->second : r.aspect_glyph.c_str()) << " "
             << (r.code == "M" ? "lunar" : "solar") << " eclipse  Sun " << position(r.longitude_1) << "  Moon "
             << position(r.longitude_2);
    }
    return line.str();
}

// Every listed row as one line in words; the run never waits for a page.
class LineWriter : public PhenomenaPageWriter {
public:
    // Counted in write_phenomenon() and read by run() once the run has ended, for the total under
    // the list.
    int rows = 0;
    bool set_up_columns(BiographyRun&, KindValues&, std::string_view) override { return true; }
    void begin_page(BiographyRun&, KindValues&, std::int16_t, bool) override {}
    bool write_phenomenon(BiographyRun& run, KindValues&, PhenomenonRecord& row) override {
        // The date in front is the one of the lifetime. For biographies and progressions the row's
        // own time follows in brackets, as the two differ there; transits show the one date. Both
        // are written in the run's calendar.
        std::string when = moment(row.lifetime_time, run.biography_calendar);
        if (run.kind_code != 'T') when += " (" + moment(row.time, run.biography_calendar) + ")";
        std::printf("%s  %-2s  %s\n", when.c_str(), row.code.c_str(), describe(row).c_str());
        ++rows;
        return false;
    }
    bool printing() const override { return true; }
    void break_page() override {}
};

// A drawn text with the chart font's glyphs by name: "{Sun}{square}{Mars}".
std::string named_glyphs(const std::string& text) {
    // Unlike words(), which builds a sentence, this keeps each glyph apart in braces and takes its
    // name from the chart font's own table. A code from 128 up that the table does not know stays
    // visible as its number, "{200}" for instance, instead of being dropped.
    std::string out;
    for (const char ch : text) {
        const auto code = static_cast<unsigned char>(ch);
        if (code < 128) {
            out += ch;
        } else if (const ChartGlyph* g = chart_glyph(code)) {
            out += "{" + std::string(g->name) + "}";
        } else {
            out += "{" + std::to_string(code) + "}";
        }
    }
    return out;
}

// The texts of a drawn screen page, line by line: the heading lines, then each column's
// lines from the top down; the texts of one line in order across.
void print_page(const RecordingSurface& surface, const BiographyRun& run, const KindValues& values,
                const DisplayState& display) {
    // The pointers lead into surface.calls, so the surface must not be drawn on or cleared until
    // the page is printed; run() clears it after this function returns. Lines, boxes and empty
    // texts are left out.
    std::vector<const RecordedCall*> texts;
    for (const RecordedCall& call : surface.calls) {
        if (call.op == "text" && !call.text.empty()) texts.push_back(&call);
    }
    const float left = display.drawing_area[area::left];
    // column_of divides by the width, so a page whose columns have not been given one falls back
    // to 1 instead of dividing by zero.
    const float width = values.page.column_width > 0.0f ? values.page.column_width : 1.0f;
    const float heading_line = values.page.heading_line_y;
    // Column -1 stands for the heading, everything above the heading line, and sorts before column
    // 0. Below it the distance from the left edge counts: a text two and a half widths in is
    // column 2, printed as "column 3". The thousandth added keeps a text that starts exactly on a
    // column's edge from falling into the column before it through rounding.
    const auto column_of = [&](const RecordedCall* c) {
        if (c->args[1] < heading_line) return -1;
        return static_cast<int>(std::floor((c->args[0] - left) / width + 1e-3));
    };
    // The drawing order is not the reading order, so the texts are ordered by column, then by
    // height, then across. The sort is stable: texts drawn at the very same place stay in the
    // order they were drawn.
    std::stable_sort(texts.begin(), texts.end(), [&](const RecordedCall* a, const RecordedCall* b) {
        const int ca = column_of(a);
        const int cb = column_of(b);
        if (ca != cb) return ca < cb;
        if (a->args[1] != b->args[1]) return a->args[1] < b->args[1];
        return a->args[0] < b->args[0];
    });
    // Neither the heading's -1 nor a column counted from 0, so that the first text of the page
    // opens a group of its own.
    int column = -2;
    double y = -1.0;
    double run_end = -1.0;  // where the last text ended, by the recorder's measure
    std::string line;
    const auto flush = [&] {
        if (!line.empty()) std::printf("%s\n", line.c_str());
        line.clear();
    };
    for (const RecordedCall* c : texts) {
        const int col = column_of(c);
        if (col != column) {
            flush();
            if (col >= 0) std::printf("-- column %d\n", col + 1);
            column = col;
            // Forgets the height of the last line. Otherwise a column whose first text stands as
            // high as the last text of the column before would be taken for a continuation, and
            // its line would begin with two blanks.
            y = -1.0;
        }
        // The heights are compared exactly: texts belong to one line when they were drawn at the
        // same height, not when they are merely close.
        if (c->args[1] != y) {
            flush();
            y = c->args[1];
        } else if (std::fabs(c->args[0] - run_end) > 1.0) {
            // A glyph text drawn a character at a time continues where the last ended.
            line += "  ";
        }
        // The texts of the text font as they are shown (names among them), the symbol font's
        // glyphs by name.
        line += c->font == FontKind::Text ? text_as_shown(c->text) : named_glyphs(c->text);
        // The surface counts 1440 units an inch, 15 to a pixel at 96 dots an inch and 20 to a
        // point, so this turns the font size into the units of args. run_end then needs the
        // recorder's fixed width for a character, a fraction of the font size that differs between
        // the text font and the symbol font.
        const double em = 20.0 * c->font_size;
        const double per_character = c->font == FontKind::Text ? RecordingSurface::kTextWidth
                                                                : RecordingSurface::kSymbolWidth;
        run_end = c->args[0] + per_character * em * static_cast<double>(c->text.size());
    }
    flush();
    (void)run;
}

// Cuts at commas and drops empty items, so "sun,,moon," gives sun and moon and an empty list gives
// nothing. Blanks are kept: in "sun, moon" the second item is " moon", which the callers refuse as
// unknown.
std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

// Marks each named body in one of two rows of fields, t_ for the moving bodies and c_ for the
// partners compared with them. It adds marks and clears none, so run() can call it once for each
// row. An unknown name stops it with false; the names before it are marked by then, and run()
// gives up.
bool set_bodies(BiographyParameters& p, const std::string& list, bool partners) {
    for (const std::string& name : split(list)) {
        // The two pointers let one chain of names serve both rows. For Mars t stays null, because
        // p.t_mars is not a 16-bit integer like the others; the branch for mars below must
        // therefore come before the one that writes through t.
        std::int16_t* t = nullptr;
        std::int16_t* c = nullptr;
        if (name == "sun") t = &p.t_sun, c = &p.c_sun;
        else if (name == "moon") t = &p.t_moon, c = &p.c_moon;
        else if (name == "earth") t = &p.t_earth, c = &p.c_earth;
        else if (name == "mercury") t = &p.t_mercury, c = &p.c_mercury;
        else if (name == "venus") t = &p.t_venus, c = &p.c_venus;
        else if (name == "mars") c = &p.c_mars;
        else if (name == "jupiter") t = &p.t_jupiter, c = &p.c_jupiter;
        else if (name == "saturn") t = &p.t_saturn, c = &p.c_saturn;
        else if (name == "uranus") t = &p.t_uranus, c = &p.c_uranus;
        else if (name == "neptune") t = &p.t_neptune, c = &p.c_neptune;
        else if (name == "pluto") t = &p.t_pluto, c = &p.c_pluto;
        else if (name == "node") t = &p.t_node, c = &p.c_node;
        else if (name == "perigee") t = &p.t_perigee, c = &p.c_perigee;
        else if (name == "chiron") t = &p.t_chiron, c = &p.c_chiron;
        else if (name == "asteroids") t = &p.t_asteroids, c = &p.c_asteroids;
        else if (name == "ascendant") t = &p.t_ascendant, c = &p.c_ascendant;
        else if (name == "midheaven") t = &p.t_mid_heaven, c = &p.c_mid_heaven;
        else {
            std::fprintf(stderr, "biography: unknown body \"%s\"\n", name.c_str());
            return false;
        }
        if (partners) {
            *c = 1;
        } else if (name == "mars") {
            p.t_mars = 1.0;
        } else {
            *t = 1;
        }
    }
    return true;
}

bool set_phenomena(BiographyParameters& p, const std::string& list) {
    // Pointers to members tie each word of --find to its field, so a new phenomenon needs one
    // entry here and its word in the usage text. As with the bodies, fields are set and none is
    // cleared.
    const std::map<std::string, std::int16_t BiographyParameters::*> boxes = {
        {"aspects", &BiographyParameters::aspects}, {"orb", &BiographyParameters::orb},
        {"recur", &BiographyParameters::recur},     {"signs", &BiographyParameters::signs},
        {"constellations", &BiographyParameters::constellations}, {"houses", &BiographyParameters::houses},
        {"retro", &BiographyParameters::retro},     {"eclipses", &BiographyParameters::eclipses}};
    for (const std::string& name : split(list)) {
        const auto it = boxes.find(name);
        if (it == boxes.end()) {
            std::fprintf(stderr, "biography: unknown phenomenon \"%s\"\n", name.c_str());
            return false;
        }
        p.*(it->second) = 1;
    }
    return true;
}

// Digits only, with one leading minus where it is allowed. An empty text and a lone "-" are
// refused, since std::stoi would throw on them, and so are "+5" and "5a", of which std::stoi would
// read the number and pass over the rest.
bool whole_number(const std::string& text, bool sign_allowed) {
    std::size_t i = sign_allowed && !text.empty() && text[0] == '-' ? 1 : 0;
    if (i >= text.size()) return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// "D/M/Y" of the calendar ("G" or "J") into the three date texts.
bool set_date(const std::string& text, const std::string& calendar, std::string& day, std::string& month,
              std::string& year) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, '/')) parts.push_back(item);
    // Five characters are the longest year in range, "-3000". Only the year may carry a minus.
    if (parts.size() != 3 || !whole_number(parts[0], false) || !whole_number(parts[1], false) ||
        !whole_number(parts[2], true) || parts[2].size() > 5) {
        return false;
    }
    const int d = std::stoi(parts[0]);
    const int m = std::stoi(parts[1]);
    const int y = std::stoi(parts[2]);
    // Month and year are checked before days_in_month() is asked, so it gets a real month, and
    // both fit the 16-bit numbers they are cast to.
    if (m < 1 || m > 12 || y < -3000 || y > 3000) return false;
    // The calendar matters for the last day: 29 February 1900 is a date of the Julian calendar but
    // not of the Gregorian one.
    if (d < 1 || d > days_in_month(static_cast<std::int16_t>(m), static_cast<std::int16_t>(y), calendar)) return false;
    // The texts are handed over as typed, "01" with its zero, and after every check has passed: a
    // refused date leaves the caller's three texts untouched.
    day = parts[0];
    month = parts[1];
    year = parts[2];
    return true;
}

// One line for an event held in a chart slot, used for --list and for the heading of the output.
// Columns 15 to 17 are the date, 18 its calendar, 19 and 20 hour and minute. A minute of one digit
// gets a zero in front, so 14 and 5 read 14:05, and an event without a first name shows the
// surname alone.
std::string event_title(const ChartSlots& slots, int slot) {
    const auto& s = slots.columns(slot);
    // Each text as shown: one written in Latin-1 beside others in UTF-8 stays itself.
    const std::string surname = text_as_shown(s[4]);
    std::string name = s[5].empty() ? surname : text_as_shown(s[5]) + " " + surname;
    return name + " (" + text_as_shown(s[1]) + "), " + s[15] + "/" + s[16] + "/" + s[17] + calendar_mark(s[18]) +
           " " + s[19] + ":" + (s[20].size() < 2 ? "0" : "") + s[20] + " " + text_as_shown(s[23]) + ", " +
           text_as_shown(s[6]);
}

// One choice out of several, each text tied to its field. The first entry is the default when the
// option was not given, so the order of the lists in set_kind_choices() decides the defaults. The
// chosen field becomes -1 and the others are left as they are; an unknown value lists the accepted
// ones and returns false.
bool set_choice(const std::map<std::string, std::string>& options, const std::string& name,
                const std::vector<std::pair<std::string, std::int16_t*>>& choices) {
    const auto it = options.find(name);
    const std::string value = it == options.end() ? choices.front().first : it->second;
    for (const auto& [text, field] : choices) {
        if (text == value) {
            *field = -1;
            return true;
        }
    }
    std::fprintf(stderr, "biography: --%s takes", name.c_str());
    for (const auto& choice : choices) std::fprintf(stderr, " %s", choice.first.c_str());
    std::fprintf(stderr, "\n");
    return false;
}

// The choices of a kind's own options into the parameter block.
bool set_kind_choices(BiographyParameters& p, const std::string& kind, const std::map<std::string, std::string>& o) {
    // The && stops at the first wrong value, so one message is printed. Options that a kind does
    // not read, --method for B or all four for T, are passed over without one.
    if (kind == "B") {
        return set_choice(o, "type", {{"prenatal", &p.prenatal}, {"lifetime", &p.lifetime}}) &&
               set_choice(o, "direction", {{"epoch-to-birth", &p.eb}, {"birth-forward", &p.bf},
                                           {"birth-to-epoch", &p.be}}) &&
               set_choice(o, "ratio", {{"1", &p.tr1}, {"2", &p.tr2}, {"3", &p.tr3}, {"4", &p.tr4}, {"5", &p.tr5}}) &&
               set_choice(o, "projection", {{"mean", &p.linear_time}, {"true", &p.linear_angle}});
    }
    if (kind == "P") {
        // Progressions use the same two fields as the biography for their type: "normal" sets
        // prenatal, "transits" sets lifetime.
        return set_choice(o, "type", {{"normal", &p.prenatal}, {"transits", &p.lifetime}}) &&
               set_choice(o, "direction", {{"forward", &p.pr_forward}, {"backward", &p.pr_backward}}) &&
               set_choice(o, "method", {{"secondary", &p.pr_secondary}, {"solar-arc", &p.pr_solar_arc},
                                        {"od", &p.pr_od}, {"primary", &p.pr_primary}});
    }
    return true;
}

// The words of --compare depend on the kind, so the table has one list for each. The kind must be
// B, P or T, since at() throws for another; run() has checked it before. Several words may be
// given, and each sets its field to 1.
bool set_comparisons(BiographyParameters& p, const std::string& kind, const std::string& list) {
    const std::map<std::string, std::map<std::string, std::int16_t BiographyParameters::*>> boxes = {
        {"T", {{"event", &BiographyParameters::transit_event}, {"sky", &BiographyParameters::transit_transit}}},
        {"B",
         {{"biography", &BiographyParameters::ab},
          {"epoch", &BiographyParameters::epoch_transits},
          {"birth", &BiographyParameters::birth_transits}}},
        {"P", {{"event", &BiographyParameters::pr_event}, {"progressed", &BiographyParameters::pr_progressed}}}};
    const auto& of_kind = boxes.at(kind);
    for (const std::string& name : split(list)) {
        const auto it = of_kind.find(name);
        if (it == of_kind.end()) {
            std::fprintf(stderr, "biography: --compare takes");
            for (const auto& [known, field] : of_kind) std::fprintf(stderr, " %s", known.c_str());
            std::fprintf(stderr, " for kind %s\n", kind.c_str());
            return false;
        }
        p.*(it->second) = 1;
    }
    return true;
}

// The world view's option of the parameter block ("Tychonic" has none).
void set_view_option(BiographyParameters& p, const std::string& view) {
    // All four are written each time, so at most one is on, whatever the block held before.
    p.geo = view == "Geocentric" ? -1 : 0;
    p.helio = view == "Heliocentric" ? -1 : 0;
    p.geo_helio = view == "Geo/Helio" ? -1 : 0;
    p.lemniscate = view == "Lemnicentric" ? -1 : 0;
}

// Reads the command line, finds the event, fills the run's parameters and then gives the result
// out: as lines in words with --describe, else as text pages, followed by the pictures and the PDF
// that were asked for. Returns the exit status: 0 when done, 1 when a folder, file or event is
// missing or cannot be written, 2 when the command line is wrong.
int run(int argc, char** argv) {
    std::map<std::string, std::string> options;
    std::string wanted;
    bool list = false;
    bool describe_rows = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--list") {
            list = true;
        } else if (arg == "--describe") {
            describe_rows = true;
        } else if (arg.rfind("--", 0) == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "biography: %s needs a value\n%s", arg.c_str(), kUsage);
                return 2;
            }
            // The next argument is taken as the value whatever it looks like, and a repeated
            // option keeps the last one. The names are checked after this loop. An event of
            // several words needs quotes, because a later plain argument replaces an earlier one.
            options[arg.substr(2)] = argv[++i];
        } else {
            wanted = arg;
        }
    }
    for (const auto& [name, value] : options) {
        static const char* const known[] = {"data",  "events",   "table",      "from",      "to",     "view",
                                            "bodies", "partners", "compare",    "find",      "aspect-set", "kind",
                                            "columns", "zone",    "type",       "direction", "ratio",  "projection",
                                            "method", "pdf",      "png",        "pages"};
        if (std::find(std::begin(known), std::end(known), name) == std::end(known)) {
            std::fprintf(stderr, "biography: unknown option --%s\n%s", name.c_str(), kUsage);
            return 2;
        }
    }
    if (!list && wanted.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string kind = options.count("kind") ? options["kind"] : "T";
    if (kind != "B" && kind != "P" && kind != "T") {
        std::fprintf(stderr, "biography: --kind takes B, P or T\n");
        return 2;
    }

    const std::string folder = options.count("data") ? options["data"] : std::filesystem::current_path().string();
    if (!std::filesystem::exists(folder + "/option.mdb")) {
        std::fprintf(stderr, "biography: %s is not a data folder (no option.mdb); run the program there once, or use "
                             "tools/prepare_data_folder.sh\n", folder.c_str());
        return 1;
    }
    ConsoleMessages messages;
    OfflineBiography offline(messages);
    offline.open_options(folder, options.count("aspect-set") ? options["aspect-set"] : "", kind);
    // Fixed points and chart stars are the chart windows' choice; the runner lists bodies.
    offline.current.stars_in_charts = 0;

    // The events database and table.
    ProgramOptionsEventOptions remembered(offline.program_options);
    std::string events_file = options.count("events") ? options["events"] : "";
    if (events_file.empty()) {
        const auto path = remembered.db_path();
        const auto name = remembered.db_name();
        // The first that exists counts: --events, then the database the options name, then the
        // default in the data folder. The remembered path is joined to the name with nothing
        // between, so it has to end in its own separator.
        events_file = name ? (path ? *path : folder + "/") + *name : folder + "/Velmorak.zod.mdb";
    }
    std::string table = options.count("table") ? options["table"] : remembered.db_table().value_or("Events");
    if (!std::filesystem::exists(events_file)) {
        std::fprintf(stderr, "biography: no events database %s\n", events_file.c_str());
        return 1;
    }
    EventsLocation location;
    location.events_database = db::Database::open(events_file);
    location.events_recordset = location.events_database->open_table(table);
    // The index sets the order of the walk below and with it the numbers of --list. A number read
    // from the list finds the same event in a later call because both walk by this index.
    location.events_recordset->set_index(kNameEventIndex);
    ChartSlots& slots = offline.slots;
    EntryWindowModel entry;
    MemoryEventOptions no_options;
    EventStoreHooks hooks;
    EventStore store(location, slots, entry, no_options, hooks, messages, folder);

    db::Recordset& events = *location.events_recordset;
    int number = 0;
    int chosen = 0;
    const int wanted_number = static_cast<int>(val(wanted));
    const std::string needle = upper_case(wanted);
    // Slot 2 is filled anew for each event, to be listed or compared; slot 1 receives the first
    // match and is left alone afterwards. The loading works on the record the walk stands on, so
    // the match is loaded here, before move_next().
    for (events.move_first(); !events.eof(); events.move_next()) {
        ++number;
        store.load_event_into_slot(2);
        if (list) {
            std::printf("%4d  %s%s\n", number, event_title(slots, 2).c_str(),
                        slots.columns(2)[50] == "Y" ? "  (epoch stored)" : "");
        }
        // Surname, first name and title are joined by blanks and compared in capitals, so the
        // surname followed by the first name is found too, in either case of letters.
        const std::string hay = upper_case(slots.columns(2)[4] + " " + slots.columns(2)[5] + " " + slots.columns(2)[3]);
        // A positive number chooses by number alone and is not searched for in the names.
        const bool match = wanted_number > 0 ? number == wanted_number : hay.find(needle) != std::string::npos;
        if (!list && match && chosen == 0) {
            chosen = number;
            store.load_event_into_slot(1);
        }
    }
    if (list) return 0;
    if (chosen == 0) {
        std::fprintf(stderr, "biography: no stored event matches \"%s\" in %s, table %s (see --list)\n", wanted.c_str(),
                     events_file.c_str(), table.c_str());
        return 1;
    }
    slots.biography_slot = 1;

    // The tabulated positions of Uranus to Pluto.
    if (!offline.open_tables(folder)) {
        std::fprintf(stderr, "biography: no outer3.mdb or asteroid.mdb here: Uranus to Pluto are left out\n");
    }

    BiographyRun& run = offline.run;
    BiographyParameters& p = run.parameters;
    const std::string columns = options.count("columns") ? options["columns"] : "1";
    // The parameter holds the text of a choice, "1 Column" or "3 Columns", and
    // output_format_columns() gives 0 for one it does not know; that serves as the check of the
    // number.
    p.output_format = columns == "1" ? "1 Column" : columns + " Columns";
    if (output_format_columns(p.output_format) == 0) {
        std::fprintf(stderr, "biography: --columns takes 1, 2, 3, 4, 5, 6 or 8\n");
        return 2;
    }
    p.time_zone = options.count("zone") ? options["zone"] : "GMT +0     0";
    const int year = [] {
        const std::time_t now = std::time(nullptr);
        return std::localtime(&now)->tm_year + 1900;
    }();
    const std::string from = options.count("from") ? options["from"] : "1/1/" + std::to_string(year);
    const std::string to = options.count("to") ? options["to"] : "31/12/" + std::to_string(year);
    // The period is read in the calendar of the chosen event, which is why the dates are checked
    // after the event is loaded. Anything but "J" counts as Gregorian.
    const std::string calendar = slots.columns(1)[18] == "J" ? "J" : "G";
    if (!set_date(from, calendar, p.start_day, p.start_month, p.start_year) ||
        !set_date(to, calendar, p.end_day, p.end_month, p.end_year)) {
        std::fprintf(stderr, "biography: dates are written D/M/Y (a day of that month, a year from -3000 to 3000)\n");
        return 2;
    }
    const std::string bodies = options.count("bodies") ? options["bodies"]
                                                       : "sun,mercury,venus,mars,jupiter,saturn,uranus,neptune,pluto";
    const std::string default_compare = kind == "B" ? "biography" : "event";
    // --partners falls back to the moving bodies, given or default, so --bodies alone sets both
    // rows.
    if (!set_bodies(p, bodies, false) || !set_bodies(p, options.count("partners") ? options["partners"] : bodies, true) ||
        !set_phenomena(p, options.count("find") ? options["find"] : "aspects,signs,retro") ||
        !set_comparisons(p, kind, options.count("compare") ? options["compare"] : default_compare) ||
        !set_kind_choices(p, kind, options)) {
        return 2;
    }
    const std::string view = options.count("view") ? options["view"] : "Geocentric";
    if (view != "Geocentric" && view != "Tychonic" && view != "Heliocentric" && view != "Geo/Helio" &&
        view != "Lemnicentric") {
        std::fprintf(stderr, "biography: --view takes Geocentric, Tychonic, Heliocentric, Geo/Helio or Lemnicentric\n");
        return 2;
    }
    run.biography_world_view = view;
    set_view_option(p, view);
    run.biography_kind = kind;

    std::printf("%s\n%s view, tropical zodiac, aspect set %s, %s to %s%s\n\n", event_title(slots, 1).c_str(),
                view.c_str(), text_as_shown(offline.aspect_set.aspect_set_name).c_str(), from.c_str(), to.c_str(),
                calendar == "J" ? " (Julian calendar)" : "");

    SilentHost host;
    if (describe_rows) {
        LineWriter writer;
        BiographyContext context = offline.context(writer, host);
        const std::unique_ptr<BiographyKind> biography = make_biography_kind(kind);
        run.biography_state = 0;
        run_biography(run, *biography, context);
        std::printf("\n%d phenomena\n", writer.rows);
        return 0;
    }

    // The pages as the biography window draws them.
    const bool pictures = options.count("pdf") != 0 || options.count("png") != 0;
    // Without a display Qt could not start its usual platform, so the offscreen one is named,
    // unless the user has chosen one. It has to be set before the application object below is
    // made, as Qt reads it then.
    if (pictures && std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Qt keeps a reference to the count and the pointer to the arguments, so both are declared
    // before the application and outlive it. The application in turn is declared before the
    // surfaces that draw pictures, and is left out when text is all that is wanted.
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    std::unique_ptr<QGuiApplication> application;
    if (pictures) application = std::make_unique<QGuiApplication>(qt_argc, qt_argv);

    DisplayState display;
    ProgramCanvasSources sources(offline.program_options, offline.chart_options, offline.current, offline.colour_set);
    Canvas canvas{display, sources, messages};
    SilentWindows windows;
    BiographyDisplay entry_point{canvas, *offline.calculation_context, slots, offline.aspect_set, host, windows};
    display.chart_key = "biog_transit";
    // State 0 begins the run from its start, state 3 goes on from a page it has paused at. The
    // text pages, the pictures and the PDF each begin again with 0.
    const auto start = [&](std::int16_t state) {
        run.biography_state = state;
        display_biography(run, entry_point);
    };

    // A window of 1280 x 960 pixels at 96 dots an inch.
    RecordingSurface screen(SurfaceKind::Window, 1280.0f * 15.0f, 960.0f * 15.0f);
    display.surfaces.ab_display = &screen;
    load_colour_sets(canvas);
    int pages = 0;
    // Each start draws one page and leaves the run paused when more follow. Another status ends
    // the loop after the page is printed, and a run that is idle straight away prints no page.
    for (start(0); run.status != RunStatus::idle; start(3)) {
        ++pages;
        std::printf("==== page %d\n", pages);
        print_page(screen, run, run.values_of(kind[0]), display);
        // The recorder collects calls until it is cleared; without this each page would print the
        // texts of the pages before it as well.
        screen.clear();
        if (run.status != RunStatus::paused) break;
    }
    std::printf("\n%d pages\n", pages);

    if (options.count("png")) {
        // A count of zero or below becomes 1, so --png saves a page if the run draws one.
        const int wanted_pages = options.count("pages") ? std::max(1, static_cast<int>(val(options["pages"]))) : 1;
        WindowSurface window(QSize(1280, 960));
        window.set_background(rgb_colour(0, 0, 64));
        display.surfaces.ab_display = &window;
        int saved = 0;
        for (start(0); run.status != RunStatus::idle && saved < wanted_pages; start(3)) {
            // The number is raised while the name is built, so the files count from 1:
            // PREFIX-1.png, PREFIX-2.png.
            const std::string file = options["png"] + "-" + std::to_string(++saved) + ".png";
            if (!window.pixmap().save(QString::fromStdString(file))) {
                std::fprintf(stderr, "biography: cannot write %s\n", file.c_str());
                return 1;
            }
            std::printf("saved %s\n", file.c_str());
            if (run.status != RunStatus::paused) break;
        }
        // The window surface ends with this block, so the display is pointed back at the recorder,
        // which lives as long as the function.
        display.surfaces.ab_display = &screen;
    }
    if (options.count("pdf")) {
        PrinterSurface printer;
        printer.set_pdf_file(options["pdf"]);
        display.surfaces.printer = &printer;
        display.print_to_printer = true;
        // Loaded again now that the output goes to the printer, after both the surface and the
        // print flag are set.
        load_colour_sets(canvas);
        start(0);
        print_new_page(canvas);
        finish_printing(canvas);
        display.surfaces.printer = nullptr;
        // Asked after finish_printing(), when the file has been completed, so a failure at the end
        // is reported too and not covered by the "printed" line.
        if (!printer.file_failure().empty()) {
            std::fprintf(stderr, "%s\n", printer.file_failure().c_str());
            return 1;
        }
        std::printf("printed %s (%d sheets)\n", options["pdf"].c_str(), printer.pages_started());
    }
    return 0;
}

}  // namespace

// An exception from the databases, from a lookup by at() or from a number conversion ends here as
// one line on stderr and status 1. Caught here, it also unwinds run(), so its objects are
// destroyed in order.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "biography: %s\n", e.what());
        return 1;
    }
}
