#include "common/zodiac_setup.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/angles.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"
#include "platform/runtime_error.h"

namespace velmorak {
namespace {

bool is_tropical_or_draconic(std::string_view zodiac) {
    return zodiac == "Tropical" || zodiac == "Draconic";
}

double position_deg(const ZodiacRecord& r) {
    return val(r.deg) + val(r.Min) / 60.0 + val(r.sec) / 3600.0;
}

// Whether set-up reads the text as a number (of 16 bits where `whole`).
bool readable(std::string_view text, bool whole) {
    try {
        const double x = val(text);
        if (whole) to_int16(x);
        return true;
    } catch (const RuntimeError&) {
        return false;
    }
}

}  // namespace

double precession_in_longitude_deg(double t) {
    return (1.3960011 + 0.000616667 * t / 2.0) * t;
}

std::optional<std::string> unreadable_zodiac_field(const ZodiacRecord& r) {
    std::vector<std::pair<const char*, const std::string*>> numbers = {
        {"DEGREES", &r.deg}, {"MINUTES", &r.Min}, {"SECONDS", &r.sec}};
    if (r.constellation != "Equal") {
        for (std::size_t k = 1; k <= 12; ++k) {
            numbers.push_back({"SIGN START DEGREES", &r.z_degs[k]});
            numbers.push_back({"SIGN START MINUTES", &r.z_mins[k]});
        }
    }
    for (const auto& [name, text] : numbers)
        if (!readable(*text, false)) return std::string(name) + " \"" + *text + "\"";
    if (r.defined != "Star") {
        for (const auto& [name, text] : {std::pair{"DAY", &r.day}, std::pair{"MONTH", &r.Month}, std::pair{"YEAR", &r.year}})
            if (!readable(*text, true)) return std::string(name) + " \"" + *text + "\"";
    }
    return std::nullopt;
}

std::optional<std::string> unreadable_zodiac_refusal(const ZodiacRecord& record) {
    const std::optional<std::string> field = unreadable_zodiac_field(record);
    if (!field) return std::nullopt;
    return "its " + *field + " is no number the program can read. Put it right in the zodiac editor.";
}

void refuse_zodiac(std::string& current_zodiac, const std::string& why, ZodiacState& state, Messages& messages) {
    const std::string kept = state.zodiac_in_force.empty() ? "Tropical" : state.zodiac_in_force;
    messages.show("VELMORAK", "Zodiac: " + current_zodiac + " cannot be used - " + why + " The zodiac " + kept +
                                  " stays in use.",
                  MessageIcon::None, MessageButtons::Ok);
    current_zodiac = kept;
    if (state.zodiac_in_force.empty()) set_zodiac(current_zodiac, true, nullptr, state);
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
    const auto refuse = [&](const std::string& why) {
        refuse_zodiac(current_zodiac, why, state, messages);
        return ZodiacSelection::refused;
    };
    if (record->defined == "Star" &&
        std::find(kReferenceStars.begin(), kReferenceStars.end(), record->star) == kReferenceStars.end()) {
        return refuse("its reference star \"" + record->star +
                      "\" is unknown. The reference star must be Alcyone, Aldebaran, Pollux, Regulus, Spica or "
                      "Antares.");
    }
    if (const std::optional<std::string> why = unreadable_zodiac_refusal(*record)) return refuse(*why);
    if (editor != nullptr) load_zodiac_record(*record, *editor);
    set_zodiac(current_zodiac, record->constellation == "Equal", &*record, state);
    return ZodiacSelection::set;
}

}  // namespace velmorak
