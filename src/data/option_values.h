#pragma once
// Reading option fields the way the option code converts them: a Yes/No reads as
// -1 or 0, a text must hold a number where a number is wanted, and Null is an
// error wherever a value is required.

#include "platform/db/recordset.h"

#include <cstdint>
#include <string>

namespace velmorak {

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
