#pragma once
// Small operations on UTF-8 texts that fields and look-ups share: blanks trimmed at both
// ends, and a text cut to a number of characters without splitting one.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmorak {

// The text without the blanks (spaces) at its start and end.
std::string trim_blanks(std::string_view text);

// The number of characters (code points) of a UTF-8 text.
std::size_t character_count(std::string_view text);

// The first `width` characters of a UTF-8 text, never cutting a character in two.
std::string first_characters(std::string_view text, std::size_t width);

}  // namespace velmorak
