#pragma once
// House systems: the ascendant, the midheaven and the twelve cusps of a chart from a
// local sidereal time and a latitude, in the chosen house system (another one beyond
// the polar circles), then the zodiac offset, the numbering direction, where the
// first house starts, and the hermetic half turn.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmorak {

struct CalculationState;

// House system names as the option set stores them (compared exactly).
namespace house_system_name {
inline constexpr std::string_view none = "None";
inline constexpr std::string_view asc_mc_only = "Asc. MC only";
inline constexpr std::string_view meridian = "Meridian";
inline constexpr std::string_view regiomontanus = "Regiomontanus";
inline constexpr std::string_view porphyry = "Porphyry";
inline constexpr std::string_view equal = "Equal";
inline constexpr std::string_view morinus = "Morinus";
inline constexpr std::string_view koch = "Koch";
inline constexpr std::string_view topocentric = "Topocentric";
inline constexpr std::string_view placidus = "Placidus";
inline constexpr std::string_view campanus = "Campanus";
}  // namespace house_system_name

// The option-set values the house calculation reads.
struct HouseOptions {
    std::string house_system = "Placidus";
    std::string polar_house_system = "Porphyry";
    std::int16_t house_direction = -1;  // True (-1): normal numbering; False (0): opposite
    std::int16_t house_start = 0;       // 0 asc on cusp 1, 1 asc mid-house, 2 cusps back half a house
    std::int16_t house_type = -1;       // True (-1): normal houses; False (0): hermetic
};

// The true obliquity of the instant (radians) with its sine and cosine, as the
// nutation calculation stored them.
struct EclipticObliquity {
    double obliquity = 0.0;
    double sin_obliquity = 0.0;
    double cos_obliquity = 1.0;
};

// The houses of the last calculation. Angles in radians; house_cusps[k] begins house
// k (1..12; entry 0 unused). Cusps may lie outside [0, 2π) after the house-start and
// hermetic shifts.
struct Houses {
    double ascendant = 0.0;
    double midheaven = 0.0;
    std::array<double, 13> house_cusps{};
    std::string houses_in_use;  // the system actually used
    std::int16_t house_count = 0;
};

// sidereal_time in hours, latitude in degrees (north positive). moon_on_asc is the
// event's F_moon_on_asc field ("Asc" or "Des"); it matters only for hermetic houses.
// When the Placidus semi-arc has no value (beyond or exactly on a polar circle) the
// cusps are Porphyry's and houses_in_use says "Porphyry".
void calculate_houses(Houses& houses, double sidereal_time, double latitude,
                      const HouseOptions& options, const EclipticObliquity& obliquity,
                      double zodiac_offset, std::string_view moon_on_asc);

// The same for the chart being calculated: reads the obliquity and the zodiac offset
// of the instant from the state and writes state.houses. The sidereal time is the
// apparent one and the obliquity the true one, so the houses are referred to the true
// equinox of date and take the zodiac offset of that frame.
void calculate_houses(CalculationState& state, double sidereal_time, double latitude,
                      const HouseOptions& options, std::string_view moon_on_asc);

// Rotation of the chart wheel: 0 with "None", otherwise π - ascendant (not reduced).
double chart_rotation_angle(const Houses& houses);

}  // namespace velmorak
