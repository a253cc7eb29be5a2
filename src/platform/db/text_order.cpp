#include "platform/db/text_order.h"

#include "platform/db/sqlite_support.h"

namespace velmorak::db {

int compare_text_keys(std::string_view a, std::string_view b) { return detail::compare_text(a, b); }

std::string key_letters(std::string_view text) { return detail::key_letters(text); }

}  // namespace velmorak::db
