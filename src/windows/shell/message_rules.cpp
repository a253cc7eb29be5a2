/*
 * Judges a message by its wording and layout alone. The default answer depends on
 * question_destroys, which looks through title and text for telltale words; the font test looks
 * only at the blanks in the text. Nothing is stored between calls.
 */
#include "windows/shell/message_rules.h"

#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace velmorak {

namespace {

// The beginnings of the words that say a stored thing goes.
constexpr std::array<std::string_view, 6> kDestroyingWords = {"DELET", "CLEAR", "ERAS", "REMOV", "REPLAC",
                                                              "OVERWRIT"};

bool has_destroying_word(const std::string& text) {
    std::string word;
    auto destroying = [&word] {
        for (std::string_view start : kDestroyingWords) {
            // Only the start of a word counts: "DELETED" matches "DELET", while "UNCLEAR" does not
            // match "CLEAR".
            if (word.compare(0, start.size(), start) == 0) return true;
        }
        return false;
    };
    // The added blank ends the last word, which would otherwise never be tested.
    for (char c : text + ' ') {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            continue;
        }
        if (!word.empty() && destroying()) return true;
        word.clear();
    }
    return false;
}

}  // namespace

bool question_destroys(const Message& message) {
    return has_destroying_word(message.title) || has_destroying_word(message.text);
}

std::optional<MessageAnswer> safe_default(const Message& message) {
    if (!question_destroys(message)) return std::nullopt;
    switch (message.buttons) {
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel: return MessageAnswer::No;
        case MessageButtons::OkCancel:
        case MessageButtons::RetryCancel: return MessageAnswer::Cancel;
        case MessageButtons::Ok:
        // These sets have no No or Cancel button to fall back on.
        case MessageButtons::AbortRetryIgnore: return std::nullopt;
    }
    return std::nullopt;
}

bool laid_out_with_blanks(const Message& message) {
    std::size_t start = 0;
    const std::string& text = message.text;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        const std::size_t first = line.find_first_not_of(' ');
        // Needs an indent of two or more: "  NAME   = X" passes with first = 2, "NAME   = X" does
        // not.
        if (first != std::string_view::npos && first >= 2) {
            const std::size_t last = line.find_last_not_of(' ');
            // Cutting to first..last keeps trailing blanks from counting as a column gap.
            if (line.substr(first, last - first + 1).find("  ") != std::string_view::npos) return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace velmorak
