/*
 * Works out two kinds of orb. For a fixed star, the one-character set text picks a rule that turns
 * visual magnitude, absolute magnitude or both into degrees, and the paired sets reuse the single
 * ones and keep the smaller result. For aspects, the orb rule is checked first, then the aspect
 * number indexes one of the loaded tables, chosen by the bodies involved. Nothing is kept between
 * calls; options and tables are only read.
 */
#include "core/orbs.h"

#include <string>

#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "platform/runtime_error.h"

namespace velmorak {

namespace {

double orb(double degrees, double minutes) { return degrees + minutes / 60.0; }

// A straight line through a1 at visual magnitude 1 and a6 at magnitude 6, not
// limited beyond them; an orb that comes out below 0 selects no star.
double progressive_orb(double a1, double a6, float v) {
    const float v_minus_1 = to_single(static_cast<double>(v) - 1.0);
    // With a1 = 2 and a6 = 1, magnitude 3.5 gives 2 - 1 * 2.5 / 5 = 1.5, and magnitude 0 gives
    // 2.2, more than a1. With a6 = 0, magnitude 7 would give -0.4 and so returns 0.
    const double orb = a1 - (a1 - a6) * v_minus_1 / 5.0;
    return orb < 0.0 ? 0.0 : orb;
}

// The same by absolute magnitude: a1 at -8 and a6 at 4, the two magnitudes the set's
// two orbs are entered for.
double progressive_absolute_orb(double a1, double a6, float m) {
    const float m_plus_8 = to_single(static_cast<double>(m) + 8.0);
    // The 12 is the span from -8 to 4: with a1 = 3 and a6 = 1, magnitude -2 lies halfway and gives
    // 3 - 2 * 6 / 12 = 2.
    const double orb = a1 - (a1 - a6) * m_plus_8 / 12.0;
    return orb < 0.0 ? 0.0 : orb;
}

struct Orb {
    bool excluded;
    double degrees;
};

Orb set_1(const StarOrbOptions& o, float v) {
    // Larger magnitudes are fainter, so this drops stars fainter than the limit; a star exactly at
    // the limit stays in. The other limits work the same way.
    if (v > o.orb_1_magnitude) return {true, 0.0};
    return {false, orb(o.orb_1_degs, o.orb_1_mins)};
}

Orb set_2(const StarOrbOptions& o, float m) {
    if (m > o.orb_2_magnitude) return {true, 0.0};
    return {false, orb(o.orb_2_degs, o.orb_2_mins)};
}

Orb set_4(const StarOrbOptions& o, float v) {
    if (v > o.orb_3_magnitude) return {true, 0.0};
    return {false, progressive_orb(orb(o.orb_3_mag1_degs, o.orb_3_mag1_mins),
                                   orb(o.orb_3_mag6_degs, o.orb_3_mag6_mins), v)};
}

Orb set_5(const StarOrbOptions& o, float m) {
    if (m > o.orb_4_magnitude) return {true, 0.0};
    return {false, progressive_absolute_orb(orb(o.orb_4_mag1_degs, o.orb_4_mag1_mins),
                                            orb(o.orb_4_mag6_degs, o.orb_4_mag6_mins), m)};
}

double set_7(const StarOrbOptions& o, float v) {
    // Class k covers magnitudes from k up to but not including k + 1, so 5.9 is class 5. The ends
    // are open: everything brighter than 2 is class 1, everything from 6 on is class 6. The tests
    // must run from faint to bright, since the first that holds decides.
    int k = 1;
    if (v >= 6) k = 6;
    else if (v >= 5) k = 5;
    else if (v >= 4) k = 4;
    else if (v >= 3) k = 3;
    else if (v >= 2) k = 2;
    return orb(o.orb_5_mag_degs[k], o.orb_5_mag_mins[k]);
}

double set_8(const StarOrbOptions& o, float m) {
    // The classes are of unequal width, and the boundaries differ in which side they belong to: 3
    // and 1 fall in the fainter class, but -2, -4 and -6 in the brighter one. So m = 1 is class 5,
    // m = -2 is class 3 and m = -6 is class 1.
    int k = 1;
    if (m >= 3) k = 6;
    else if (m >= 1) k = 5;
    else if (m > -2) k = 4;
    else if (m > -4) k = 3;
    else if (m > -6) k = 2;
    return orb(o.orb_6_mag_degs[k], o.orb_6_mag_mins[k]);
}

// The smaller of two orbs; on a tie, the second.
double smaller(double first, double second) { return first < second ? first : second; }

// Either exclusion alone gives 0, so a star must pass both limits. The second set is passed as a
// function and evaluated only when the first has not excluded the star; a and b go to it in that
// order.
float combined(Orb first, Orb (*second_of)(const StarOrbOptions&, float, float), const StarOrbOptions& o,
               float a, float b) {
    if (first.excluded) return 0.0f;
    const Orb second = second_of(o, a, b);
    if (second.excluded) return 0.0f;
    return to_single(smaller(first.degrees, second.degrees));
}

}  // namespace

float star_orb(const StarOrbOptions& o, std::string_view orb_set, float v, float m) {
    // Texts such as "" or "10" stop here, which leaves '9' as the only character that can reach
    // the default branch.
    if (orb_set.size() != 1 || orb_set[0] < '1' || orb_set[0] > '9') return 0.0f;
    switch (orb_set[0]) {
    case '1': {
        const Orb r = set_1(o, v);
        return r.excluded ? 0.0f : to_single(r.degrees);
    }
    case '2': {
        const Orb r = set_2(o, m);
        return r.excluded ? 0.0f : to_single(r.degrees);
    }
    case '3':
        // The absolute magnitude goes first because the lambda reads only its first number;
        // swapping m and v would grade the star by the wrong magnitude.
        return combined(set_1(o, v), [](const StarOrbOptions& oo, float mm, float) { return set_2(oo, mm); }, o, m, v);
    case '4': {
        const Orb r = set_4(o, v);
        return r.excluded ? 0.0f : to_single(r.degrees);
    }
    case '5': {
        const Orb r = set_5(o, m);
        return r.excluded ? 0.0f : to_single(r.degrees);
    }
    case '6':
        return combined(set_4(o, v), [](const StarOrbOptions& oo, float mm, float) { return set_5(oo, mm); }, o, m, v);
    case '7':
        return to_single(set_7(o, v));
    case '8':
        return to_single(set_8(o, m));
    default:  // '9'
        return to_single(smaller(set_7(o, v), set_8(o, m)));
    }
}

namespace {

void check_rule(Messages& messages, std::string_view orb_rule, std::string_view routine, std::string_view code) {
    if (orb_rule != "B") fatal_error(messages, routine, fatal_code_text(code));
}

float entry(const std::vector<float>& orbs, std::int16_t aspect) {
    // Checked by hand because indexing a vector with [] does no bounds check of its own.
    if (aspect < 0 || static_cast<std::size_t>(aspect) >= orbs.size())
        throw RuntimeError(error_number::subscript_out_of_range, "Subscript out of range");
    return orbs[static_cast<std::size_t>(aspect)];
}

float by_pair(const AspectOrbTables& orbs, std::int16_t body_1, std::int16_t body_2, std::int16_t moon,
              std::int16_t aspect) {
    // Later lines override earlier ones, so the Sun's orb wins over the Moon's, and the Moon's
    // over the planets'. The planets' table is read for every pair, so an aspect outside it raises
    // the error even when the Sun is involved.
    float result = entry(orbs.orbs_planets, aspect);
    if (body_1 == moon || body_2 == moon) result = entry(orbs.orbs_moon, aspect);
    if (body_1 == 1 || body_2 == 1) result = entry(orbs.orbs_sun, aspect);
    return result;
}

}  // namespace

float aspect_orb_geo(const AspectOrbTables& orbs, Messages& messages, std::string_view orb_rule,
                     std::int16_t body_1, std::int16_t body_2, std::int16_t aspect) {
    check_rule(messages, orb_rule, "Aspect orb geo", "QZ8");
    return by_pair(orbs, body_1, body_2, 2, aspect);
}

float aspect_orb_helio(const AspectOrbTables& orbs, Messages& messages, std::string_view orb_rule,
                       std::int16_t body, std::int16_t aspect) {
    check_rule(messages, orb_rule, "Aspect orb helio", "QZ9");
    // One body is passed as both halves of the pair, so the table depends on it alone.
    return by_pair(orbs, body, body, 2, aspect);
}

float aspect_orb_helio_default(const AspectOrbTables& orbs, Messages& messages,
                               std::string_view orb_rule, std::int16_t aspect) {
    check_rule(messages, orb_rule, "Aspect orb helio", "QZ10");
    return entry(orbs.orbs_planets, aspect);
}

float aspect_orb_elements(const AspectOrbTables& orbs, Messages& messages,
                          std::string_view orb_rule, std::int16_t aspect) {
    check_rule(messages, orb_rule, "Aspect orb elements", "QZ7");
    return entry(orbs.orbs_elements, aspect);
}

float aspect_orb_lemniscate(const AspectOrbTables& orbs, Messages& messages,
                            std::string_view orb_rule, std::int16_t body_1, std::int16_t body_2,
                            std::int16_t aspect) {
    check_rule(messages, orb_rule, "Aspect orb lemniscate", "QZ11");
    // The Moon is number 11 here, not 2 as in the geocentric pairs.
    return by_pair(orbs, body_1, body_2, 11, aspect);
}

}  // namespace velmorak
