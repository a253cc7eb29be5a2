/*
 * Turns a fixed-column star catalogue into a tab-separated table, and that table into the finished
 * star database. write_star_table takes the first step, one catalogue line at a time.
 * read_star_table loads the result, read_star_names supplies names from a separate list, and
 * build_star_database numbers the stars, places the links and writes the records. Stars and names
 * meet through the text made by bayer_key, so both sides must spell letters and constellations as
 * the lookup tables here do. The database is filled under a temporary path and handed to
 * finish_database only once it is committed and closed.
 */
#include "builder.h"

#include "core/legacy_numeric.h"
#include "data/star_database_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velmorak::builder {

namespace {

// Both views point at string literals, so entries own nothing and stay valid for the whole run.
struct Constellation {
    std::string_view abbreviation;
    std::string_view name;
};

// The program's spellings of the constellation names.
constexpr Constellation kConstellations[] = {
    {"And", "Andromeda"}, {"Ant", "Antila"}, {"Aps", "Apus"}, {"Aql", "Aquila"},
    {"Aqr", "Aquarius"}, {"Ara", "Ara"}, {"Ari", "Aries"}, {"Aur", "Auriga"},
    {"Boo", "Bootes"}, {"Cae", "Caelum"}, {"Cam", "Camelopardalis"}, {"Cnc", "Cancer"},
    {"CVn", "Canes Venatici"}, {"CMa", "Canis Major"}, {"CMi", "Canis Minor"}, {"Cap", "Capricorn"},
    {"Car", "Carina"}, {"Cas", "Cassiopeia"}, {"Cen", "Centaurus"}, {"Cep", "Cepheus"},
    {"Cet", "Cetus"}, {"Cha", "Chamaeleon"}, {"Cir", "Circinus"}, {"Col", "Columba"},
    {"Com", "Coma Berenices"}, {"CrA", "Corana Australis"}, {"CrB", "Corona Borealis"}, {"Crv", "Corvus"},
    {"Crt", "Crater"}, {"Cru", "Crux"}, {"Cyg", "Cygnus"}, {"Del", "Delphinus"},
    {"Dor", "Dorado"}, {"Dra", "Draco"}, {"Equ", "Equuleus"}, {"Eri", "Eridanus"},
    {"For", "Fornax"}, {"Gem", "Gemini"}, {"Gru", "Grus"}, {"Her", "Hercules"},
    {"Hor", "Horologium"}, {"Hya", "Hydra"}, {"Hyi", "Hydrus"}, {"Ind", "Indus"},
    {"Lac", "Lacerta"}, {"Leo", "Leo"}, {"LMi", "Leo Minor"}, {"Lep", "Lepus"},
    {"Lib", "Libra"}, {"Lup", "Lupus"}, {"Lyn", "Lynx"}, {"Lyr", "Lyra"},
    {"Men", "Mensa"}, {"Mic", "Microscopium"}, {"Mon", "Monoceros"}, {"Mus", "Musca"},
    {"Nor", "Norma"}, {"Oct", "Octans"}, {"Oph", "Ophiuchus"}, {"Ori", "Orion"},
    {"Pav", "Pavo"}, {"Peg", "Pegasus"}, {"Per", "Perseus"}, {"Phe", "Phoenix"},
    {"Pic", "Pictor"}, {"Psc", "Pisces"}, {"PsA", "Piscis Austrinus"}, {"Pup", "Puppis"},
    {"Pyx", "Pyxis"}, {"Ret", "Reticulum"}, {"Sge", "Sagitta"}, {"Sgr", "Sagittarius"},
    {"Sco", "Scorpio"}, {"Scl", "Sculptor"}, {"Sct", "Scutum"}, {"Ser", "Serpens"},
    {"Sex", "Sextans"}, {"Tau", "Taurus"}, {"Tel", "Telescopium"}, {"Tri", "Triangulum"},
    {"TrA", "Triangulum Australe"}, {"Tuc", "Tucana"}, {"UMa", "Ursa Major"}, {"UMi", "Ursa Minor"},
    {"Vel", "Vela"}, {"Vir", "Virgo"}, {"Vol", "Volans"}, {"Vul", "Vulpecula"},
};

// Each row holds the catalogue abbreviation, the Latin letter stored in greek_letter and the word
// stored in greek_text. The abbreviations are also the right-hand column of kListLetters; if the
// two spellings drift apart, names from the list no longer find their stars.
constexpr GreekLetter kGreek[] = {
    {"Alp", "a", "Alpha"},   {"Bet", "b", "Beta"},    {"Gam", "g", "Gamma"},   {"Del", "d", "Delta"},
    {"Eps", "e", "Epsilon"}, {"Zet", "z", "Zeta"},    {"Eta", "h", "Eta"},     {"The", "q", "Theta"},
    {"Iot", "i", "Iota"},    {"Kap", "k", "Kappa"},   {"Lam", "l", "Lambda"},  {"Mu", "m", "Mu"},
    {"Nu", "n", "Nu"},       {"Xi", "x", "Xi"},       {"Omi", "o", "Omicron"}, {"Pi", "p", "Pi"},
    {"Rho", "r", "Rho"},     {"Sig", "s", "Sigma"},   {"Tau", "t", "Tau"},     {"Ups", "u", "Upsilon"},
    {"Phi", "f", "Phi"},     {"Chi", "c", "Chi"},     {"Psi", "y", "Psi"},     {"Ome", "w", "Omega"},
};

// The fixed-star list writes the letters in two or three lower-case letters.
constexpr std::pair<std::string_view, std::string_view> kListLetters[] = {
    {"al", "Alp"}, {"be", "Bet"}, {"ga", "Gam"}, {"de", "Del"}, {"ep", "Eps"}, {"ze", "Zet"},
    {"et", "Eta"}, {"th", "The"}, {"io", "Iot"}, {"ka", "Kap"}, {"la", "Lam"}, {"mu", "Mu"},
    {"nu", "Nu"},  {"xi", "Xi"},  {"omi", "Omi"}, {"pi", "Pi"}, {"rh", "Rho"}, {"si", "Sig"},
    {"ta", "Tau"}, {"up", "Ups"}, {"ph", "Phi"}, {"ch", "Chi"}, {"ps", "Psi"}, {"ome", "Ome"},
};

// Text made only of blanks gives an empty string, which the callers take as "no value".
std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

// Columns count from 1, so 12 to 14 means offset 11, length 3. A line that ends before the first
// column gives an empty string, and one that ends inside the range gives the part that is there,
// so short lines need no check by the caller.
std::string field(std::string_view line, std::size_t first, std::size_t last) {  // 1-based, inclusive
    if (line.size() < first) return {};
    return trim(line.substr(first - 1, last - first + 1));
}

// Accepts the text only if the number runs to its end, so "12a" fails. On failure out keeps its
// old value, which lets callers ignore the result for optional fields and rely on the default.
bool to_int(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0') return false;
    out = static_cast<int>(v);
    return true;
}

// Unlike to_int, this writes out before it knows whether the whole text was a number: "1.5x"
// returns false but leaves 1.5 behind. Only empty text leaves out untouched.
bool to_double(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return *end == '\0';
}

// Empty parts are kept, also at the end: "a\t\tb\t" gives four parts. The star table depends on
// this, since a star without a parallax ends its line with a tab and must still count 19 columns.
std::vector<std::string> split(std::string_view line, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = line.find(separator, start);
        parts.emplace_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

bool is_roman(char c) { return c == 'I' || c == 'V'; }

}  // namespace

// The match is exact, including case. An empty result means an unknown abbreviation, and the
// parsers here use that as their validity test.
std::string constellation_name(std::string_view abbreviation) {
    for (const auto& c : kConstellations) {
        if (c.abbreviation == abbreviation) return std::string(c.name);
    }
    return {};
}

// The result points into the constant table, so it stays valid and must not be freed. It is
// nullptr for an empty or unknown abbreviation.
const GreekLetter* greek_letter(std::string_view abbreviation) {
    for (const auto& g : kGreek) {
        if (g.abbreviation == abbreviation) return &g;
    }
    return nullptr;
}

// Returns false for a line that cannot become a star: unknown constellation, or no readable HR
// number, position or magnitude. The other fields are optional and stay at their defaults when
// blank. After a false result star may be partly filled and should not be used.
bool parse_bsc_line(std::string_view line, BrightStar& star) {
    star = BrightStar{};
    star.constellation = field(line, 12, 14);
    if (star.constellation.empty() || constellation_name(star.constellation).empty()) return false;
    if (!to_int(field(line, 1, 4), star.hr)) return false;
    to_int(field(line, 5, 7), star.flamsteed);
    star.bayer = field(line, 8, 10);
    // Text in these columns that is no known Greek letter is dropped, so a non-empty bayer in a
    // star read from the catalogue can be looked up in kGreek.
    if (!star.bayer.empty() && !greek_letter(star.bayer)) star.bayer.clear();
    to_int(field(line, 11, 11), star.bayer_index);
    int hd = 0;
    if (to_int(field(line, 26, 31), hd)) star.hd = hd;
    if (!to_int(field(line, 76, 77), star.ra_hours) || !to_int(field(line, 78, 79), star.ra_mins) ||
        !to_double(field(line, 80, 83), star.ra_secs)) {
        return false;
    }
    const std::string sign = field(line, 84, 84);
    // The sign is held apart from the degrees, so a declination such as -0 degrees 30 minutes
    // keeps its sign. A blank counts as plus.
    star.dec_sign = sign == "-" ? '-' : '+';
    if (!to_int(field(line, 85, 86), star.dec_degs) || !to_int(field(line, 87, 88), star.dec_mins) ||
        !to_int(field(line, 89, 90), star.dec_secs)) {
        return false;
    }
    if (!to_double(field(line, 103, 107), star.magnitude)) return false;
    star.spectrum = field(line, 128, 147);
    to_double(field(line, 149, 154), star.pm_ra);
    to_double(field(line, 155, 160), star.pm_dec);
    const std::string flag = field(line, 161, 161);
    star.parallax_flag = flag.empty() ? ' ' : flag[0];
    // A blank field leaves has_parallax false, which tells a missing parallax apart from a
    // measured zero.
    star.has_parallax = to_double(field(line, 162, 166), star.parallax);
    return true;
}

// The column order here, in star_table_line and in the indexes of parse_star_table_line must stay
// the same; a new column has to be added in all three, and the count of 19 changed with it.
std::string star_table_header() {
    return "hr\tflamsteed\tbayer\tbayer_index\tconstellation\thd\tra_h\tra_m\tra_s\tdec_sign\tdec_d\tdec_m\t"
           "dec_s\tvmag\tspectrum\tpm_ra\tpm_dec\tparallax_flag\tparallax";
}

// Numbers are rounded to the decimals given in the format, for example two for the magnitude, so
// the table holds no more precision than that. A parallax flag other than 'D' is written as '-',
// because the reader requires exactly one character in that column.
std::string star_table_line(const BrightStar& s) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%d\t%d\t%s\t%d\t%s\t%ld\t%d\t%d\t%.1f\t%c\t%d\t%d\t%d\t%.2f\t%s\t%.3f\t%.3f\t%c\t%s",
                  s.hr, s.flamsteed, s.bayer.c_str(), s.bayer_index, s.constellation.c_str(), s.hd, s.ra_hours,
                  s.ra_mins, s.ra_secs, s.dec_sign, s.dec_degs, s.dec_mins, s.dec_secs, s.magnitude,
                  s.spectrum.c_str(), s.pm_ra, s.pm_dec, s.parallax_flag == 'D' ? 'D' : '-',
                  s.has_parallax ? std::to_string(s.parallax).c_str() : "");
    return buffer;
}

// Inverse of star_table_line. A wrong column count leaves s untouched; a bad number is found after
// s has been reset and partly filled.
bool parse_star_table_line(std::string_view line, BrightStar& s) {
    const auto p = split(line, '\t');
    if (p.size() != 19) return false;
    s = BrightStar{};
    int hd = 0;
    // Columns 2, 4 and 14 are missing from this test because they are text and may be empty, and
    // column 18 because the parallax is optional.
    const bool ok = to_int(p[0], s.hr) && to_int(p[1], s.flamsteed) && to_int(p[3], s.bayer_index) &&
                    to_int(p[5], hd) && to_int(p[6], s.ra_hours) && to_int(p[7], s.ra_mins) &&
                    to_double(p[8], s.ra_secs) && p[9].size() == 1 && to_int(p[10], s.dec_degs) &&
                    to_int(p[11], s.dec_mins) && to_int(p[12], s.dec_secs) && to_double(p[13], s.magnitude) &&
                    to_double(p[15], s.pm_ra) && to_double(p[16], s.pm_dec) && p[17].size() == 1;
    if (!ok) return false;
    s.bayer = p[2];
    s.constellation = p[4];
    s.hd = hd;
    s.dec_sign = p[9][0];
    s.spectrum = p[14];
    // The '-' that fills the column in the table turns back into a blank.
    s.parallax_flag = p[17][0] == 'D' ? 'D' : ' ';
    s.has_parallax = to_double(p[18], s.parallax);
    return true;
}

// Stops with an exception at the first bad line, where write_star_table passes over catalogue
// lines it cannot use.
std::vector<BrightStar> read_star_table(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<BrightStar> stars;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (number == 1 || line.empty() || line[0] == '#') continue;
        BrightStar s;
        if (!parse_star_table_line(line, s)) {
            throw std::runtime_error(path + ", line " + std::to_string(number) + ": not a star line");
        }
        stars.push_back(std::move(s));
    }
    return stars;
}

void write_star_table(const std::string& catalog_path, const std::string& out_path) {
    std::ifstream in(catalog_path);
    if (!in) throw std::runtime_error("cannot read " + catalog_path);
    // The table is collected in memory, so the output file is not opened, and an existing one not
    // emptied, until the whole catalogue has been read.
    std::ostringstream out;
    out << star_table_header() << '\n';
    std::string line;
    while (std::getline(in, line)) {
        BrightStar s;
        if (parse_bsc_line(line, s)) out << star_table_line(s) << '\n';
    }
    // Binary mode keeps the line ends as a bare '\n' on every platform. A failed open also sets
    // the stream's fail state, so the test below covers it.
    std::ofstream file(out_path, std::ios::binary);
    file << out.str();
    if (!file) throw std::runtime_error("cannot write " + out_path);
}

// Cuts a spectrum into type and class from left to right: old prefix, letter with digits, optional
// second type, roman numerals. "K0III" gives "K0" and "III"; "gK0" gives "K0" and, from the
// prefix, "III". Either result may be empty. What follows the class is ignored, as the p in
// "A0Vp".
void split_spectrum(std::string_view spectrum, std::string& spectral_type, std::string& luminosity_class) {
    spectral_type.clear();
    luminosity_class.clear();
    std::string_view s = spectrum;
    // Old prefixes: g giant, d dwarf, sd subdwarf, c supergiant.
    std::string prefix_class;
    if (s.substr(0, 2) == "sd") {
        prefix_class = "VI";
        s.remove_prefix(2);
    } else if (!s.empty() && (s[0] == 'g' || s[0] == 'd' || s[0] == 'c')) {
        prefix_class = s[0] == 'g' ? "III" : s[0] == 'd' ? "V" : "I";
        s.remove_prefix(1);
    }
    std::size_t i = 0;
    // One letter is taken, then digits and points, so "B9.5" stays whole. If the first character
    // is not in this set, i stays 0 and the type is empty.
    if (i < s.size() && std::string_view("OBAFGKMCSNRWD").find(s[i]) != std::string_view::npos) {
        ++i;
        while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
    }
    spectral_type = std::string(s.substr(0, std::min<std::size_t>(i, 5)));
    // The luminosity class follows, possibly after a blank: roman numerals with a, b, ab
    // and ranges ("IV-V", "III/IV").
    std::size_t j = i;
    // A range of types ("M1-2", "B9.5/A0", "K0-K1") before the class.
    if (j + 1 < s.size() && (s[j] == '-' || s[j] == '/')) {
        // r looks ahead and j moves only if a digit is found, so a dash or slash that does not
        // open a second type is not swallowed. In "B9.5/A0V" j goes from 4 to 7, the class is read
        // from "V", and the stored type remains "B9.5".
        std::size_t r = j + 1;
        if (r < s.size() && std::string_view("OBAFGKM").find(s[r]) != std::string_view::npos) ++r;
        if (r < s.size() && std::isdigit(static_cast<unsigned char>(s[r]))) {
            while (r < s.size() && (std::isdigit(static_cast<unsigned char>(s[r])) || s[r] == '.')) ++r;
            j = r;
        }
    }
    while (j < s.size() && s[j] == ' ') ++j;
    std::size_t k = j;
    while (k < s.size() && (is_roman(s[k]) || s[k] == 'a' || s[k] == 'b' || s[k] == '-' || s[k] == '/')) {
        // A class has to begin with a numeral; a, b and the range signs count only after one.
        if ((s[k] == 'a' || s[k] == 'b' || s[k] == '-' || s[k] == '/') && k == j) break;
        ++k;
    }
    std::string cls(s.substr(j, k - j));
    while (!cls.empty() && (cls.back() == '-' || cls.back() == '/')) cls.pop_back();
    // Numerals written in the spectrum win over the prefix: "dK0IV" gives "IV", not the "V" of the
    // d.
    if (cls.empty() || !is_roman(cls[0])) cls = prefix_class;
    luminosity_class = cls.substr(0, 5);
}

// Gives for example "Alp-1-Cen", or "Alp-0-Tau" for a letter without a superscript.
// read_star_names stores under these keys and number_stars searches with them.
std::string bayer_key(std::string_view letter, int index, std::string_view constellation) {
    return std::string(letter) + "-" + std::to_string(index) + "-" + std::string(constellation);
}

// Returns names keyed by bayer_key. Comments, short lines and designations that are not a known
// letter plus a known constellation are skipped without an error; only an unreadable file throws.
std::map<std::string, std::string> read_star_names(const std::string& sefstars_path) {
    std::ifstream in(sefstars_path);
    if (!in) throw std::runtime_error("cannot read " + sefstars_path);
    std::map<std::string, std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto parts = split(line, ',');
        if (parts.size() < 2) continue;
        const std::string name = trim(parts[0]);
        const std::string designation = trim(parts[1]);
        // "alTau", "al-1Cen": letters, an optional "-digit", a constellation of three.
        if (designation.size() < 5 || name.empty()) continue;
        const std::string constellation = designation.substr(designation.size() - 3);
        std::string letters = designation.substr(0, designation.size() - 3);
        int index = 0;
        // For "al-1Cen" letters is "al-1" at this point: the 1 becomes the index and "al" remains.
        // "alTau" has no such ending and keeps index 0.
        if (letters.size() > 2 && letters[letters.size() - 2] == '-' &&
            std::isdigit(static_cast<unsigned char>(letters.back()))) {
            index = letters.back() - '0';
            letters.resize(letters.size() - 2);
        }
        std::string_view letter;
        for (const auto& [list_form, catalogue_form] : kListLetters) {
            // The whole text must match, which keeps "omi" and "ome" apart.
            if (letters == list_form) letter = catalogue_form;
        }
        if (letter.empty() || constellation_name(constellation).empty()) continue;
        // The first name of a star is its usual one; the list repeats stars under other names.
        names.emplace(bayer_key(letter, index, constellation), name.substr(0, 40));
    }
    return names;
}

// Gives each star its group, name and number in three passes: exact names first, then names
// without a superscript, then sorting and counting. The number restarts at 1 in each group, so it
// identifies a star only together with its group.
std::vector<StarRecordSeed> number_stars(const std::vector<BrightStar>& stars,
                                         const std::map<std::string, std::string>& names) {
    std::vector<StarRecordSeed> seeds;
    for (const auto& star : stars) {
        StarRecordSeed seed;
        seed.star = star;
        const std::string name = constellation_name(star.constellation);
        // Compared with the full names from kConstellations, so both must be spelled alike. A name
        // changed in one place alone would drop its stars into group 14.
        static constexpr std::string_view kZodiac[12] = {"Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo",
                                                          "Libra", "Scorpio", "Sagittarius", "Capricorn",
                                                          "Aquarius", "Pisces"};
        // Groups 1 to 12 follow the zodiac in the order above, 13 is Ophiuchus, and 14 takes every
        // other constellation.
        seed.group = 14;
        for (int g = 0; g < 12; ++g) {
            if (name == kZodiac[g]) seed.group = g + 1;
        }
        if (name == "Ophiuchus") seed.group = 13;
        if (!star.bayer.empty()) {
            auto it = names.find(bayer_key(star.bayer, star.bayer_index, star.constellation));
            if (it != names.end()) seed.name = it->second;
        }
        seeds.push_back(std::move(seed));
    }
    // A name listed without a superscript goes to the brightest star of that letter.
    std::map<std::string, std::size_t> brightest;
    // brightest holds positions in seeds, so this pass and the next must finish before the sort
    // below moves the elements.
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const auto& s = seeds[i].star;
        // Stars with index 0 were already looked up under this same key in the first pass.
        if (s.bayer.empty() || s.bayer_index == 0) continue;
        const std::string key = bayer_key(s.bayer, 0, s.constellation);
        auto [it, inserted] = brightest.emplace(key, i);
        // A smaller magnitude is a brighter star. With two stars of one letter at 1.3 and 0.1, the
        // second gets the name; on a tie the earlier one keeps it.
        if (!inserted && s.magnitude < seeds[it->second].star.magnitude) it->second = i;
    }
    for (const auto& [key, i] : brightest) {
        auto it = names.find(key);
        // A name found for the exact superscript is not replaced.
        if (it != names.end() && seeds[i].name.empty()) seeds[i].name = it->second;
    }

    // Puts each group in one unbroken run, brightest first, which the counting below needs. The HR
    // number settles equal magnitudes, so the numbers given do not hang on the order of the input
    // when HR numbers are distinct.
    std::stable_sort(seeds.begin(), seeds.end(), [](const StarRecordSeed& a, const StarRecordSeed& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.star.magnitude != b.star.magnitude) return a.star.magnitude < b.star.magnitude;
        return a.star.hr < b.star.hr;
    });
    std::vector<StarRecordSeed> kept;
    int group = 0, number = 0;
    for (auto& seed : seeds) {
        if (seed.group != group) {
            group = seed.group;
            number = 0;
        }
        // number stays at 800 until the group changes, so the rest of the run is skipped and the
        // next group starts afresh.
        if (number == 800) continue;  // the group is full: fainter stars stay out
        seed.number = ++number;
        kept.push_back(std::move(seed));
    }
    return kept;
}

// Every 2.5 magnitudes is a factor of ten: a star 5 magnitudes brighter than the Sun gives 10^2 =
// 100.
double solar_luminosity(double absolute_magnitude) {
    // Single precision, as the field holds it.
    return static_cast<float>(std::pow(10.0, (kSunAbsoluteMagnitude - absolute_magnitude) / 2.5));
}

// Writes the stars and the twelve fixed points to a new database at out_path. The returned list is
// what place_constellation_links gave back; entries in it do not stop the build.
std::vector<std::string> build_star_database(const std::vector<BrightStar>& stars,
                                             const std::map<std::string, std::string>& names,
                                             const std::string& out_path,
                                             const std::vector<ConstellationLink>& links) {
    const db::TableDef table = stars_table_def();
    const db::TableDef fixed = fixed_points_table_def();

    auto seeds = number_stars(stars, names);
    // Must come after number_stars, since sorting and the limit of 800 decide which stars exist
    // and under what number.
    const std::vector<std::string> refused = place_constellation_links(seeds, links);
    const std::string temporary = temporary_path(out_path);
    {
        // The inner block ends the life of the record sets, the transaction and the database
        // before finish_database takes over the file. An exception in here leaves without reaching
        // that call.
        auto database = db::Database::create(temporary);
        database->create_table(table);
        database->create_table(fixed);
        db::Transaction transaction(*database);
        auto rs = database->open_table("stars");
        for (const auto& seed : seeds) {
            const BrightStar& s = seed.star;
            rs->add_new();
            rs->set("number", seed.number);
            rs->set("constellation", constellation_name(s.constellation));
            // A star without a Greek letter gets nullptr here, and both letter fields are left
            // unset.
            if (const GreekLetter* g = greek_letter(s.bayer)) {
                rs->set("greek_letter", std::string(g->symbol));
                rs->set("greek_text", std::string(g->text));
            }
            // Index 0 means that the letter has no superscript, so nothing is written.
            if (s.bayer_index > 0) rs->set("same_letter", std::to_string(s.bayer_index));
            rs->set("star_number", s.flamsteed);
            rs->set("star_name", seed.name.empty() ? std::string(" ") : seed.name);
            rs->set("glyph", " ");
            rs->set("hd_number", static_cast<double>(s.hd));
            rs->set("magnitude", s.magnitude);
            // Distance and absolute magnitude only from a measured (trigonometric) parallax.
            // The luminosity follows from the absolute magnitude, in solar units; 0 where that
            // is not given.
            if (s.has_parallax && s.parallax > 0.0 && s.parallax_flag != 'D') {
                // With the parallax p in arc seconds this is m + 5 + 5 log10(p), and the distance
                // is 3.26156 / p light years. At p = 0.1 the logarithm is -1, so absolute and
                // apparent magnitude agree and the distance is 32.6. The test for p > 0 above
                // guards both the logarithm and the division.
                const double absolute = s.magnitude + 5.0 + 5.0 * std::log10(s.parallax);
                rs->set("distance", 3.26156 / s.parallax);
                rs->set("absolute_magnitude", absolute);
                rs->set("luminosity", solar_luminosity(absolute));
            } else {
                // The distance is left unset in this branch.
                rs->set("absolute_magnitude", 10.0);  // "not given"
                rs->set("luminosity", 0.0);
            }
            std::string spectral_type, luminosity_class;
            split_spectrum(s.spectrum, spectral_type, luminosity_class);
            rs->set("spectral_type", spectral_type.empty() ? std::string(" ") : spectral_type);
            rs->set("luminosity_class", luminosity_class.empty() ? std::string(" ") : luminosity_class);
            rs->set("ra_hours", s.ra_hours);
            rs->set("ra_mins", s.ra_mins);
            rs->set("ra_secs", s.ra_secs);
            rs->set("dec_sign", std::string(1, s.dec_sign));
            rs->set("dec_degs", s.dec_degs);
            rs->set("dec_mins", s.dec_mins);
            rs->set("dec_secs", static_cast<double>(s.dec_secs));
            // The program adds pm_ra to the right ascension itself; the catalogue gives it
            // along the great circle.
            const double dec = (s.dec_degs + s.dec_mins / 60.0 + s.dec_secs / 3600.0) * kDegToRad;
            // The cosine is the same for plus and minus, so dec can leave out the sign. At 60
            // degrees the cosine is 0.5 and the motion in right ascension is twice the catalogue
            // value.
            rs->set("pm_ra", s.pm_ra / std::cos(dec));
            rs->set("pm_dec", s.pm_dec);
            // Only groups 1 to 12 qualify, so Ophiuchus does not; a magnitude of exactly 4.5 still
            // does.
            rs->set("in_zodiac", seed.group <= 12 && s.magnitude <= 4.5 ? 1 : 0);
            rs->set("line_to", seed.line_to);
            rs->set("line_to_2", seed.line_to_2);
            rs->set("line_to_hd", static_cast<double>(seed.line_to_hd));
            // New records start with all of these group flags off.
            for (std::string_view flag : kStarGroupFlags) rs->set(flag, 0);
            rs->update();
        }
        auto fixed_rs = database->open_table("fixed");
        // Twelve inactive entries at 0 degrees 0 minutes, numbered from 1.
        for (int k = 1; k <= 12; ++k) {
            fixed_rs->add_new();
            fixed_rs->set("Name", "Fixed point " + std::to_string(k));
            fixed_rs->set("degs", 0);
            fixed_rs->set("mins", 0);
            fixed_rs->set("world_view", "Geocentric");
            fixed_rs->set("zodiac", "Tropical");
            fixed_rs->set("active", 0);
            // Runs from 'i' for the first point to 't' for the twelfth, and so needs a character
            // set with these letters in sequence.
            fixed_rs->set("sigil", std::string(1, static_cast<char>('i' + k - 1)));
            fixed_rs->update();
        }
        // The order matters: commit, close, then leave the block, so that finish_database gets a
        // complete file that is no longer open here.
        transaction.commit();
        database->close();
    }
    finish_database(temporary, out_path);
    return refused;
}

}  // namespace velmorak::builder
