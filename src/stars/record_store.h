#pragma once
// How the star windows store what a control changed: the one field, at once, on the
// record the window shows (edit, assign, update). A store the database refuses (a
// disk error, a value its column cannot hold) is undone, the database's description
// is shown in a box titled "VELMORAK", and the caller goes on showing the value that
// is still stored; the program goes on.

#include "core/messages.h"
#include "platform/db/recordset.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmorak {

struct ProgramOptions;

inline constexpr std::string_view kStoreRefusedTitle = "VELMORAK";

// Stores one field of the record the bookmark names (the record set moves there);
// false when the database refused it.
bool store_record_field(db::Recordset& recordset, const db::Bookmark& record, std::string_view field,
                        const db::Value& value, Messages& messages);

// Stores one field of the option record; false when refused.
bool store_option(ProgramOptions& options, std::string_view field, const db::Value& value,
                        Messages& messages);

// Stores several fields of the option record, each by its own edit and update, as one
// change: when the database refuses any of them none is kept. False when refused.
bool store_options(ProgramOptions& options, const std::vector<std::pair<std::string, db::Value>>& fields,
                         Messages& messages);

}  // namespace velmorak
