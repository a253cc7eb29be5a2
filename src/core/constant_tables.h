#pragma once
// The program's fixed tables: glyph codes of the chart symbol font, the glyphs the
// position lists of each world view begin with, day and month names, month lengths,
// the nakshatras, the Delta T table, the mean-obliquity coefficients, the outline of
// the rectangular prenatal charts and the built-in reference event of chart slot 21.
//
// Glyphs are character codes of the chart symbol font (161 Sun, 209 Aries, 192
// conjunction, ...); glyph_text() makes the one-character text the drawings and
// listings pass around. Arrays keep the index ranges the program reads them with:
// where a range starts at 1, entry 0 is an unused empty slot.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmorak {

using GlyphCode = std::uint8_t;

// The one-character text holding a glyph code (0 gives the empty text).
inline std::string glyph_text(GlyphCode code) {
    return code == 0 ? std::string() : std::string(1, static_cast<char>(code));
}

// ---- start values of shared flags and scalars -----------------------------------
inline constexpr std::string_view crlf = "\r\n";
inline constexpr std::int16_t start_active_slot = 1;
inline constexpr std::string_view start_biography_period = "B";
inline constexpr double start_up_constant_200 = 200.0;
inline constexpr double epoch_constant_a = 0.223;
inline constexpr double epoch_constant_b = 5e-5;

// ---- glyph codes -------------------------------------------------------------------
// Sun, Moon, Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto, Earth.
inline constexpr std::array<GlyphCode, 11> glyph_bodies = {161, 162, 163, 164, 165, 166,
                                                           167, 168, 169, 170, 171};
// Aries .. Pisces.
inline constexpr std::array<GlyphCode, 12> glyph_signs = {209, 210, 211, 212, 213, 214,
                                                          215, 216, 217, 218, 219, 220};
// One per aspect angle in increasing order: 0, 30, 40, 45, 51°26', 60, 72, 80, 90,
// 102°51', 120, 135, 144, 150, 154°17', 160, 180.
inline constexpr std::array<GlyphCode, 17> glyph_aspects = {192, 193, 206, 194, 203, 195,
                                                            196, 207, 197, 204, 198, 199,
                                                            200, 201, 205, 208, 202};
inline constexpr std::array<GlyphCode, 2> glyph_moon_nodes = {176, 177};
inline constexpr std::array<GlyphCode, 2> glyph_moon_apsides = {180, 181};
inline constexpr GlyphCode glyph_chiron = 172;
inline constexpr GlyphCode glyph_quaoar = 223;
inline constexpr GlyphCode glyph_sedna = 224;
// Each asteroid by its name: the glyph the calculation lists it under and the charts
// draw for it. A body chosen by its name takes its glyph from here, never by its place
// in glyph_asteroids, so a box, list or column named Vesta is Vesta everywhere.
inline constexpr GlyphCode glyph_ceres = 226;
inline constexpr GlyphCode glyph_pallas = 227;
inline constexpr GlyphCode glyph_vesta = 228;
inline constexpr GlyphCode glyph_juno = 229;
// The four in the order of their glyphs: Ceres, Pallas, Vesta, Juno.
inline constexpr std::array<GlyphCode, 4> glyph_asteroids = {glyph_ceres, glyph_pallas, glyph_vesta, glyph_juno};
inline constexpr GlyphCode glyph_part_of_fortune = 225;
inline constexpr GlyphCode glyph_extra_point = 173;
inline constexpr GlyphCode glyph_ascendant = 238;
inline constexpr GlyphCode glyph_descendant = 239;
inline constexpr GlyphCode glyph_midheaven = 240;
inline constexpr GlyphCode glyph_imum_coeli = 241;
inline constexpr std::array<GlyphCode, 4> glyph_points_a = {246, 247, 244, 245};
inline constexpr std::array<GlyphCode, 3> glyph_points_b = {117, 118, 123};
inline constexpr std::array<GlyphCode, 5> glyph_points_c = {119, 120, 124, 121, 122};
// Solar and lunar eclipse marks.
inline constexpr std::array<GlyphCode, 2> glyph_points_d = {190, 191};
inline constexpr std::array<GlyphCode, 6> glyph_points_e = {230, 231, 232, 233, 242, 243};
inline constexpr std::array<GlyphCode, 4> glyph_points_f = {236, 237, 234, 235};
inline constexpr std::array<GlyphCode, 6> glyph_marks = {253, 254, 252, 255, 250, 251};
inline constexpr GlyphCode degree_mark = 248;
inline constexpr GlyphCode minute_mark = 249;

// Entries 0..11 Aries..Pisces, entry 12 Aries again.
inline constexpr std::array<GlyphCode, 13> sign_glyphs = {209, 210, 211, 212, 213, 214, 215,
                                                          216, 217, 218, 219, 220, 209};
// Entry k is code 192 + k; by aspect angle: 0, 30, 45, 60, 72, 90, 120, 135, 144, 150,
// 180, 51°26', 102°51', 154°17', 40, 80, 160.
inline constexpr std::array<GlyphCode, 17> aspect_glyphs = {192, 193, 194, 195, 196, 197,
                                                            198, 199, 200, 201, 202, 203,
                                                            204, 205, 206, 207, 208};

// The glyphs the position lists of each world view begin with (index from 1; the
// chart calculation appends further entries to its own copies).
inline constexpr std::array<GlyphCode, 11> geo_glyphs_start = {0, 161, 162, 163, 164, 165,
                                                               166, 167, 168, 169, 170};
inline constexpr std::array<GlyphCode, 10> helio_glyphs_start = {0, 171, 163, 164, 165,
                                                                 166, 167, 168, 169, 170};
inline constexpr std::array<GlyphCode, 11> lemni_glyphs_start = {0, 161, 171, 163, 164, 165,
                                                                 166, 167, 168, 169, 170};
inline constexpr std::array<GlyphCode, 15> lemniscate_glyphs_start = {
    0, 161, 171, 161, 161, 171, 171, 163, 164, 165, 166, 167, 168, 169, 170};
inline constexpr std::array<GlyphCode, 11> monthly_glyphs = {0, 162, 163, 164, 171, 165,
                                                             166, 167, 168, 169, 170};
// Full sizes of the position-list glyph arrays (highest index).
inline constexpr int geo_glyphs_size = 39;
inline constexpr int helio_glyphs_size = 35;
inline constexpr int lemni_glyphs_size = 36;
inline constexpr int lemniscate_glyphs_size = 38;

// ---- calendar ------------------------------------------------------------------------
// Weekday numbers run 1 = Monday .. 7 = Sunday; entry 0 also reads Sunday.
inline constexpr std::array<std::string_view, 8> day_names = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
inline constexpr std::array<std::string_view, 8> day_abbreviations = {"SU", "MO", "TU", "WE",
                                                                      "TH", "FR", "SA", "SU"};
inline constexpr std::array<std::string_view, 13> month_names = {
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};
inline constexpr std::array<std::string_view, 13> month_abbreviations = {
    "", "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// February of a common year; leap years are the readers' business.
inline constexpr std::array<std::int16_t, 13> month_lengths = {0,  31, 28, 31, 30, 31, 30,
                                                               31, 31, 30, 31, 30, 31};
// Days of a common year before the month's first day, less one.
inline constexpr std::array<std::int16_t, 13> days_before_month = {0,   -1,  30,  58,  89,
                                                                   119, 150, 180, 211, 242,
                                                                   272, 303, 333};

// Entries 1..28, beginning with Krittika and including Abhijit.
inline constexpr std::array<std::string_view, 29> nakshatras = {
    "",           "Krittika",    "Rohini",         "Mrigasiras",      "Ardra",
    "Punarvasu",  "Pushya",      "Aslesha",        "Magha",           "Purvaphalguni",
    "Uttaraphalguni", "Hasta",   "Chitra",         "Svati",           "Visakha",
    "Anuradha",   "Jyestha",     "Mula",           "Purvashadha",     "Uttarashadha",
    "Abhijit",    "Sravana",     "Dhanistha",      "Satabhisaj",      "Purvabhadrapada",
    "Uttarabhadrapada", "Revati", "Asvini",        "Bharani"};

// ---- Delta T -------------------------------------------------------------------------
// Entry k: Delta T (TT - UT) at the start of the year 1620 + 2k, in tenths of a second.
inline constexpr std::array<std::int16_t, 187> delta_t_table = {
    1240, 1150, 1060, 980, 910, 850, 790, 740, 700, 650,   // 1620
    620,  580,  550,  530, 500, 480, 460, 440, 420, 400,   // 1640
    370,  350,  330,  310, 280, 260, 240, 220, 200, 180,   // 1660
    160,  140,  130,  120, 110, 100, 90,  90,  90,  90,    // 1680
    90,   90,   90,   90,  100, 100, 100, 100, 100, 110,   // 1700
    110,  110,  110,  110, 110, 110, 110, 120, 120, 120,   // 1720
    120,  120,  130,  130, 130, 130, 140, 140, 140, 150,   // 1740
    150,  150,  150,  160, 160, 160, 160, 160, 170, 170,   // 1760
    170,  170,  170,  170, 170, 170, 160, 160, 150, 140,   // 1780
    137,  131,  127,  125, 125, 125, 125, 125, 125, 123,   // 1800
    120,  114,  106,  96,  86,  75,  66,  60,  57,  56,    // 1820
    57,   59,   62,   65,  68,  71,  73,  75,  77,  78,    // 1840
    79,   75,   64,   54,  29,  16,  -10, -27, -36, -47,   // 1860
    -54,  -52,  -55,  -56, -58, -59, -62, -64, -61, -47,   // 1880
    -27,  0,    26,   54,  77,  105, 134, 160, 182, 202,   // 1900
    212,  224,  235,  239, 243, 240, 239, 239, 237, 240,   // 1920
    243,  253,  262,  273, 282, 291, 300, 307, 314, 322,   // 1940
    331,  340,  350,  365, 383, 402, 422, 445, 465, 485,   // 1960
    505,  522,  538,  549, 558, 569, 580};                  // 1980

// ---- mean obliquity ------------------------------------------------------------------
// Laskar's polynomial in arcseconds; entry k multiplies U^k, U = time from J2000.0 in
// units of 10,000 Julian years. Held in single precision as the program evaluates it.
inline constexpr std::array<float, 11> obliquity_coefficients = {
    84381.448f, -4680.93f, -1.55f, 1999.25f, -51.38f, -249.67f, -39.05f, 7.12f, 27.87f, 5.79f,
    2.45f};

// ---- outline of the rectangular prenatal charts --------------------------------------
// 158 points about the figure's centre, closed (the last point equals the first).
inline constexpr int outline_point_count = 158;
extern const std::array<std::int16_t, outline_point_count> outline_x;
extern const std::array<std::int16_t, outline_point_count> outline_y;

// ---- reference event of chart slot 21 ------------------------------------------------
// Columns 1..54 of the event record (column 0 is not written): 3 April 33 (Julian),
// 15:00 local mean time at 31°46' N, 35°14' E.
inline constexpr int reference_event_slot = 21;
inline constexpr int reference_event_columns = 54;
extern const std::array<std::string_view, reference_event_columns + 1> reference_event;

}  // namespace velmorak
