#pragma once
// The order of text keys outside the database: the same English word sort the record
// sets' text indexes use, for code that holds keys in memory (the atlas's place list)
// and must search them as the index would.

#include <string>
#include <string_view>

namespace velmorak::db {

// <0, 0 or >0 as a sorts before, with or after b in a text index.
int compare_text_keys(std::string_view a, std::string_view b);

// The letters a text's key begins with, as a text: folded to lower case, without their
// accents and without hyphens and apostrophes ("Candá-" gives "canda", "Straße" gives
// "strasse", "Æbelø" gives "aebelo"). Its key comes first among the keys of every text
// of those letters, so the keys whose letters begin with a prefix's letters are those
// from key_letters(prefix) (included) to key_letters(prefix) + kLastCharacter.
std::string key_letters(std::string_view text);

// Appends a character (a Unicode code point) to a text as UTF-8.
void append_utf8(std::string& text, char32_t c);

// The largest character, appended to a prefix to bound the keys that begin with it:
// every key whose letters start with the prefix's sorts before key_letters(prefix) + this.
inline constexpr std::string_view kLastCharacter = "\xF4\x8F\xBF\xBF";  // U+10FFFF

}  // namespace velmorak::db
