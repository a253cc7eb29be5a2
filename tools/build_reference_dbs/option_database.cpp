/*
 * Builds the option database from a field table and the seed records held in this code. The field
 * table gives the tables their columns and the default for any column a seed leaves out. The seeds
 * are small constant tables of aspects and hues, turned into maps from field name to value by the
 * functions beside them. These maps pass through one routine that checks the names and writes the
 * record. The whole database is filled in a single transaction under a temporary name, and takes
 * its final name once it is closed.
 */
#include "builder.h"

#include <map>
#include <stdexcept>

namespace velmorak::builder {

namespace {

using Values = std::map<std::string, db::Value>;

// Adds one record: every field of the table takes its value from `values` when given
// there, else the field table's default.
void add_record(db::Recordset& rs, const std::vector<OptionField>& fields, std::string_view table,
                const Values& values) {
    // The names are checked before add_new, so a seed with a misspelt field throws without a
    // half-filled record being started. The comparison regards case: "Square" and "square" are
    // different fields here, and the seed tables below must spell names just as the field table
    // does.
    for (const auto& [name, value] : values) {
        bool known = false;
        for (const auto& field : fields) known = known || (field.table == table && field.name == name);
        if (!known) throw std::runtime_error("seed value for unknown field " + std::string(table) + "." + name);
    }
    rs.add_new();
    for (const auto& field : fields) {
        if (field.table != table) continue;
        const auto it = values.find(field.name);
        const db::Value& value = it != values.end() ? it->second : field.default_value;
        // A null default is not written, so the field stays as add_new left it.
        if (!value.is_null()) rs.set(field.name, value);
    }
    rs.update();
}

// ---- Aspect sets ----

struct AspectSeed {
    // The angle is split into whole degrees and minutes of arc, as the table stores it.
    int degs, mins;
    const char* digraph;
    int aspectogram;
    // orbs in minutes of arc: Sun, Moon, planets, elements, stars
    int sun, moon, planets, elements, stars;
};

// An orb of 600 is 10 degrees and one of 150 is 2 degrees 30 minutes. The order of the numbers
// must follow the struct, since the rows are filled by position.
constexpr AspectSeed kStandardAspects[] = {
    {0, 0, "Cj", 1, 600, 600, 480, 180, 120},
    {60, 0, "Sx", 1, 360, 360, 300, 120, 60},
    {90, 0, "Sq", 1, 480, 480, 420, 150, 90},
    {120, 0, "Tr", 1, 480, 480, 420, 150, 90},
    {180, 0, "Op", 1, 600, 600, 480, 180, 120},
};

constexpr AspectSeed kAllAspects[] = {
    {0, 0, "Cj", 1, 600, 600, 480, 180, 120},
    {30, 0, "Ss", 0, 120, 120, 90, 60, 30},
    {40, 0, "Nn", 0, 60, 60, 60, 30, 0},
    {45, 0, "Oc", 0, 150, 150, 120, 60, 30},
    {51, 26, "Sp", 0, 90, 90, 60, 30, 0},
    {60, 0, "Sx", 1, 360, 360, 300, 120, 60},
    {72, 0, "Qn", 0, 120, 120, 120, 60, 30},
    {80, 0, "Bn", 0, 60, 60, 60, 30, 0},
    {90, 0, "Sq", 1, 480, 480, 420, 150, 90},
    {102, 51, "Bs", 0, 90, 90, 60, 30, 0},
    {120, 0, "Tr", 1, 480, 480, 420, 150, 90},
    {135, 0, "Tq", 0, 150, 150, 120, 60, 30},
    {144, 0, "Bq", 0, 120, 120, 120, 60, 30},
    {150, 0, "Qx", 0, 180, 180, 150, 60, 30},
    {154, 17, "Ts", 0, 90, 90, 60, 30, 0},
    {160, 0, "Qd", 0, 60, 60, 60, 30, 0},
    {180, 0, "Op", 1, 600, 600, 480, 180, 120},
};

// Writes one record for each aspect in the range begin to end, with end not included. The set has
// no record of its own: it exists as the rows that share its Name.
void add_aspect_set(db::Recordset& rs, const std::vector<OptionField>& fields, const char* name,
                    const AspectSeed* begin, const AspectSeed* end) {
    for (const AspectSeed* a = begin; a != end; ++a) {
        Values v{{"Name", name}, {"angle_degs", a->degs}, {"angle_mins", a->mins},
                 {"digraph", a->digraph}, {"aspectogram", a->aspectogram}};
        // The first text of each pair is the stem of two field names, so "sun" fills sun_degs and
        // sun_mins.
        const std::pair<const char*, int> orbs[] = {{"sun", a->sun}, {"moon", a->moon}, {"planets", a->planets},
                                                    {"elements", a->elements}, {"stars", a->stars}};
        for (const auto& [body, minutes] : orbs) {
            // 150 minutes of arc become 2 degrees here and 30 minutes on the next line.
            v[std::string(body) + "_degs"] = minutes / 60;
            v[std::string(body) + "_mins"] = minutes % 60;
        }
        add_record(rs, fields, "aspects", v);
    }
}

// ---- Colour sets ----

constexpr long rgb(int r, int g, int b) { return r + 256L * g + 65536L * b; }

// Parts of a colour from 0 to 255. The packing in rgb gives each part one byte, so a larger number
// would spill into the next part.
struct Rgb {
    int r, g, b;
};

// One hue for each drawn thing: the screen set draws it light on the dark blue of the
// chart window, the printer set dark on white paper.
struct Hue {
    Rgb screen, paper;
};

// The four element hues recur through the zodiac in the order fire, earth, air, water. The sign at
// index s therefore has element s % 4, counting Aries as 0.
constexpr Hue kFire{{255, 110, 90}, {180, 20, 10}};
constexpr Hue kEarth{{130, 230, 110}, {20, 120, 20}};
constexpr Hue kAir{{255, 240, 120}, {150, 110, 0}};
constexpr Hue kWater{{120, 200, 255}, {0, 70, 190}};
constexpr Hue kSignHues[12] = {kFire, kEarth, kAir, kWater, kFire, kEarth,
                               kAir,  kWater, kFire, kEarth, kAir, kWater};

// Sign sector backgrounds: dim on the screen, pale on paper.
constexpr Hue kSignBackgrounds[4] = {
    {{70, 20, 30}, {255, 228, 225}},   // fire
    {{20, 60, 35}, {228, 245, 225}},   // earth
    {{65, 60, 25}, {255, 252, 220}},   // air
    {{20, 35, 90}, {225, 236, 255}},   // water
};

// Stems of field names, completed with _b, _i and _o in colour_set. The spelling "sagitarius" is
// part of the field name: altering it here alone would make add_record throw.
constexpr const char* kSigns[12] = {"aries", "taurus", "gemini", "cancer", "leo", "virgo",
                                    "libra", "scorpio", "sagitarius", "capricorn", "aquarius", "pisces"};
// The glyph fields are written out in full because their capitals follow no rule that could build
// them from the stems: "aries_g" stands beside "Taurus_g". Both lists must keep the same order,
// since one index serves both.
constexpr const char* kSignGlyphFields[12] = {"aries_g", "Taurus_g", "Gemini_g", "Cancer_g",
                                              "Leo_g", "Virgo_g", "Libra_g", "Scorpio_g",
                                              "Sagitarius_g", "Capricorn_g", "Aquarius_g", "Pisces_g"};

// Pairs the two colour fields of one drawn thing, inside and outside, with the hue that both
// receive. The aspect table uses the same type.
struct BodyHue {
    const char* inside;
    const char* outside;
    Hue hue;
};

// The field names keep their mixed capitals, such as "Perigee" beside "perigee_o", to match the
// field table.
constexpr BodyHue kBodies[] = {
    {"sun", "sun_o", {{255, 210, 0}, {200, 110, 0}}},
    {"moon", "moon_o", {{235, 235, 235}, {90, 90, 110}}},
    {"mercury", "mercury_o", {{255, 200, 120}, {150, 90, 0}}},
    {"venus", "venus_o", {{140, 255, 170}, {0, 130, 60}}},
    {"mars", "mars_o", {{255, 90, 80}, {200, 0, 0}}},
    {"jupiter", "jupiter_o", {{255, 160, 255}, {130, 0, 150}}},
    {"saturn", "saturn_o", {{200, 180, 140}, {100, 80, 40}}},
    {"uranus", "uranus_o", {{110, 240, 240}, {0, 130, 140}}},
    {"neptune", "neptune_o", {{140, 170, 255}, {30, 50, 200}}},
    {"pluto", "pluto_o", {{220, 120, 160}, {130, 0, 60}}},
    {"sedna", "sedna_o", {{180, 180, 220}, {80, 80, 120}}},
    {"quaoar", "quaoar_o", {{180, 220, 180}, {60, 110, 60}}},
    {"earth", "earth_o", {{120, 220, 140}, {0, 110, 40}}},
    {"chiron", "chiron_o", {{230, 170, 110}, {130, 70, 10}}},
    {"mc", "mc_o", {{255, 255, 255}, {0, 0, 0}}},
    {"ascendant", "ascendant_o", {{255, 255, 255}, {0, 0, 0}}},
    {"Perigee", "perigee_o", {{200, 200, 200}, {70, 70, 70}}},
    {"node", "node_o", {{200, 200, 200}, {70, 70, 70}}},
    {"Sun_eclipse", "sun_eclipse_o", {{255, 210, 0}, {200, 110, 0}}},
    {"Moon_Eclipse", "moon_eclipse_o", {{235, 235, 235}, {90, 90, 110}}},
};

// Shared hues for groups of aspects: the opposition and the square take the hard one, the trine
// and the sextile the soft one, the septile and the nonile the minor one. A change here recolours
// the whole group.
constexpr Hue kHard{{255, 100, 100}, {200, 0, 0}};
constexpr Hue kSoft{{120, 210, 255}, {0, 70, 200}};
constexpr Hue kMinor{{200, 200, 200}, {90, 90, 90}};

constexpr BodyHue kAspects[] = {
    {"conjunction", "conjunction_o", {{255, 240, 80}, {170, 120, 0}}},
    {"opposition", "opposition_o", kHard},
    {"Square", "square_o", kHard},
    {"trine", "trine_o", kSoft},
    {"sextile", "sextile_o", kSoft},
    {"Semisextile", "semisextile_o", {{150, 230, 150}, {0, 120, 40}}},
    {"semisquare", "semisquare_o", {{255, 160, 140}, {170, 60, 40}}},
    {"sesquiquadrate", "sesquiquadrate_o", {{255, 160, 140}, {170, 60, 40}}},
    {"quintile", "quintile_o", {{240, 160, 255}, {120, 0, 150}}},
    {"biquintile", "biquintile_o", {{240, 160, 255}, {120, 0, 150}}},
    {"quincunx", "quincunx_o", {{255, 190, 100}, {170, 90, 0}}},
    {"septile", "septile_o", kMinor},
    {"Nonile", "nonile_o", kMinor},
};

// Makes the values of one colour record. Both sets run through the same assignments and differ in
// which half of each hue is picked, so they fill the same fields. A field not named here falls
// back to its default in add_record.
Values colour_set(const char* name, bool screen) {
    auto pick = [screen](const Hue& h) {
        const Rgb c = screen ? h.screen : h.paper;
        // The packed colour has red in the lowest byte. The screen Sun {255, 210, 0} gives 255 +
        // 256 * 210 + 0 = 54015, which a double holds exactly.
        return db::Value(static_cast<double>(rgb(c.r, c.g, c.b)));
    };
    const Hue text{{255, 255, 255}, {0, 0, 0}};
    const Hue lines{{190, 190, 210}, {60, 60, 60}};
    Values v{{"Name", name}, {"display_or_printer", screen ? 1 : 0}};
    for (int s = 0; s < 12; ++s) {
        // Virgo is s = 5, and 5 % 4 = 1 picks the earth background.
        v[std::string(kSigns[s]) + "_b"] = pick(kSignBackgrounds[s % 4]);
        v[kSignGlyphFields[s]] = pick(kSignHues[s]);
        v[std::string(kSigns[s]) + "_i"] = pick(kSignHues[s]);
        v[std::string(kSigns[s]) + "_o"] = pick(kSignHues[s]);
    }
    for (const auto& body : kBodies) {
        v[body.inside] = pick(body.hue);
        v[body.outside] = pick(body.hue);
    }
    for (const auto& aspect : kAspects) {
        v[aspect.inside] = pick(aspect.hue);
        v[aspect.outside] = pick(aspect.hue);
    }
    const Hue star{{255, 250, 190}, {120, 90, 0}};
    v["stars_in_charts"] = pick(star);
    v["stars_in_charts_outside"] = pick(star);
    v["stars_in_zodiac"] = pick({{230, 230, 255}, {40, 40, 90}});
    v["stars_in_conjunction"] = pick({{255, 120, 60}, {210, 60, 0}});
    v["mega_stars"] = pick({{255, 80, 255}, {170, 0, 170}});
    v["asteroids"] = pick({{200, 200, 160}, {100, 90, 40}});
    v["asteroids_outside"] = pick({{200, 200, 160}, {100, 90, 40}});
    v["ecliptic"] = pick({{255, 220, 80}, {170, 120, 0}});
    v["equator"] = pick({{120, 200, 255}, {0, 80, 190}});
    v["horizon"] = pick({{140, 230, 140}, {0, 120, 40}});
    v["meridian"] = pick({{255, 140, 140}, {180, 20, 20}});
    v["text_inside"] = pick(text);
    v["text_outside"] = pick(text);
    v["name_outside"] = pick({{255, 240, 120}, {0, 0, 0}});
    v["Lines_inside"] = pick(lines);
    v["lines_outside"] = pick(lines);
    v["chart_background"] = pick({{0, 0, 64}, {255, 255, 255}});
    v["inside_background"] = pick({{10, 10, 48}, {255, 255, 255}});
    v["embryo_colour"] = pick({{255, 180, 200}, {170, 40, 90}});
    return v;
}

}  // namespace

// Creates the tables first, then seeds them. The fields come from the caller, while the indexes
// and the seed records are fixed here, so a field named in either must exist in the given field
// table.
void build_option_database(const std::vector<OptionField>& fields, const std::string& out_path) {
    // The work is done under a temporary name, so a failure on the way leaves out_path untouched
    // by this function.
    const std::string temporary = temporary_path(out_path);
    {
        auto database = db::Database::create(temporary);
        database->create_table(option_table_def(fields, "option_name"));
        database->create_table(option_table_def(fields, "options"));

        db::TableDef zodiac = option_table_def(fields, "zodiac");
        zodiac.indexes.push_back({"zodiac_name", "Name", true, true});
        database->create_table(zodiac);

        // Name leads the index because the two aspect sets share angles: both hold 60 degrees 0
        // minutes, and only the set name tells these rows apart.
        db::TableDef aspects = option_table_def(fields, "aspects");
        // The set's records lie together, each aspect once, in the order of its angle.
        aspects.indexes.push_back({"aspect_set", "Name;angle_degs;angle_mins", true, true});
        database->create_table(aspects);

        db::TableDef colour = option_table_def(fields, "colour");
        colour.indexes.push_back({"name_index", "Name", true, true});
        database->create_table(colour);

        // One transaction covers all the seed records, so an exception before the commit leaves
        // none of them committed.
        db::Transaction transaction(*database);
        // An empty map gives a record made of defaults alone, here and for the options table on
        // the next line.
        add_record(*database->open_table("option_name"), fields, "option_name", {});
        add_record(*database->open_table("options"), fields, "options", {});

        // The standard sidereal zodiac: Aldebaran at 15 degrees of Taurus, equal signs.
        add_record(*database->open_table("zodiac"), fields, "zodiac",
                   {{"Name", "Sidereal SVP"}, {"star", "Aldebaran"}, {"defined", "Star"},
                    {"constellation", "Equal"}, {"deg", 45}, {"Min", 0}, {"sec", 0}});

        // Both sets go through the one open recordset, one after the other.
        auto aspects_rs = database->open_table("aspects");
        add_aspect_set(*aspects_rs, fields, "Standard", std::begin(kStandardAspects), std::end(kStandardAspects));
        add_aspect_set(*aspects_rs, fields, "All aspects", std::begin(kAllAspects), std::end(kAllAspects));

        auto colour_rs = database->open_table("colour");
        add_record(*colour_rs, fields, "colour", colour_set("Screen", true));
        add_record(*colour_rs, fields, "colour", colour_set("Printer", false));
        transaction.commit();
        // The database is closed, and the recordsets and the transaction go out of scope with this
        // block, before finish_database takes over the file.
        database->close();
    }
    finish_database(temporary, out_path);
}

}  // namespace velmorak::builder
