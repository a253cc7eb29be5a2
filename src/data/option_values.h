#pragma once
// Reading option fields the way the option code converts them: a Yes/No reads as
// -1 or 0, a text must hold a number where a number is wanted, and Null is an
// error wherever a value is required. The loaders take a value they cannot read (one
// another program stored) as the field without a value, and note it for the start to tell.

#include "platform/db/recordset.h"
#include "platform/runtime_error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

// A value of an option field that its reader cannot take, which no window of the program
// stores: a text where a number is wanted (error 13), a number beyond what the field holds
// (6, or 380 for a check box's 0 to 2), no value where one is wanted (94).
struct OptionFault {
    std::string table;
    std::string field;
    db::Value value;
    int error = 0;
};

// The faults the loaders met, each field once, until the start takes them to tell them.
class OptionFaults {
public:
    void note(std::string_view table, std::string_view field, const db::Value& value, int error);
    // Every fault noted since the last take; none are kept.
    std::vector<OptionFault> take();

private:
    std::vector<OptionFault> faults_;
};

// Whether an error is a reader's refusal of a value (the errors of OptionFault).
bool is_refused_value(const RuntimeError& error);

// `read()` of the value of `field` of `table`, or `empty` where the reader refuses the value
// (is_refused_value), which is noted in `faults`: the field is taken as the loaders take it
// without a value. Any other failure passes on.
template <typename T, typename Read>
T read_or_empty(OptionFaults& faults, std::string_view table, std::string_view field, const db::Value& value, T empty,
                Read&& read) {
    try {
        return read();
    } catch (const RuntimeError& error) {
        if (!is_refused_value(error)) throw;
        faults.note(table, field, value, error.number());
        return empty;
    }
}

// How a reader takes a field that holds a number or a truth.
enum class OptionReading {
    truth,    // option_truth: a Yes/No, a number, or a text of one
    integer,  // a number within what a 16-bit Integer field holds (error 6 beyond), as it stands
    number,   // option_number: any number
};

// The number `value` holds as `reading` takes it (a truth as -1 or 0). Null raises 94, and a
// value the reading refuses its error (13, or 6 beyond an Integer field).
double read_option(const db::Value& value, OptionReading reading);

// The same, or nullopt where the field holds no value or one the reading refuses: a reader
// that reads a field afresh where it is used takes either as the field without a value, the
// start having told the refused value.
std::optional<double> option_value_or_none(const db::Value& value, OptionReading reading);

// Notes in `faults` a value of `field` of `table` that `reading` refuses. No value is not
// noted: each reader of such a field has its own default for it.
void check_option_value(OptionFaults& faults, std::string_view table, std::string_view field, const db::Value& value,
                        OptionReading reading);

// The words that name the faults of the option database `path`, one line a field.
std::string option_fault_lines(const std::string& path, const std::vector<OptionFault>& faults);

// option_fault_lines with what the program does: each taken as empty, the file left as it is,
// and the choices to make again.
std::string option_faults_text(const std::string& path, const std::vector<OptionFault>& faults);

// The number a field holds. True gives -1, False 0; a text must read wholly as a
// number (blanks around it allowed), else run-time error 13 (Type mismatch); Null
// raises error 94 (Invalid use of Null).
double option_number(const db::Value& value);

// The same, converted to a 16-bit integer (halves to even; error 6 outside the range).
std::int16_t option_int16(const db::Value& value);

// A field assigned to a text: numbers as the runtime writes them, True/False as
// "True"/"False"; Null raises error 94.
std::string option_text(const db::Value& value);

// A number as the runtime writes a Single: 7 significant digits, no leading blank,
// so the Single nearest 7.9 reads back as "7.9".
std::string single_text(double value);

// Whether the record set's field (named in any letter case) is a Single.
bool is_single_field(const db::Recordset& recordset, std::string_view field);

// A value of that field as the windows show it: a Single with 7 significant digits,
// every other value as option_text gives it.
std::string shown_text(const db::Recordset& recordset, std::string_view field, const db::Value& value);

// The truth a field holds: a Yes/No, a number (non-zero is True) or a text "True", "False"
// or of a number; nullopt for Null. Another text raises error 13 (Type mismatch).
std::optional<bool> option_truth(const db::Value& value);

// True when a field holds a value that reads as True (any non-zero number, or a
// text "True" / a non-zero number); Null and unreadable texts count as False.
bool option_flag(const db::Value& value);

// True when the field holds exactly False (0); Null and every other value are not.
bool option_is_false(const db::Value& value);

// Moves a one-record table to its record; an empty table raises 3021.
void move_to_only_record(db::Recordset& recordset);

// Stores one field of a one-record table: first record, edit, assign, update.
void store_option_field(db::Recordset& recordset, std::string_view field, const db::Value& value);

}  // namespace velmorak
