/*
 * Turns stored option values into numbers, truths and texts, and gathers the ones that cannot be
 * read so they can be reported together. Conversion rests on option_number and option_truth, which
 * share parse_number for texts and signal a refusal by throwing RuntimeError. read_option picks
 * between them; option_value_or_none turns its refusal into nullopt, while check_option_value
 * turns it into an entry in OptionFaults. Entries stay there until take hands them over, and
 * option_faults_text puts them into words.
 */
#include "data/option_values.h"

#include "core/legacy_numeric.h"
#include "core/stored_value_text.h"
#include "platform/runtime_error.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <utility>

namespace velmorak {

namespace {

[[noreturn]] void raise_null() { throw RuntimeError(error_number::invalid_use_of_null, "Invalid use of Null"); }

[[noreturn]] void raise_type_mismatch() {
    throw RuntimeError(error_number::type_mismatch, "Type mismatch");
}

std::string trimmed(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

bool equals_ignoring_case(const std::string& a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A text that reads wholly as a number, or nullopt.
bool parse_number(const std::string& text, double& out) {
    const std::string t = trimmed(text);
    if (t.empty()) return false;
    // The words give the same numbers as a Yes/No field does, so the text "True" and a stored True
    // both read as -1.
    if (equals_ignoring_case(t, "true")) { out = -1.0; return true; }
    if (equals_ignoring_case(t, "false")) { out = 0.0; return true; }
    char* end = nullptr;
    // strtod stops at the first character it cannot use, so "12abc" leaves end on the "a" and is
    // refused although out already holds 12. Callers may use out only when the result is true.
    out = std::strtod(t.c_str(), &end);
    return end == t.c_str() + t.size();
}

// What a fault's value is, and why it is not taken.
std::string refused_value_text(const OptionFault& fault) {
    // Null and blob are dealt with first, so that the last line is reached only by values that are
    // neither of these nor a text, such as 40000 in an Integer field: "40000, beyond what the
    // field holds".
    if (fault.value.is_null()) return "no value, where one is wanted";
    if (fault.value.is_blob())
        return stored_value_text(fault.value) + ", where a number or True or False is wanted";
    if (fault.value.is_text())
        return "the text \"" + fault.value.as_text() + "\", where " +
               (fault.error == error_number::type_mismatch ? "a number or True or False is wanted"
                                                           : "another value is wanted");
    return fault.value.as_text() + ", beyond what the field holds";
}

}  // namespace

// The first fault noted for a table and field wins: a later one for the same pair is dropped, even
// with another value or error.
void OptionFaults::note(std::string_view table, std::string_view field, const db::Value& value, int error) {
    for (const OptionFault& fault : faults_)
        if (fault.table == table && fault.field == field) return;
    faults_.push_back({std::string(table), std::string(field), value, error});
}

// The exchange leaves the list empty, so a field already taken can be noted again if it is refused
// later.
std::vector<OptionFault> OptionFaults::take() { return std::exchange(faults_, {}); }

// Separates a bad value from a failure of the file or the record set. Callers rethrow whatever is
// not listed here, so a number added to the list would be swallowed as an empty field.
bool is_refused_value(const RuntimeError& error) {
    const int n = error.number();
    return n == error_number::type_mismatch || n == error_number::overflow || n == error_number::invalid_use_of_null ||
           n == error_number::invalid_property_value;
}

std::string option_fault_lines(const std::string& path, const std::vector<OptionFault>& faults) {
    std::string lines;
    // Each line begins with its own line break, and the heading ends with one, which puts a blank
    // line between them and leaves none at the end.
    for (const OptionFault& fault : faults)
        lines += "\n    table \"" + fault.table + "\", field \"" + fault.field + "\": " + refused_value_text(fault);
    return "Fields of the option database " + path +
           " hold values VELMORAK cannot take (none of its windows stores them: another program wrote them):\n" +
           lines;
}

std::string option_faults_text(const std::string& path, const std::vector<OptionFault>& faults) {
    return option_fault_lines(path, faults) +
           "\n\nVELMORAK takes each of these fields as it takes a field without a value, and leaves the file as it "
           "is. Choose these options again in VELMORAK to store values it takes, or correct the fields with the "
           "program that wrote them.";
}

double option_number(const db::Value& value) {
    if (value.is_null()) raise_null();
    if (value.is_bool()) return value.as_bool() ? -1.0 : 0.0;
    if (value.is_text()) {
        double number = 0.0;
        // An empty or blank text is refused here too, with error 13 and not the 94 of Null.
        if (!parse_number(value.as_text(), number)) raise_type_mismatch();
        return number;
    }
    return value.as_double();
}

std::int16_t option_int16(const db::Value& value) { return to_int16(option_number(value)); }

double read_option(const db::Value& value, OptionReading reading) {
    switch (reading) {
    case OptionReading::truth: {
        if (value.is_null()) raise_null();
        // The dereference is sound because option_truth gives nullopt for Null alone, which was
        // raised just before.
        return *option_truth(value) ? -1.0 : 0.0;
    }
    case OptionReading::integer: {
        // The conversion serves only as a range check. The number goes back unrounded, so 2.5
        // stays 2.5, while 40000 raises error 6.
        const double number = option_number(value);
        (void)to_int16(number);  // error 6 beyond the field
        return number;
    }
    case OptionReading::number: break;
    }
    return option_number(value);
}

std::optional<double> option_value_or_none(const db::Value& value, OptionReading reading) {
    if (value.is_null()) return std::nullopt;
    try {
        return read_option(value, reading);
    } catch (const RuntimeError& error) {
        // Only refusals become nullopt; any other error must still reach the caller.
        if (!is_refused_value(error)) throw;
        return std::nullopt;
    }
}

void check_option_value(OptionFaults& faults, std::string_view table, std::string_view field, const db::Value& value,
                        OptionReading reading) {
    if (value.is_null()) return;
    // The value read and the 0.0 fallback are both discarded; the call is made for the note that
    // read_or_empty leaves in faults.
    read_or_empty(faults, table, field, value, 0.0, [&] { return read_option(value, reading); });
}

std::string option_text(const db::Value& value) {
    if (value.is_null()) raise_null();
    if (value.is_bool()) return value.as_bool() ? "True" : "False";
    return value.as_text();
}

std::string single_text(double value) {
    // Negative zero compares equal to 0.0 as well, so it gives "0" where to_chars would write
    // "-0".
    if (value == 0.0) return "0";
    char buffer[32];
    // Narrowing to float comes first, then 7 digits in general format, which drops trailing zeros:
    // 7.9 gives "7.9", and 1234567890 gives "1.234568e+09", whose "e" the loop below raises to
    // "E". If the conversion failed, the text would be empty.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value),
                                            std::chars_format::general, 7);
    std::string text(buffer, error == std::errc() ? end : buffer);
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

bool is_single_field(const db::Recordset& recordset, std::string_view field) {
    for (const db::FieldDef& f : recordset.fields())
        if (equals_ignoring_case(f.name, field)) return f.type == db::FieldType::Single;
    return false;
}

std::string shown_text(const db::Recordset& recordset, std::string_view field, const db::Value& value) {
    // The number test comes first, so Null in a Single field goes on to option_text and raises
    // error 94 there.
    if (value.is_number() && is_single_field(recordset, field)) return single_text(value.as_double());
    return option_text(value);
}

std::optional<bool> option_truth(const db::Value& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_bool()) return value.as_bool();
    if (value.is_text()) {
        double number = 0.0;
        if (!parse_number(value.as_text(), number)) raise_type_mismatch();
        return number != 0.0;
    }
    return value.as_double() != 0.0;
}

bool option_flag(const db::Value& value) {
    try {
        // Null takes the value_or path and an unreadable text the catch, so both end as false
        // without an error.
        return option_truth(value).value_or(false);
    } catch (const RuntimeError&) {
        return false;  // a text that is no truth
    }
}

// Not the opposite of option_flag: Null or the text "abc" gives false from both, while "0" and
// "False" give true here.
bool option_is_false(const db::Value& value) {
    if (value.is_null() || value.is_blob()) return false;
    if (value.is_bool()) return !value.as_bool();
    if (value.is_text()) {
        double number = 0.0;
        // The order matters: number is compared only once parse_number has accepted the whole
        // text, since a refused text such as "0x" or "abc" may leave 0 in it.
        return parse_number(value.as_text(), number) && number == 0.0;
    }
    return value.as_double() == 0.0;
}

void move_to_only_record(db::Recordset& recordset) {
    recordset.move_first();
    if (recordset.eof() || recordset.bof())
        throw RuntimeError(error_number::no_current_record, "No current record.");
}

void store_option_field(db::Recordset& recordset, std::string_view field, const db::Value& value) {
    // The record must be current before edit, and the assignment must fall between edit and
    // update. An empty table raises 3021 here, before an edit is begun.
    move_to_only_record(recordset);
    recordset.edit();
    recordset.set(field, value);
    recordset.update();
}

}  // namespace velmorak
