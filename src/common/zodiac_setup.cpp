/*
 * Turns a zodiac's name into the sign starts and the sidereal reference that charts are computed
 * from. select_zodiac drives the work: a built-in name goes straight to set_zodiac, any other is
 * looked up, tested for a known star and for readable numbers, and only then copied to the editor
 * and set up. A refusal puts the caller's name back to the zodiac in force, so that name and state
 * agree. unusable_zodiac_field tests the fields that set_zodiac reads under the same conditions,
 * so a change to one must be made in the other.
 */
#include "common/zodiac_setup.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/field_validators.h"
#include "common/zodiac_editor_rules.h"
#include "core/angles.h"
#include "core/legacy_numeric.h"
#include "core/stored_value_text.h"
#include "core/time_calendar.h"
#include "platform/runtime_error.h"

namespace velmorak {
namespace {

bool is_tropical_or_draconic(std::string_view zodiac) {
    return zodiac == "Tropical" || zodiac == "Draconic";
}

// The three parts are added without regard to sign: 350, 30 and 36 give 350 + 0.5 + 0.01 = 350.51.
double position_deg(const ZodiacRecord& r) {
    return val(r.deg) + val(r.Min) / 60.0 + val(r.sec) / 3600.0;
}

// Whether the zodiac editor's check takes the text for a box of that range (a text of digits
// too long for any number is beyond it).
bool editor_takes(std::string_view text, int low, int high) {
    try {
        return numeric_entry_fits(text, low, high);
    } catch (const RuntimeError&) {
        return false;
    }
}

// Empty text counts as blank too, since find_first_not_of then finds nothing. A tab is text and
// goes on to the range test.
bool no_text(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

double precession_in_longitude_deg(double t) {
    // The rate changes with t, so half its change gives the mean rate over the span. t = 1 gives
    // about 1.39631 and t = -1 about -1.39569; dates before J2000 come out negative.
    return (1.3960011 + 0.000616667 * t / 2.0) * t;
}

std::optional<ZodiacFieldFault> unusable_zodiac_field(const ZodiacRecord& r) {
    struct Read {
        ZodiacBox box;
        const std::string* text;
        std::string_view name;
        int low, high;
    };
    // The order of this list decides which fault is reported when a record has several: position
    // first, then sign starts, then date.
    std::vector<Read> read = {{ZodiacBox::z_deg, &r.deg, "DEGREES", 0, 359},
                              {ZodiacBox::z_min, &r.Min, "MINUTES", 0, 59},
                              {ZodiacBox::z_sec, &r.sec, "SECONDS", 0, 59}};
    // Anything but exactly "Equal" counts as unequal here, as it does when select_zodiac derives
    // the sign mode.
    if (r.constellation != "Equal") {
        for (int k = 1; k <= 12; ++k) {
            const auto sign = static_cast<std::size_t>(k);
            read.push_back({zodiac_sign_box(k, false), &r.z_degs[sign], "SIGN START DEGREES", 0, 359});
            read.push_back({zodiac_sign_box(k, true), &r.z_mins[sign], "SIGN START MINUTES", 0, 59});
        }
    }
    // set_zodiac treats every kind other than "Star" as an epoch, so the date is tested for those
    // as well. The year's range is that of the 16-bit number it is narrowed to.
    if (r.defined != "Star") {
        read.push_back({ZodiacBox::z_day, &r.day, "DAY", 1, 31});
        read.push_back({ZodiacBox::z_month, &r.Month, "MONTH", 1, 12});
        read.push_back({ZodiacBox::z_year, &r.year, "YEAR", -32768, 32767});
    }
    for (const Read& each : read) {
        // Blank fields pass before the range test, even where 0 lies outside the range, as for
        // DAY. "400" in DEGREES ends the search with "a whole number from 0 to 359".
        if (no_text(*each.text) || editor_takes(*each.text, each.low, each.high)) continue;
        return ZodiacFieldFault{zodiac_box_info(each.box).field, each.name,
                                "a whole number from " + std::to_string(each.low) + " to " + std::to_string(each.high),
                                *each.text};
    }
    return std::nullopt;
}

namespace {

// The field as the refusal names it: its box and its text cut to 40 characters.
std::string named_field(const ZodiacFieldFault& fault) {
    return std::string(fault.box) + " \"" + shortened_text(fault.text) + "\"";
}

}  // namespace

std::optional<std::string> unreadable_zodiac_field(const ZodiacRecord& r) {
    const std::optional<ZodiacFieldFault> fault = unusable_zodiac_field(r);
    if (!fault) return std::nullopt;
    return named_field(*fault);
}

std::optional<std::string> unreadable_zodiac_refusal(const ZodiacRecord& record) {
    const std::optional<ZodiacFieldFault> fault = unusable_zodiac_field(record);
    if (!fault) return std::nullopt;
    return "its " + named_field(*fault) + " is no number the zodiac editor takes there (" + fault->wanted +
           "). Put it right in the zodiac editor.";
}

void refuse_zodiac(std::string& current_zodiac, const std::string& why, ZodiacState& state, Messages& messages) {
    const std::string kept = state.zodiac_in_force.empty() ? "Tropical" : state.zodiac_in_force;
    // The message goes out before current_zodiac is overwritten, because it names the refused
    // zodiac.
    messages.show("VELMORAK", "Zodiac: " + current_zodiac + " cannot be used - " + why + " The zodiac " + kept +
                                  " stays in use.",
                  MessageIcon::None, MessageButtons::Ok);
    current_zodiac = kept;
    // Only a state that was never set up needs this call; otherwise it still holds the values of
    // the zodiac kept.
    if (state.zodiac_in_force.empty()) set_zodiac(current_zodiac, true, nullptr, state);
}

void set_zodiac(std::string_view current_zodiac, bool sign_mode, const ZodiacRecord* record,
                ZodiacState& state) {
    state.sign_mode = sign_mode;
    for (std::size_t k = 1; k <= 12; ++k) {
        // Equal signs start at 0 for k = 1, 90 for k = 4 and 330 for k = 12. A null record also
        // takes this branch, so it is never dereferenced below.
        if (sign_mode || record == nullptr) {
            state.sign_boundaries[k] = static_cast<float>(30 * (k - 1));
        } else {
            state.sign_boundaries[k] =
                to_single(val(record->z_degs[k]) + val(record->z_mins[k]) / 60.0);
        }
    }
    // Stored ahead of the early return, so that the built-in zodiacs are recorded as in force too.
    state.zodiac_in_force = std::string(current_zodiac);
    if (is_tropical_or_draconic(current_zodiac) || record == nullptr) return;

    // Each branch writes only its own number and leaves the other's old value standing;
    // sidereal_reference tells which of the two applies.
    if (record->defined == "Star") {
        state.sidereal_reference = record->star;
        state.sidereal_reference_longitude = to_single(position_deg(*record));
    } else {
        state.sidereal_reference = "Epoch";
        // Any letter but a capital "G", blank included, is read as the Julian calendar.
        const std::string calendar = record->gj == "G" ? "G" : "J";
        const double jd = julian_day(to_int16(val(record->day)), to_int16(val(record->Month)),
                                     to_int16(val(record->year)), calendar, 0.0);
        const double p = precession_in_longitude_deg(julian_centuries(jd));
        // Carries the vernal point from the epoch to J2000. Position 0 one century before J2000
        // has p of about -1.3957, which wraps to about 358.6043.
        state.epoch_zodiac_offset = modulo_360(position_deg(*record) + p);
    }
}

ZodiacSelection select_zodiac(std::string& current_zodiac, const ZodiacLookup& lookup,
                              ZodiacEditor* editor, ZodiacState& state, Messages& messages,
                              bool report_missing) {
    // Built-in names skip the lookup and leave the editor's boxes as they are.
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
    // The star must match a listed name exactly, case included. An epoch zodiac's star field is
    // not tested.
    if (record->defined == "Star" &&
        std::find(kReferenceStars.begin(), kReferenceStars.end(), record->star) == kReferenceStars.end()) {
        return refuse("its reference star \"" + record->star +
                      "\" is unknown. The reference star must be Alcyone, Aldebaran, Pollux, Regulus, Spica or "
                      "Antares.");
    }
    // Must run before set_zodiac, which does no checking of its own and would use whatever leading
    // number val finds.
    if (const std::optional<std::string> why = unreadable_zodiac_refusal(*record)) return refuse(*why);
    // Filled only after both tests, so a refused zodiac leaves the boxes and their changed mark
    // alone. An accepted one replaces any unsaved edits.
    if (editor != nullptr) load_zodiac_record(*record, *editor);
    set_zodiac(current_zodiac, record->constellation == "Equal", &*record, state);
    return ZodiacSelection::set;
}

}  // namespace velmorak
