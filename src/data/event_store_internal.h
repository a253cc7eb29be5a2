#pragma once
// Small text helpers shared by the event store's source files.

#include <string>
#include <string_view>

namespace velmorak::event_store_detail {

// The text without leading and trailing blanks.
inline std::string trim_blanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// Letter case ignored, as the database engine compares names.
bool same_name(std::string_view a, std::string_view b);

}  // namespace velmorak::event_store_detail
