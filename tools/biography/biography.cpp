// biography [options] EVENT
// Run in a data folder (or name one with --data). Finds the stored event whose surname,
// first name or title holds EVENT (a number chooses from --list), steps the sky through
// the period and prints every phenomenon the run lists, in date order, one line each.

#include "biography/offline_biography.h"
#include "biography/transit_like_kind.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "core/time_calendar.h"
#include "data/event_options.h"
#include "data/event_record.h"
#include "data/event_store.h"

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

const char* const kUsage =
    "usage: biography [options] EVENT\n"
    "  Runs in a data folder: the current folder, or --data FOLDER.\n"
    "  EVENT: text found in the surname, first name or title of a stored event,\n"
    "         or its number in --list.\n"
    "  --list                 list the stored events with their numbers\n"
    "  --events FILE          events database (default: the one the options name,\n"
    "                         else Velmorak.zod.mdb in the data folder)\n"
    "  --table NAME           event table (default: the one the options name, else Events)\n"
    "  --from D/M/Y           start of the period (default: 1 January this year)\n"
    "  --to D/M/Y             end of the period (default: 31 December this year)\n"
    "  --view VIEW            Geocentric (default), Tychonic, Heliocentric or Geo/Helio\n"
    "  --step DAYS            days between samples (default 2, or 1/3 with the Moon)\n"
    "  --bodies LIST          moving bodies, e.g. sun,moon,mercury,venus,mars,jupiter,\n"
    "                         saturn,uranus,neptune,pluto,earth,node,perigee,chiron,\n"
    "                         asteroids (default: sun to pluto)\n"
    "  --partners LIST        bodies of the event chart (and of the sky for --compare sky);\n"
    "                         also ascendant, midheaven (default: as --bodies)\n"
    "  --compare LIST         event (transits to the event chart, default), sky (the moving\n"
    "                         bodies to each other)\n"
    "  --find LIST            aspects, orb, recur, signs, constellations, houses, retro,\n"
    "                         eclipses (default: aspects,signs,retro)\n"
    "  --aspect-set NAME      aspect set (default: the options' set for transits)\n";

// Messages on the terminal.
class ConsoleMessages : public Messages {
public:
    using Messages::show;
    MessageAnswer show(const Message& message) override {
        std::fprintf(stderr, "%s: %s\n", message.title.c_str(), message.text.c_str());
        return MessageAnswer::Ok;
    }
    [[noreturn]] void end_program(const Message& fatal_message) override {
        show(fatal_message);
        std::exit(1);
    }
};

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

const char* const kSigns[12] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir", "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};

// A glyph text as words: body glyphs by name, sign glyphs by abbreviation, anything
// else as it stands.
std::string words(const std::string& text) {
    // A heliocentric body of the geo/helio view carries the prefix "H" in ingresses.
    if (text.size() > 1 && text[0] == 'H') return words(text.substr(1)) + " (helio)";
    std::string out;
    for (const char ch : text) {
        const int code = static_cast<unsigned char>(ch);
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

std::string position(double longitude) {
    double degrees = std::fmod(longitude * kRadToDeg, 360.0);
    if (degrees < 0.0) degrees += 360.0;
    long minutes = std::lround(degrees * 60.0) % 21600;
    char text[32];
    std::snprintf(text, sizeof text, "%2ld\u00B0%02ld' %s", (minutes / 60) % 30, minutes % 60, kSigns[minutes / 1800]);
    return text;
}

std::string moment(double jd, const std::string& calendar) {
    // Rounded to the minute before the date is taken, so that 23:59:40 is the next day's 00:00.
    const double minute = std::round(jd * 1440.0) / 1440.0;
    const CalendarDate d = jd_to_date(minute + 1e-9, calendar);
    const double day = std::floor(d.day);
    const long minutes = static_cast<long>(std::floor((d.day - day) * 1440.0 + 1e-3));
    char text[48];
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02ld:%02ld UT", d.year, d.month, static_cast<int>(day),
                  minutes / 60, minutes % 60);
    return text;
}

std::string describe(const PhenomenonRecord& r) {
    std::ostringstream line;
    std::string first = words(r.name_1);
    if (first.size() < 8) first.resize(8, ' ');
    if (r.code == "A" || r.code == "B" || r.code == "E") {
        line << first << " " << position(r.longitude_1) << (r.mark_1 == "R" ? " R" : "  ") << "  " << r.aspect_code
             << "  " << words(r.name_2) << (r.code == "B" ? " (event)" : r.code == "E" ? " (epoch)" : "") << " "
             << position(r.longitude_2);
        if (!r.qualifier.empty()) {
            static const std::map<std::string, const char*> edges = {
                {"AE", "enters the orb"}, {"AL", "leaves the orb backwards"},
                {"SL", "leaves the orb"}, {"SE", "enters the orb backwards"}};
            line << "  " << edges.at(r.qualifier);
        }
    } else if (r.code == "RA" || r.code == "RB" || r.code == "RE") {
        line << first << " - " << words(r.name_2) << " recur " << (r.aspect_glyph == "R" ? "mirrored" : "as")
             << " in the " << (r.code == "RB" ? "event chart" : r.code == "RE" ? "epoch chart" : "sky");
    } else if (r.code == "IC" || r.code == "IS" || r.code == "IH") {
        const bool houses = r.code == "IH";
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
        line << (type != types.end() ? type->second : r.aspect_glyph.c_str()) << " "
             << (r.code == "M" ? "lunar" : "solar") << " eclipse  Sun " << position(r.longitude_1) << "  Moon "
             << position(r.longitude_2);
    }
    return line.str();
}

// Every listed row as one line; the run never waits for a page.
class LineWriter : public PhenomenaPageWriter {
public:
    int rows = 0;
    bool set_up_columns(BiographyRun&, KindValues&, std::string_view) override { return true; }
    void begin_page(BiographyRun&, KindValues&, std::int16_t, bool) override {}
    bool write_phenomenon(BiographyRun& run, KindValues&, PhenomenonRecord& row) override {
        std::printf("%s  %-2s  %s\n", moment(row.time, run.biography_calendar).c_str(), row.code.c_str(),
                    describe(row).c_str());
        ++rows;
        return false;
    }
    bool printing() const override { return true; }
    void break_page() override {}
};

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

bool set_bodies(BiographyParameters& p, const std::string& list, bool partners) {
    for (const std::string& name : split(list)) {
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

bool whole_number(const std::string& text, bool sign_allowed) {
    std::size_t i = sign_allowed && !text.empty() && text[0] == '-' ? 1 : 0;
    if (i >= text.size()) return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// "D/M/Y" (Gregorian) into the three date texts.
bool set_date(const std::string& text, std::string& day, std::string& month, std::string& year) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, '/')) parts.push_back(item);
    if (parts.size() != 3 || !whole_number(parts[0], false) || !whole_number(parts[1], false) ||
        !whole_number(parts[2], true) || parts[2].size() > 5) {
        return false;
    }
    const int d = std::stoi(parts[0]);
    const int m = std::stoi(parts[1]);
    const int y = std::stoi(parts[2]);
    if (m < 1 || m > 12 || y < -3000 || y > 3000) return false;
    if (d < 1 || d > days_in_month(static_cast<std::int16_t>(m), static_cast<std::int16_t>(y), "G")) return false;
    day = parts[0];
    month = parts[1];
    year = parts[2];
    return true;
}

std::string event_title(const ChartSlots& slots, int slot) {
    const auto& s = slots.columns(slot);
    std::string name = s[5].empty() ? s[4] : s[5] + " " + s[4];
    return name + " (" + s[1] + "), " + s[15] + "/" + s[16] + "/" + s[17] + " " + s[19] + ":" +
           (s[20].size() < 2 ? "0" : "") + s[20] + " " + s[23] + ", " + s[6];
}

int run(int argc, char** argv) {
    std::map<std::string, std::string> options;
    std::string wanted;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--list") {
            list = true;
        } else if (arg.rfind("--", 0) == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "biography: %s needs a value\n%s", arg.c_str(), kUsage);
                return 2;
            }
            options[arg.substr(2)] = argv[++i];
        } else {
            wanted = arg;
        }
    }
    for (const auto& [name, value] : options) {
        static const char* const known[] = {"data", "events", "table", "from", "to", "view", "step",
                                            "bodies", "partners", "compare", "find", "aspect-set"};
        if (std::find(std::begin(known), std::end(known), name) == std::end(known)) {
            std::fprintf(stderr, "biography: unknown option --%s\n%s", name.c_str(), kUsage);
            return 2;
        }
    }
    if (!list && wanted.empty()) {
        std::fputs(kUsage, stderr);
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
    offline.open_options(folder, options.count("aspect-set") ? options["aspect-set"] : "");
    // Fixed points and chart stars are the chart windows' choice; the runner lists bodies.
    offline.current.stars_in_charts = 0;

    // The events database and table.
    ProgramOptionsEventOptions remembered(offline.program_options);
    std::string events_file = options.count("events") ? options["events"] : "";
    if (events_file.empty()) {
        const auto path = remembered.db_path();
        const auto name = remembered.db_name();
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
    for (events.move_first(); !events.eof(); events.move_next()) {
        ++number;
        store.load_event_into_slot(2);
        if (list) std::printf("%4d  %s\n", number, event_title(slots, 2).c_str());
        const std::string hay = upper_case(slots.columns(2)[4] + " " + slots.columns(2)[5] + " " + slots.columns(2)[3]);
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
    p.output_format = "1 Column";
    p.time_zone = "GMT +0     0";
    const int year = [] {
        const std::time_t now = std::time(nullptr);
        return std::localtime(&now)->tm_year + 1900;
    }();
    const std::string from = options.count("from") ? options["from"] : "1/1/" + std::to_string(year);
    const std::string to = options.count("to") ? options["to"] : "31/12/" + std::to_string(year);
    if (!set_date(from, p.start_day, p.start_month, p.start_year) || !set_date(to, p.end_day, p.end_month, p.end_year)) {
        std::fprintf(stderr, "biography: dates are written D/M/Y (a day of that month, a year from -3000 to 3000)\n");
        return 2;
    }
    const std::string bodies = options.count("bodies") ? options["bodies"]
                                                       : "sun,mercury,venus,mars,jupiter,saturn,uranus,neptune,pluto";
    if (!set_bodies(p, bodies, false) || !set_bodies(p, options.count("partners") ? options["partners"] : bodies, true) ||
        !set_phenomena(p, options.count("find") ? options["find"] : "aspects,signs,retro")) {
        return 2;
    }
    for (const std::string& compare : split(options.count("compare") ? options["compare"] : "event")) {
        if (compare == "event") {
            p.transit_event = 1;
        } else if (compare == "sky") {
            p.transit_transit = 1;
        } else {
            std::fprintf(stderr, "biography: --compare takes event and sky\n");
            return 2;
        }
    }
    const std::string view = options.count("view") ? options["view"] : "Geocentric";
    if (view != "Geocentric" && view != "Tychonic" && view != "Heliocentric" && view != "Geo/Helio") {
        std::fprintf(stderr, "biography: --view takes Geocentric, Tychonic, Heliocentric or Geo/Helio\n");
        return 2;
    }
    run.biography_world_view = view;
    run.biography_kind = "T";
    const bool moon = p.t_moon == 1 || (p.c_moon == 1 && p.transit_transit == 1);
    const double step = options.count("step") ? val(options["step"]) : moon ? 1.0 / 3.0 : 2.0;
    if (!(step > 0.0 && step <= 30.0)) {
        std::fprintf(stderr, "biography: --step takes days between 0 and 30\n");
        return 2;
    }
    if (moon && step > 0.5) {
        std::fprintf(stderr, "biography: note: the Moon moves too far in %g days for its phenomena to be found; "
                             "use --step 0.333\n", step);
    }

    LineWriter writer;
    SilentHost host;
    BiographyContext context = offline.context(writer, host);

    std::printf("Transits of %s\n%s view, tropical zodiac, aspect set %s, %s to %s, step %g days\n\n",
                event_title(slots, 1).c_str(), view.c_str(), offline.aspect_set.aspect_set_name.c_str(), from.c_str(),
                to.c_str(), step);
    TransitLikeKind kind(static_cast<float>(step));
    run.biography_state = 0;
    run_biography(run, kind, context);
    std::printf("\n%d phenomena\n", writer.rows);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "biography: %s\n", e.what());
        return 1;
    }
}
