#pragma once
// The order of text keys outside the database: the same English word sort the record
// sets' text indexes use, for code that holds keys in memory (the atlas's place list)
// and must search them as the index would.

#include <string_view>

namespace velmorak::db {

// <0, 0 or >0 as a sorts before, with or after b in a text index.
int compare_text_keys(std::string_view a, std::string_view b);

// The largest character, appended to a prefix to bound the keys that begin with it:
// every key whose letters start with the prefix's sorts before prefix + this.
inline constexpr std::string_view kLastCharacter = "\xF4\x8F\xBF\xBF";  // U+10FFFF

}  // namespace velmorak::db
