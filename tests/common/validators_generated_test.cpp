// The box validators and the whole-window checks on generated texts: numbers with
// signs, points, exponents and hexadecimal prefixes, digit strings too long for any
// number, letters, blanks and control characters. Seeded, so a failure repeats.

#include "common/entry_validation.h"
#include "common/field_validators.h"
#include "core/legacy_numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace velmorak {
namespace {

class TextMaker {
public:
    explicit TextMaker(unsigned seed) : random_(seed) {}

    std::string text() {
        if (random_() % 10 == 0) return std::string(300 + random_() % 200, static_cast<char>('0' + random_() % 10));
        std::string t;
        const int pieces = static_cast<int>(random_() % 5);
        for (int i = 0; i < pieces; ++i) t += kPieces[random_() % std::size(kPieces)];
        return t;
    }

private:
    static constexpr const char* kPieces[] = {
        "0",   "1",  "5",    "9",  "12", "23", "31", "59", "60", "89", "90", "91", "180", "359", "360",
        "-",   "+",  ".",    "e",  "E",  "D",  "1e309", "-1E309", "&H", "&O", "FF", "7", " ", "\t",
        "N",   "S",  "E",    "W",  "n",  "abc", "N/A", "--", "\x01", "\xC3\xA9", "\xE2\x88\x92", "99999"};
    std::mt19937 random_;
};

struct RangedValidator {
    const char* name;
    std::function<bool(std::string_view, bool, Messages&)> check;
    double low, high;
};

// A refusal always tells the user, an acceptance never does; what a ranged box
// accepts is a whole number with at most a leading minus, inside its range; none of
// them ends with an error of its own, whatever the text.
TEST(ValidatorsOnGeneratedTexts, RefuseWithAMessageAndAcceptOnlyNumbersInRange) {
    const RangedValidator ranged[] = {
        {"day", check_day_field, 1, 31},
        {"degrees 0-359", check_degrees_359_field, 0, 359},
        {"hours 24", [](std::string_view t, bool b, Messages& m) { return check_hours_field(t, b, false, m); }, 0, 23},
        {"hours 12", [](std::string_view t, bool b, Messages& m) { return check_hours_field(t, b, true, m); }, 0, 12},
        {"latitude degrees", check_latitude_degrees_field, 0, 90},
        {"longitude degrees", check_longitude_degrees_field, 0, 180},
        {"minutes", check_minutes_field, 0, 59},
        {"month", check_month_field, 1, 12},
    };
    const std::regex whole_number("-?[0-9]*");
    TextMaker maker(41);
    for (int i = 0; i < 20000; ++i) {
        const std::string text = maker.text();
        const bool blank_allowed = i % 2 == 0;
        for (const RangedValidator& v : ranged) {
            RecordingMessages messages;
            bool refused = false;
            ASSERT_NO_THROW(refused = v.check(text, blank_allowed, messages)) << v.name << " " << text;
            ASSERT_EQ(refused, !messages.empty()) << v.name << " '" << text << "'";
            if (refused || text.empty()) continue;
            ASSERT_TRUE(std::regex_match(text, whole_number)) << v.name << " accepted '" << text << "'";
            const double value = val(text);
            ASSERT_TRUE(value >= v.low && value <= v.high) << v.name << " accepted '" << text << "'";
        }
        struct LetterValidator {
            bool (*check)(std::string_view, bool, Messages&);
            const char* first;
            const char* second;
        };
        for (const auto& [check, first, second] :
             {LetterValidator{check_north_south_field, "N", "S"}, LetterValidator{check_east_west_field, "E", "W"}}) {
            RecordingMessages messages;
            const bool refused = check(text, blank_allowed, messages);
            ASSERT_EQ(refused, !messages.empty()) << text;
            ASSERT_EQ(refused, !(text == first || text == second || (text.empty() && blank_allowed))) << text;
        }
        RecordingMessages messages;
        const bool refused = check_not_blank_field(text, blank_allowed, messages);
        ASSERT_EQ(refused, !messages.empty()) << text;
        if (!refused && !text.empty()) {
            ASSERT_TRUE(std::regex_match(text, whole_number)) << text;
        }
    }
}

// The whole-window checks read every box as a number where they test a range; no text
// makes them fail (a number too large for a Double is out of range, not an error).
TEST(ValidatorsOnGeneratedTexts, WholeWindowChecksGiveLinesForAnyText) {
    TextMaker maker(43);
    for (int i = 0; i < 5000; ++i) {
        EventEntryBoxes event;
        for (std::string* box :
             {&event.inp_event, &event.inp_surname, &event.inp_place, &event.inp_lat_deg, &event.inp_lat_ns,
              &event.inp_lat_min, &event.inp_lat_sec, &event.inp_long_deg, &event.inp_long_ew, &event.inp_long_min,
              &event.inp_long_sec, &event.INP_DAY, &event.INP_MONTH, &event.INP_YEAR, &event.INP_GJ, &event.inp_hours,
              &event.inp_mins, &event.inp_secs, &event.inp_time_zone, &event.inp_lz, &event.inp_med_deg,
              &event.inp_med_ew, &event.inp_med_min, &event.inp_dst, &event.inp_epoch_day, &event.inp_epoch_month,
              &event.inp_epoch_year, &event.inp_epoch_hours, &event.inp_epoch_mins, &event.inp_epoch_secs,
              &event.inp_epoch_lat_deg, &event.inp_epoch_long_deg, &event.inp_moon_on_asc, &event.inp_epoch_months})
            *box = maker.text();
        std::string msecs = maker.text();
        ASSERT_NO_THROW(validate_event_entry(event, msecs)) << i;

        PlaceEntryBoxes place;
        for (std::string* box : {&place.ll_place_name, &place.ll_lat_deg, &place.ll_lat_ns, &place.ll_lat_min,
                                 &place.ll_lat_sec, &place.ll_long_deg, &place.ll_long_ew, &place.ll_long_min,
                                 &place.ll_long_sec})
            *box = maker.text();
        std::vector<std::string> lines;
        ASSERT_NO_THROW(lines = validate_place_entry(place)) << i;
        // A latitude too large for any number is never accepted.
        if (place.ll_lat_deg == "1e309") {
            EXPECT_FALSE(lines.empty());
        }
    }
}

}  // namespace
}  // namespace velmorak
