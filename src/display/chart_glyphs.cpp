/*
 * Turns one-byte glyph codes into Unicode text and Latin letters into Greek ones. A single
 * constant table, sorted by code, serves both the whole-table view and the binary search; the text
 * conversion runs that search for every byte and picks a character, a label or the code itself.
 * The Greek mapping stands apart and uses two arrays indexed by letter. Nothing here changes after
 * start-up, so the calls can come in any order.
 */
#include "display/chart_glyphs.h"

#include "core/constant_tables.h"
#include "platform/db/text_order.h"

#include <algorithm>
#include <array>

namespace velmorak {
namespace {

using D = GlyphDrawing;

// Entries must stay in strictly ascending code order, because chart_glyph searches by halves; the
// four named constants therefore have to ascend between 225 and 230. A non-zero character goes
// with D::None. Where it is 0, either a label stands in or the glyph has only a drawing, as with
// 173, 180, 223 and 224. Characters repeat (176 and 244 are both U+260A), so a character can't be
// traced back to one code.
constexpr ChartGlyph kGlyphs[] = {
    // The eight glyphs a chart star can carry ("a" .. "h").
    {'a', U'\u2605', D::None, "", "chart star a"},
    {'b', U'\u2606', D::None, "", "chart star b"},
    {'c', U'\u2736', D::None, "", "chart star c"},
    {'d', U'\u2721', D::None, "", "chart star d"},
    {'e', U'\u2734', D::None, "", "chart star e"},
    {'f', U'\u2733', D::None, "", "chart star f"},
    {'g', U'\u273A', D::None, "", "chart star g"},
    {'h', U'\u272A', D::None, "", "chart star h"},
    // The sigils of the twelve fixed points ("i" .. "t").
    {'i', U'\u25B2', D::None, "", "fixed point i"},
    {'j', U'\u25BC', D::None, "", "fixed point j"},
    {'k', U'\u25CF', D::None, "", "fixed point k"},
    {'l', U'\u25C8', D::None, "", "fixed point l"},
    {'m', U'\u25A3', D::None, "", "fixed point m"},
    {'n', U'\u2B1F', D::None, "", "fixed point n"},
    {'o', U'\u2B22', D::None, "", "fixed point o"},
    {'p', U'\u271A', D::None, "", "fixed point p"},
    {'q', U'\u2720', D::None, "", "fixed point q"},
    {'r', U'\u229E', D::None, "", "fixed point r"},
    {'s', U'\u22A0', D::None, "", "fixed point s"},
    {'t', U'\u2316', D::None, "", "fixed point t"},
    {117, 0, D::Label, "A\u260A", "Ascendant less node"},
    {118, 0, D::Label, "M\u260A", "Midheaven less node"},
    {119, U'\u25D0', D::None, "", "solar eclipse point"},
    {120, U'\u25D1', D::None, "", "lunar eclipse point"},
    {121, 0, D::Label, "\u2648d", "draconic 0 Aries"},
    {122, 0, D::Label, "\u264Ed", "draconic 0 Libra"},
    {123, U'\u2726', D::None, "", "point"},
    {124, U'\u2727', D::None, "", "point"},
    {161, U'\u2609', D::None, "", "Sun"},
    {162, U'\u263D', D::None, "", "Moon"},
    {163, U'\u263F', D::None, "", "Mercury"},
    {164, U'\u2640', D::None, "", "Venus"},
    {165, U'\u2642', D::None, "", "Mars"},
    {166, U'\u2643', D::None, "", "Jupiter"},
    {167, U'\u2644', D::None, "", "Saturn"},
    {168, U'\u2645', D::None, "", "Uranus"},
    {169, U'\u2646', D::None, "", "Neptune"},
    {170, U'\u2647', D::None, "", "Pluto"},
    {171, U'\u2641', D::None, "", "Earth"},
    {172, U'\u26B7', D::None, "", "Chiron"},
    {173, 0, D::ExtraPoint, "", "extra point"},
    {176, U'\u260A', D::None, "", "Moon's node"},
    {177, U'\u260B', D::None, "", "Moon's desc. node"},
    {180, 0, D::LunarPerigee, "", "lunar perigee"},
    {181, U'\u26B8', D::None, "", "lunar apogee"},
    {190, U'\U0001F311', D::None, "", "solar eclipse mark"},
    {191, U'\U0001F315', D::None, "", "lunar eclipse mark"},
    {192, U'\u260C', D::None, "", "conjunction"},
    {193, U'\u26BA', D::None, "", "semisextile"},
    {194, U'\u2220', D::None, "", "semisquare"},
    {195, U'\u26B9', D::None, "", "sextile"},
    {196, 0, D::Label, "Q", "quintile"},
    {197, U'\u25A1', D::None, "", "square"},
    {198, U'\u25B3', D::None, "", "trine"},
    {199, U'\u26BC', D::None, "", "sesquiquadrate"},
    {200, 0, D::Label, "bQ", "biquintile"},
    {201, U'\u26BB', D::None, "", "quincunx"},
    {202, U'\u260D', D::None, "", "opposition"},
    {203, 0, D::Label, "S", "septile"},
    {204, 0, D::Label, "bS", "biseptile"},
    {205, 0, D::Label, "tS", "triseptile"},
    {206, 0, D::Label, "N", "nonile"},
    {207, 0, D::Label, "bN", "binonile"},
    {208, 0, D::Label, "qN", "quadrinonile"},
    {209, U'\u2648', D::None, "", "Aries"},
    {210, U'\u2649', D::None, "", "Taurus"},
    {211, U'\u264A', D::None, "", "Gemini"},
    {212, U'\u264B', D::None, "", "Cancer"},
    {213, U'\u264C', D::None, "", "Leo"},
    {214, U'\u264D', D::None, "", "Virgo"},
    {215, U'\u264E', D::None, "", "Libra"},
    {216, U'\u264F', D::None, "", "Scorpio"},
    {217, U'\u2650', D::None, "", "Sagittarius"},
    {218, U'\u2651', D::None, "", "Capricorn"},
    {219, U'\u2652', D::None, "", "Aquarius"},
    {220, U'\u2653', D::None, "", "Pisces"},
    {223, 0, D::Quaoar, "", "Quaoar"},
    {224, 0, D::Sedna, "", "Sedna"},
    {225, U'\u2297', D::None, "", "part of fortune"},
    {glyph_ceres, U'\u26B3', D::None, "", "Ceres"},
    {glyph_pallas, U'\u26B4', D::None, "", "Pallas"},
    {glyph_vesta, U'\u26B6', D::None, "", "Vesta"},
    {glyph_juno, U'\u26B5', D::None, "", "Juno"},
    {230, U'\u25C6', D::None, "", "point"},
    {231, U'\u25C7', D::None, "", "point"},
    {232, U'\u25A0', D::None, "", "point"},
    {233, U'\u25AA', D::None, "", "point"},
    {234, U'\u2022', D::None, "", "separator"},
    {235, U'\u25E6', D::None, "", "mark"},
    {236, U'\u2190', D::None, "", "separating"},
    {237, U'\u2192', D::None, "", "applying"},
    {238, 0, D::Label, "AC", "Ascendant"},
    {239, 0, D::Label, "DC", "Descendant"},
    {240, 0, D::Label, "MC", "Midheaven"},
    {241, 0, D::Label, "IC", "Imum Coeli"},
    {242, U'\u25CE', D::None, "", "point"},
    {243, U'\u25C9', D::None, "", "point"},
    {244, U'\u260A', D::None, "", "ascending node"},
    {245, U'\u260B', D::None, "", "descending node"},
    {246, 0, D::Label, "Ph", "perihelion"},
    {247, 0, D::Label, "Ah", "aphelion"},
    {248, U'\u00B0', D::None, "", "degree"},
    {249, U'\u2032', D::None, "", "minute"},
    {250, U'\u25BF', D::None, "", "mark"},
    {251, U'\u25B8', D::None, "", "ingress"},
    {252, U'\u2192', D::None, "", "to"},
    {253, U'\u2610', D::None, "", "box"},
    {254, U'\u2611', D::None, "", "ticked box"},
    {255, U'\u2190', D::None, "", "from"},
};

}  // namespace

// A view of the static table, not a copy; it stays valid for the whole run and lists the entries
// by ascending code.
std::span<const ChartGlyph> chart_glyphs() { return kGlyphs; }

// The result points into the static table, so callers keep it as long as they like and never free
// it. nullptr means the code has no entry.
const ChartGlyph* chart_glyph(unsigned char code) {
    const auto found = std::lower_bound(std::begin(kGlyphs), std::end(kGlyphs), code,
                                        [](const ChartGlyph& g, unsigned char c) { return g.code < c; });
    // lower_bound stops at the first code not below the one sought, which need not be equal: 174
    // lands on the entry for 176 and must be rejected here.
    if (found == std::end(kGlyphs) || found->code != code) return nullptr;
    return &*found;
}

// Bytes 161 and 196 become the Sun character followed by "Q". The letters a to t are glyph codes
// as well, so ordinary lower-case text does not pass through unchanged, while capitals and digits
// do.
std::string chart_glyph_text(std::string_view codes) {
    std::string text;
    for (const char c : codes) {
        // Where char is signed, byte 161 would read as -95; the cast restores the code before it
        // is looked up or appended as a character.
        const auto code = static_cast<unsigned char>(c);
        const ChartGlyph* glyph = chart_glyph(code);
        if (glyph == nullptr) {
            db::append_utf8(text, code);
        } else if (glyph->unicode != 0) {
            db::append_utf8(text, glyph->unicode);
        } else if (!glyph->label.empty()) {
            // Labels are already UTF-8 and may hold several characters, so they are appended
            // whole.
            text += glyph->label;
        } else {
            // A glyph that exists only as a drawing has no text form; its code number goes in as a
            // character, just as for a code without an entry.
            db::append_utf8(text, code);
        }
    }
    return text;
}

// Maps by keyboard letter, not by place in the Greek alphabet: 'c' has index 2 and gives chi,
// while gamma sits under 'g' at index 6.
char32_t greek_letter(char latin) {
    static constexpr std::array<char32_t, 26> lower = {
        U'α', U'β', U'χ', U'δ', U'ε', U'φ', U'γ', U'η', U'ι', U'ϕ', U'κ', U'λ', U'μ',
        U'ν', U'ο', U'π', U'θ', U'ρ', U'σ', U'τ', U'υ', U'ϖ', U'ω', U'ξ', U'ψ', U'ζ'};
    if (latin >= 'a' && latin <= 'z') return lower[latin - 'a'];
    if (latin >= 'A' && latin <= 'Z') {
        // Two capitals give forms that are not capital letters: 'J' the theta symbol and 'V' the
        // final sigma.
        static constexpr std::array<char32_t, 26> upper = {
            U'Α', U'Β', U'Χ', U'Δ', U'Ε', U'Φ', U'Γ', U'Η', U'Ι', U'ϑ', U'Κ', U'Λ', U'Μ',
            U'Ν', U'Ο', U'Π', U'Θ', U'Ρ', U'Σ', U'Τ', U'Υ', U'ς', U'Ω', U'Ξ', U'Ψ', U'Ζ'};
        return upper[latin - 'A'];
    }
    // Digits, spaces and other characters keep their value. Going through unsigned char stops a
    // negative char from widening to a huge code point: byte 233 stays 233.
    return static_cast<unsigned char>(latin);
}

}  // namespace velmorak
