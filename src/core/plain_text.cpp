/*
 * Trims spaces and measures or cuts UTF-8 text by finding the bytes that begin a character,
 * without decoding them.
 */
#include "core/plain_text.h"

#include <algorithm>

namespace velmorak {

namespace {
// Continuation bytes have the form 10xxxxxx; any other byte begins a character.
bool starts_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }
}  // namespace

std::string trim_blanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::size_t character_count(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), starts_character));
}

std::string first_characters(std::string_view text, std::size_t width) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!starts_character(text[i])) continue;
        // Cutting where the next character begins keeps the last one's continuation bytes.
        if (count == width) return std::string(text.substr(0, i));
        ++count;
    }
    return std::string(text);
}

}  // namespace velmorak
