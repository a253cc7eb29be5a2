/*
 * Searches lunation by lunation for an eclipse before or after a start day and classifies the
 * first one that fits. The start day becomes a lunation number k, whole for new moons and ending
 * in .5 for full moons; lunation_elements turns k into an instant, u and gamma, and limits on
 * these decide whether there is an eclipse. An accepted lunation then goes through finish_lunar or
 * finish_solar, which settle the type and convert the instant to Universal Time. EclipseResult::jd
 * brings the start day in and is overwritten by each lunation tried.
 */
#include "core/eclipses.h"

#include "core/legacy_numeric.h"
#include "core/moon.h"
#include "core/series_time.h"
#include "core/time_calendar.h"
#include "platform/runtime_error.h"

#include <cmath>
#include <string_view>

namespace velmorak {

namespace {

constexpr double kLunationZero = 2451550.09765;
constexpr double kSynodicMonth = 29.530588853;

double lunation_offset(double jd) { return (jd - kLunationZero) / kSynodicMonth; }

[[noreturn]] void no_eclipse_found() {
    throw RuntimeError(error_number::invalid_procedure_call, "Invalid procedure call or argument");
}

void set_type(EclipseResult& result, std::string_view type) { result.type = std::string(type); }

// Tries the umbral magnitude first and falls back on the penumbral one when it is negative. With u
// = 0.005, gamma 0.8 gives 0.2078 / 0.545 = 0.38 umbral; gamma 1.2 is negative there and gives
// 0.3623 / 0.545 = 0.66, "PN". The "T" is provisional until finish_lunar.
bool lunar_lunation(CalculationState& state, double k, EclipseResult& result, double& gamma, double& u) {
    lunation_elements(state, k, result.jd, u, gamma);
    set_type(result, "T");
    result.magnitude = (1.0128 - u - gamma) / 0.545;
    if (result.magnitude < 0) {
        set_type(result, "PN");
        result.magnitude = (1.5573 + u - gamma) / 0.545;
    }
    return result.magnitude > 0;
}

// Call once per result: a second call would subtract Delta T again.
void finish_lunar(EclipseResult& result, double gamma, double u) {
    if (result.type == "T" && gamma >= 0.4678 - u) set_type(result, "P");
    jde_to_universal_time(result.jd);
}

void finish_solar(EclipseResult& result, double gamma, double u) {
    std::string_view type;
    if (gamma < 0.9972) {
        if (u < 0) {
            type = "T";
        } else if (u > 0.0047) {
            type = "A";
        } else {
            // Here 0 <= u <= 0.0047, and the limit shrinks as gamma grows: at gamma 0.6 it is
            // 0.00464 * 0.8 = 0.0037, so u = 0.003 gives "AT" and u = 0.004 gives "A".
            type = 0.00464 * std::sqrt(1 - gamma * gamma) > u ? "AT" : "A";
        }
    } else if (gamma >= 0.9972 + std::fabs(u)) {
        type = "P";
        result.magnitude = (1.5433 + u - gamma) / (0.5461 + 2 * u);
    } else {
        type = u < 0 ? "T" : "A";
    }
    set_type(result, type);
    jde_to_universal_time(result.jd);
}

}  // namespace

void lunation_elements(CalculationState& state, const double& k, double& jde, double& u, double& gamma) {
    const double t = k / 1236.85;
    const double t2 = t * t;
    jde = kLunationZero + kSynodicMonth * k + 0.0001337 * t2 - 0.00000015 * t2 * t + 0.00000000073 * t2 * t2;
    set_time_te(state, julian_centuries(jde));
    lunar_arguments(state);
    const double te = state.time.time_te[0];
    const double e = 1 - 0.002516 * te - 0.0000074 * te * te;
    const auto& v = state.lunar_argument_values;
    const double m = v[lunar_argument::m];
    const double m2 = v[lunar_argument::m2];
    const double mp = v[lunar_argument::m_prime];
    const double mp2 = v[lunar_argument::m_prime + 1];
    const double mp3 = v[lunar_argument::m_prime + 2];
    const double f = v[lunar_argument::f];
    const double omega = v[lunar_argument::omega];
    // Too far from a node for an eclipse. Gamma 2 with u 0 fails both callers' tests: 2 is not
    // below 1.5433, and both lunar magnitudes come out negative.
    if (std::fabs(std::sin(f)) >= 0.36) {
        u = 0;
        gamma = 2.0;
        return;
    }
    const double f1 = f - 0.02665 * kDegToRad * std::sin(omega);
    const double a1 = (299.77 + 0.107408 * k - 0.009173 * t2) * kDegToRad;
    jde += -0.4075 * std::sin(mp) + 0.1721 * e * std::sin(m) + 0.0161 * std::sin(mp2) -
           0.0097 * std::sin(2 * f1) + 0.0073 * e * std::sin(mp - m) - 0.005 * e * std::sin(mp + m) -
           0.0023 * std::sin(mp - 2 * f1) + 0.0021 * e * std::sin(m2) + 0.0012 * std::sin(mp + 2 * f1) +
           0.0006 * e * std::sin(mp2 + m) - 0.0004 * std::sin(mp3) - 0.0003 * e * std::sin(m + 2 * f1) +
           0.0003 * std::sin(a1) - 0.0002 * e * std::sin(m - 2 * f1) - 0.0002 * e * std::sin(mp2 - m) -
           0.0002 * std::sin(omega);
    const double p = 0.207 * e * std::sin(m) + 0.0024 * e * std::sin(m2) - 0.0392 * std::sin(mp) +
                     0.0116 * std::sin(mp2) - 0.0073 * e * std::sin(mp + m) + 0.0067 * e * std::sin(mp - m) +
                     0.0118 * std::sin(2 * f1);
    const double q = 5.2207 - 0.0048 * e * std::cos(m) + 0.002 * e * std::cos(m2) - 0.3299 * std::cos(mp) -
                     0.006 * e * std::cos(mp + m) + 0.0041 * e * std::cos(mp - m);
    const double w = std::fabs(std::cos(f1));
    // The absolute value drops the north or south sign, so callers compare against one limit.
    gamma = std::fabs((p * std::cos(f1) + q * std::sin(f1)) * (1 - 0.0048 * w));
    u = 0.0059 + 0.0046 * e * std::cos(m) - 0.0182 * std::cos(mp) + 0.0004 * std::cos(mp2) -
        0.0005 * std::cos(m + mp);
}

void jde_to_universal_time(double& jd) {
    const double t = (jd - 2451545.0) / 36525.0;
    const double delta_t = delta_t_seconds(t);
    jd = jd - delta_t / 60 / 60 / 24;
}

void next_lunar_eclipse(CalculationState& state, EclipseResult& result) {
    // Picks the mean full moon 0.03 to 1.03 lunations after the start: offset 0.46 gives k = 0.5,
    // offset 0.47 already 1.5. The margin of about 0.9 day exceeds the periodic terms (together
    // under 0.7 day), so a search restarted at a found eclipse moves on to a later one without
    // comparing dates.
    double k = std::floor(lunation_offset(result.jd) + 0.53) + 0.5;
    double gamma = 0, u = 0;
    for (int tried = 0; tried < kMaxEclipseLunations; ++tried) {
        const bool found = lunar_lunation(state, k, result, gamma, u);
        k += 1;
        if (found) {
            finish_lunar(result, gamma, u);
            return;
        }
    }
    no_eclipse_found();
}

void previous_lunar_eclipse(CalculationState& state, EclipseResult& result) {
    const double start = result.jd;
    // Begins at a full moon after the start and walks back; offset 0.2 tries 1.5, 0.5, then -0.5.
    double k = std::floor(lunation_offset(result.jd) + 1.03) + 0.5;
    double gamma = 0, u = 0;
    for (int tried = 0; tried < kMaxEclipseLunations; ++tried) {
        const bool found = lunar_lunation(state, k, result, gamma, u);
        k -= 1;
        // The start test compares the instant before its conversion to Universal Time. With a
        // positive Delta T, a search begun at an eclipse's own UT instant therefore passes over
        // that eclipse.
        if (found && result.jd < start) {
            finish_lunar(result, gamma, u);
            return;
        }
    }
    no_eclipse_found();
}

void next_solar_eclipse(CalculationState& state, EclipseResult& result) {
    double k = std::floor(lunation_offset(result.jd) + 1.03);
    double gamma = 0, u = 0;
    for (int tried = 0; tried < kMaxEclipseLunations; ++tried) {
        lunation_elements(state, k, result.jd, u, gamma);
        k += 1;
        if (gamma < 1.5433 + u) {
            finish_solar(result, gamma, u);
            return;
        }
    }
    no_eclipse_found();
}

void previous_solar_eclipse(CalculationState& state, EclipseResult& result) {
    const double start = result.jd;
    // The same first new moon as in the forward search; the comparison with the saved start
    // rejects those not yet before it.
    double k = std::floor(lunation_offset(result.jd) + 1.03);
    double gamma = 0, u = 0;
    for (int tried = 0; tried < kMaxEclipseLunations; ++tried) {
        lunation_elements(state, k, result.jd, u, gamma);
        k -= 1;
        if (gamma < 1.5433 + u && result.jd < start) {
            finish_solar(result, gamma, u);
            return;
        }
    }
    no_eclipse_found();
}

EclipseResult next_eclipse(CalculationState& state, bool lunar, double from) {
    EclipseResult result;
    result.jd = from;
    if (lunar) {
        next_lunar_eclipse(state, result);
    } else {
        next_solar_eclipse(state, result);
    }
    return result;
}

}  // namespace velmorak
