#pragma once
// How the program's messages show a value another program stored in a data file, whatever
// its kind, and a stored text cut to a length a message can hold: the words every reader
// uses that names a value it cannot take (the rows of the data files, the zodiacs, the
// tabulated bodies' tables), and the number such a value gives a reader that wants one.

#include "platform/db/recordset.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmorak {

// "no value", "an empty text", "blanks", "the text \"abc\"" (a long one cut after 40
// characters), "a BLOB of 2 bytes", "the number 2.5".
std::string stored_value_text(const db::Value& value);

// A stored text as a message names it: whole up to 40 characters, else its first 40 and "…".
std::string shortened_text(std::string_view text);

// The number a field holds as a reader that wants one takes it, or nullopt where it holds
// none it can take: no value, a text that is no number, a BLOB, an infinity. Blanks around
// a number are allowed, as the runtime reads them.
std::optional<double> usable_number(const db::Value& value);

}  // namespace velmorak
