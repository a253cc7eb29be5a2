#include "common/zodiac_setup.h"

#include <algorithm>

#include "core/angles.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"

namespace velmorak {
namespace {

bool is_tropical_or_draconic(std::string_view zodiac) {
    return zodiac == "Tropical" || zodiac == "Draconic";
}

double position_deg(const ZodiacRecord& r) {
    return val(r.deg) + val(r.Min) / 60.0 + val(r.sec) / 3600.0;
}

}  // namespace

double precession_in_longitude_deg(double t) {
    return (1.3960011 + 0.000616667 * t / 2.0) * t;
}

void set_zodiac(std::string_view current_zodiac, bool sign_mode, const ZodiacRecord* record,
                ZodiacState& state) {
    state.sign_mode = sign_mode;
    for (std::size_t k = 1; k <= 12; ++k) {
        if (sign_mode || record == nullptr) {
            state.sign_boundaries[k] = static_cast<float>(30 * (k - 1));
        } else {
            state.sign_boundaries[k] =
                to_single(val(record->z_degs[k]) + val(record->z_mins[k]) / 60.0);
        }
    }
    state.zodiac_in_force = std::string(current_zodiac);
    if (is_tropical_or_draconic(current_zodiac) || record == nullptr) return;

    if (record->defined == "Star") {
        state.sidereal_reference = record->star;
        state.sidereal_reference_longitude = to_single(position_deg(*record));
    } else {
        state.sidereal_reference = "Epoch";
        const std::string calendar = record->gj == "G" ? "G" : "J";
        const double jd = julian_day(to_int16(val(record->day)), to_int16(val(record->Month)),
                                     to_int16(val(record->year)), calendar, 0.0);
        const double p = precession_in_longitude_deg(julian_centuries(jd));
        state.epoch_zodiac_offset = modulo_360(position_deg(*record) + p);
    }
}

ZodiacSelection select_zodiac(std::string& current_zodiac, const ZodiacLookup& lookup,
                              ZodiacEditor* editor, ZodiacState& state, Messages& messages,
                              bool report_missing) {
    if (is_tropical_or_draconic(current_zodiac)) {
        set_zodiac(current_zodiac, true, nullptr, state);
        return ZodiacSelection::set;
    }
    const std::optional<ZodiacRecord> record = lookup(current_zodiac);
    if (!record) {
        if (report_missing) {
            messages.show("VELMORAK", "Zodiac: " + current_zodiac + " does not exist",
                          MessageIcon::None, MessageButtons::Ok);
        }
        return ZodiacSelection::missing;
    }
    if (record->defined == "Star" &&
        std::find(kReferenceStars.begin(), kReferenceStars.end(), record->star) ==
            kReferenceStars.end()) {
        const std::string kept = state.zodiac_in_force.empty() ? "Tropical" : state.zodiac_in_force;
        messages.show("VELMORAK",
                      "Zodiac: " + current_zodiac + " cannot be used - its reference star \"" +
                          record->star +
                          "\" is unknown. The reference star must be Alcyone, Aldebaran, "
                          "Pollux, Regulus, Spica or Antares. The zodiac " + kept +
                          " stays in use.",
                      MessageIcon::None, MessageButtons::Ok);
        current_zodiac = kept;
        if (state.zodiac_in_force.empty()) set_zodiac(current_zodiac, true, nullptr, state);
        return ZodiacSelection::refused;
    }
    if (editor != nullptr) load_zodiac_record(*record, *editor);
    set_zodiac(current_zodiac, record->constellation == "Equal", &*record, state);
    return ZodiacSelection::set;
}

}  // namespace velmorak
