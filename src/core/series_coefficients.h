#pragma once
// The coefficient tables of the planetary (VSOP87 version D, abridged) and lunar
// (ELP 2000-85, truncated) series. The tables themselves are generated into
// series_coefficients.cpp by tools/gen_series; each truncation level is a prefix of
// its table.

#include <cstdint>

namespace velmorak::series {

// One periodic term A·cos(B + C·τ); A in 1e-8 rad or 1e-8 AU, B in radians, C in
// radians per Julian millennium. Constant terms are held with B = C = 0 and a signed A.
struct PeriodicTerm {
    double a;
    double b;
    double c;
};

// Terms kept at each level: [0] coarse (level 3), [1] medium (level 2), [2] full.
using LevelCounts = std::int16_t[3];

struct SeriesTable {
    const PeriodicTerm* terms;  // nullptr when the body has no such series
    LevelCounts counts;
};

// L0..L5, B0..B5 and R0..R5 of one body.
struct PlanetSeries {
    SeriesTable longitude[6];
    SeriesTable latitude[6];
    SeriesTable radius[6];
};

extern const PlanetSeries kEarth;
extern const PlanetSeries kMercury;
extern const PlanetSeries kVenus;
extern const PlanetSeries kMars;
extern const PlanetSeries kJupiter;
extern const PlanetSeries kSaturn;

// A lunar main-problem term: A and the phase polynomial φ0 + φ1·T + φ2·T₂ + φ3·T₃ + φ4·T₄
// in degrees (T₂ = T²·1e-4, T₃ = T³·1e-6, T₄ = T⁴·1e-8).
struct LunarMainTerm {
    double a;
    double phase[5];
};

// A lunar additional term: A and the linear phase φ0 + φ1·T in degrees.
struct LunarTerm {
    double a;
    double phase0;
    double phase1;
};

template <typename Term>
struct LunarTable {
    const Term* terms;
    LevelCounts counts;
};

// Four sub-series: main, additive (planetary), first power (× T), second power (× T₂).
struct LunarSeries {
    LunarTable<LunarMainTerm> main;
    LunarTable<LunarTerm> additive;
    LunarTable<LunarTerm> first_power;
    LunarTable<LunarTerm> second_power;
};

extern const LunarSeries kMoonLongitude;  // sines; degrees and 0.001 degree
extern const LunarSeries kMoonLatitude;   // sines; degrees and 0.001 degree
extern const LunarSeries kMoonDistance;   // cosines; km, km per century, 1e-4 km per century²

// Index into LevelCounts for a series level: 3 or more coarse, 2 medium, else full.
constexpr int level_index(std::int16_t series_level) noexcept {
    return series_level >= 3 ? 0 : (series_level == 2 ? 1 : 2);
}

}  // namespace velmorak::series
