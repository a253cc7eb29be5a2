/*
 * Passes text comparison and first-level letters on to the record-set layer's internal helpers,
 * and encodes single code points as UTF-8 itself.
 */
#include "platform/db/text_order.h"

#include "platform/db/sqlite_support.h"

namespace velmorak::db {

int compare_text_keys(std::string_view a, std::string_view b) { return detail::compare_text(a, b); }

std::string key_letters(std::string_view text) { return detail::key_letters(text); }

void append_utf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        // The lead byte's high bits tell the sequence length, and each later byte carries six bits
        // under 0x80: U+00E9 gives 0xC0|3, 0x80|0x29, the bytes C3 A9.
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace velmorak::db
