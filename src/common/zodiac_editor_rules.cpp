/*
 * Holds the rules for the texts of a zodiac entry form: a table of its boxes, a check for when one
 * box is left, and a check of the whole form. box_text maps a box to its member of the
 * ZodiacEditor, and changes go through set_zodiac_box, which raises zodiac_changed when a text
 * really differs. leave_zodiac_box picks its check by the table's rule and shows a message at
 * once, while check_zodiac_fields collects message lines and also rewrites boxes that the chosen
 * kind of zodiac does not use.
 */
#include "common/zodiac_editor_rules.h"

#include "common/field_validators.h"
#include "core/plain_text.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"

#include <stdexcept>

namespace velmorak {

namespace {

using R = ZodiacLeaveRule;

constexpr std::string_view kSignWords[12] = {"ARIES",   "TAURUS",      "GEMINI",    "CANCER",
                                             "LEO",     "VIRGO",       "LIBRA",     "SCORPIO",
                                             "SAGITTARIUS", "CAPRICORN", "AQUARIUS", "PISCES"};

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

void tell(Messages& messages, const char* text) {
    messages.show(std::string(kValidatorTitle), text, MessageIcon::None, MessageButtons::Ok);
}

std::size_t index(ZodiacBox box) { return static_cast<std::size_t>(box); }

}  // namespace

// The sign boxes alternate degrees and minutes from z1_degs on, so each sign takes two places:
// sign 3 with minutes gives 2 x 2 + 1 = 5, which is z3_mins. The enumerators must keep that order.
ZodiacBox zodiac_sign_box(int sign, bool minutes) {
    if (sign < 1 || sign > 12) throw std::out_of_range("sign " + std::to_string(sign));
    return static_cast<ZodiacBox>(static_cast<int>(ZodiacBox::z1_degs) + 2 * (sign - 1) + (minutes ? 1 : 0));
}

// The table is built once, on the first call. A row's place must equal the numeric value of its
// box, because zodiac_box_info uses that value as the index: eleven rows are written out and the
// loop fills 11 to 34.
const std::array<ZodiacBoxInfo, kZodiacBoxCount>& zodiac_boxes() {
    static const std::array<ZodiacBoxInfo, kZodiacBoxCount> boxes = [] {
        std::array<ZodiacBoxInfo, kZodiacBoxCount> b{{
            {ZodiacBox::z_name, "z_name", "Name", 40, R::none},
            {ZodiacBox::z_star, "z_star", "star", 20, R::none},
            {ZodiacBox::z_defined, "z_defined", "defined", 10, R::definition},
            {ZodiacBox::z_constellation, "z_constellation", "constellation", 10, R::constellation},
            {ZodiacBox::z_day, "z_day", "day", 2, R::day},
            {ZodiacBox::z_month, "z_month", "Month", 2, R::month},
            {ZodiacBox::z_year, "z_year", "year", 6, R::year},
            {ZodiacBox::z_gj, "z_gj", "gj", 1, R::calendar},
            {ZodiacBox::z_deg, "z_deg", "deg", 3, R::degrees_359},
            {ZodiacBox::z_min, "z_min", "Min", 2, R::minutes},
            {ZodiacBox::z_sec, "z_sec", "sec", 2, R::minutes},
        }};
        static constexpr std::string_view kSignNames[24] = {
            "z1_degs",  "z1_mins",  "z2_degs",  "z2_mins",  "z3_degs",  "z3_mins",
            "z4_degs",  "z4_mins",  "z5_degs",  "z5_mins",  "z6_degs",  "z6_mins",
            "z7_degs",  "z7_mins",  "z8_degs",  "z8_mins",  "z9_degs",  "z9_mins",
            "z10_degs", "z10_mins", "z11_degs", "z11_mins", "z12_degs", "z12_mins"};
        for (int k = 0; k < 24; ++k) {
            const bool minutes = k % 2 == 1;
            // Aries starts at the zodiac's origin: its two boxes are fixed at "0".
            const R rule = k < 2 ? R::none : minutes ? R::minutes : R::degrees_359;
            b[static_cast<std::size_t>(11 + k)] = {static_cast<ZodiacBox>(11 + k), kSignNames[k], kSignNames[k],
                                                   minutes ? 2 : 3, rule};
        }
        return b;
    }();
    return boxes;
}

const ZodiacBoxInfo& zodiac_box_info(ZodiacBox box) { return zodiac_boxes().at(index(box)); }

namespace {

std::string& box_text(ZodiacEditor& e, ZodiacBox box) {
    switch (box) {
    case ZodiacBox::z_name: return e.z_name;
    case ZodiacBox::z_star: return e.z_star;
    case ZodiacBox::z_defined: return e.z_defined;
    case ZodiacBox::z_constellation: return e.z_constellation;
    case ZodiacBox::z_day: return e.z_day;
    case ZodiacBox::z_month: return e.z_month;
    case ZodiacBox::z_year: return e.z_year;
    case ZodiacBox::z_gj: return e.z_gj;
    case ZodiacBox::z_deg: return e.z_deg;
    case ZodiacBox::z_min: return e.z_min;
    case ZodiacBox::z_sec: return e.z_sec;
    default: break;
    }
    // Reverses zodiac_sign_box: place 5 is odd, so minutes, and 5 / 2 + 1 gives sign 3. The arrays
    // are indexed by sign number, so entry 0 is not used here. A value outside the 24 places
    // throws instead of indexing.
    const int k = static_cast<int>(box) - static_cast<int>(ZodiacBox::z1_degs);
    if (k < 0 || k >= 24) throw std::out_of_range("zodiac box");
    const std::size_t sign = static_cast<std::size_t>(k / 2 + 1);
    return k % 2 == 0 ? e.z_degs[sign] : e.z_mins[sign];
}

}  // namespace

// The const_cast lets reading share box_text's switch, which only picks a member; the caller gets
// it back as const.
const std::string& zodiac_box_text(const ZodiacEditor& editor, ZodiacBox box) {
    return box_text(const_cast<ZodiacEditor&>(editor), box);
}

void set_zodiac_box(ZodiacEditor& editor, ZodiacBox box, std::string text) {
    std::string& current = box_text(editor, box);
    // Writing the same text back leaves the flag alone, so repeating the checks on settled values
    // does not mark the zodiac as changed.
    if (current == text) return;
    current = std::move(text);
    editor.zodiac_changed = true;
}

// For the rules decided here, true means the entry was refused with a message; the others pass on
// the result of their field check.
bool leave_zodiac_box(ZodiacEditor& editor, ZodiacBox box, Messages& messages) {
    const std::string& text = zodiac_box_text(editor, box);
    switch (zodiac_box_info(box).rule) {
    case R::none: return false;
    case R::definition:
        // An empty box may be left, though check_zodiac_fields reports it later. The comparison is
        // exact, so "star" is refused.
        if (text.empty() || text == "Star" || text == "Epoch") return false;
        tell(messages, "Only 'Epoch' and 'Star' are valid entries");
        return true;
    case R::constellation:
        if (text.empty() || text == "Equal" || text == "Unequal") return false;
        tell(messages, "Only 'Equal' and 'Unequal' are valid entries");
        return true;
    case R::day: return check_day_field(text, true, messages);
    case R::month: return check_month_field(text, true, messages);
    case R::year: return check_not_blank_field(text, true, messages);
    case R::calendar: {
        // Upper-casing first lets "g" and "j" pass. text refers to the editor's own string, so it
        // too shows the new value after this call.
        set_zodiac_box(editor, box, upper_case(text));
        const std::string& upper = zodiac_box_text(editor, box);
        if (upper.empty() || upper == "G" || upper == "J") return false;
        tell(messages, "Enter G for Gregorian or J for Julian date");
        return true;
    }
    case R::degrees_359: return check_degrees_359_field(text, true, messages);
    case R::minutes: return check_minutes_field(text, true, messages);
    }
    return false;
}

// An empty result means no rule was broken. The editor may be changed even when lines are
// returned, and zodiac_changed with it.
std::vector<std::string> check_zodiac_fields(ZodiacEditor& e) {
    std::vector<std::string> lines;
    auto line = [&lines](std::string text) { lines.push_back(std::move(text)); };

    set_zodiac_box(e, ZodiacBox::z_name, trim_blanks(e.z_name));

    // A blank entry gives two lines, this one and the next, since blank is neither of the two
    // words; the constellation type works the same way.
    if (blank(e.z_defined)) line("ZODIAC DEFINED BY FIELD - Cannot be left blank or with only spaces");
    if (e.z_defined != "Star" && e.z_defined != "Epoch")
        line("ZODIAC can only be DEFINED by either 'Star' or 'Epoch'");
    if (blank(e.z_constellation)) line("CONSTELLATION type field - Cannot be left blank or with only spaces");
    if (e.z_constellation != "Equal" && e.z_constellation != "Unequal")
        line("CONSTELLATION TYPE can only be 'Equal' or 'Unequal'");
    if (blank(e.z_name)) line("ZODIAC NAME - Cannot be left blank or with only spaces");
    if (blank(e.z_deg) || !numeric_entry_fits(e.z_deg, 0, 359))
        line("DEGREES OF LONGITUDE - Invalid entry - Must be a number between 0 and 359");
    if (blank(e.z_min) || !numeric_entry_fits(e.z_min, 0, 59))
        line("MINUTES OF LONGITUDE - Invalid entry - Must be a number between 0 and 59");
    if (blank(e.z_sec) || !numeric_entry_fits(e.z_sec, 0, 59))
        line("SECONDS OF LONGITUDE - Invalid entry - Must be a number between 0 and 59");

    // The date boxes play no part in a star zodiac, so they get fixed values and whatever was
    // typed there is replaced.
    if (e.z_defined == "Star") {
        set_zodiac_box(e, ZodiacBox::z_day, "0");
        set_zodiac_box(e, ZodiacBox::z_month, "0");
        set_zodiac_box(e, ZodiacBox::z_year, "0");
        set_zodiac_box(e, ZodiacBox::z_gj, "G");
        if (blank(e.z_star)) line("STAR NAME FIELD - Cannot be left blank or with only spaces");
        bool known = false;
        for (std::string_view star : kReferenceStars) known = known || e.z_star == star;
        if (!known) line("Illegal star name. Only those in the drop down list are valid");
    } else if (e.z_defined == "Epoch") {
        set_zodiac_box(e, ZodiacBox::z_star, " ");
        const double day = val(e.z_day);
        const double month = val(e.z_month);
        const bool day_ok = day > 0 && numeric_entry_fits(e.z_day, 1, 31);
        const bool month_ok = month > 0 && numeric_entry_fits(e.z_month, 1, 12);
        if (!day_ok) line("DAY OF THE MONTH -  Invalid entry");
        if (!month_ok) line("MONTH OF THE YEAR - Invalid entry");
        const bool year_fits = numeric_entry_fits(e.z_year, -32768, 32767);
        // Blank is tested first so that it gets the three explanatory lines rather than the range
        // message.
        if (blank(e.z_year)) {
            line("YEAR - Cannot be left blank or with only spaces ");
            line("       0 and negative years are allowed");
            line("       NOTE: enter for example year -35 for 36BC");
        } else if (!year_fits) {
            line("YEAR - Must be a number between -32768 and 32767");
        }
        if (e.z_gj != "G" && e.z_gj != "J") line("GREGORIAN/JULIAN DATE - 'G' or 'J' are the only valid entries");
        // The length test uses the numbers themselves, not day_ok, so a day of 45 in month 1 gives
        // both the day and the date line. A month outside 1 to 12 skips it, having no length to
        // compare with.
        if (day > 0 && month >= 1 && month <= 12) {
            const auto m = static_cast<std::size_t>(vb_int(month));
            int length = days_in_month(static_cast<std::int16_t>(m), 2001, "G");
            // The year is converted to 16 bits only once it is known to fit; otherwise February is
            // given 29 days, so day 29 passes and day 30 is reported.
            if (m == 2) length = year_fits ? february_days(to_int16(val(e.z_year)), e.z_gj) : 29;
            if (day > length) line("DATE - Invalid number of days for the month");
        }
    }

    // Here blank and range are alternatives, so a box adds at most one line. The Aries boxes are
    // checked too, although they have no rule on leaving.
    if (e.z_constellation == "Unequal") {
        for (int sign = 1; sign <= 12; ++sign) {
            const std::string word(kSignWords[sign - 1]);
            const std::string& degrees = zodiac_box_text(e, zodiac_sign_box(sign, false));
            const std::string& minutes = zodiac_box_text(e, zodiac_sign_box(sign, true));
            if (blank(degrees))
                line(word + " DEGREES - Cannot be left blank or with only spaces");
            else if (!numeric_entry_fits(degrees, 0, 359))
                line(word + " DEGREES - Invalid entry - Must be a number between 0 and 359");
            if (blank(minutes))
                line(word + " MINUTES - Cannot be left blank or with only spaces");
            else if (!numeric_entry_fits(minutes, 0, 59))
                line(word + " MINUTES - Invalid entry - Must be a number between 0 and 59");
        }
    } else {
        // For every other type all 24 boxes become "0", so earlier sign entries are not kept.
        for (int sign = 1; sign <= 12; ++sign) {
            set_zodiac_box(e, zodiac_sign_box(sign, false), "0");
            set_zodiac_box(e, zodiac_sign_box(sign, true), "0");
        }
    }
    return lines;
}

}  // namespace velmorak
