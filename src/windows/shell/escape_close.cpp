#include "windows/shell/escape_close.h"

#include <QAbstractButton>
#include <QWidget>

#include <array>
#include <string_view>
#include <vector>

namespace velmorak {

namespace {

// The close commands' words, most wanted first.
constexpr std::array<std::string_view, 5> kCloseWords = {"EXIT", "CLOSE", "CANCEL", "QUIT", "DONE"};

// A caption's words without the Alt letter's mark, in capitals: "E&xit" gives "EXIT".
std::string plain_caption(const std::string& caption) {
    std::string plain;
    for (char c : caption) {
        if (c == '&') continue;
        plain += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    const auto first = plain.find_first_not_of(' ');
    const auto last = plain.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : plain.substr(first, last - first + 1);
}

// The caption is the word, or the word and more ("EXIT TO MAIN WINDOW").
bool names_command(const std::string& plain, std::string_view word) {
    return plain == word || (plain.size() > word.size() && plain.compare(0, word.size(), word) == 0 &&
                             plain[word.size()] == ' ');
}

}  // namespace

std::optional<std::size_t> close_command(std::span<const std::string> captions) {
    for (std::string_view word : kCloseWords) {
        for (std::size_t i = 0; i < captions.size(); ++i) {
            if (names_command(plain_caption(captions[i]), word)) return i;
        }
    }
    return std::nullopt;
}

bool close_by_escape(QWidget& window) {
    std::vector<QAbstractButton*> buttons;
    std::vector<std::string> captions;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || !button->isEnabled() || button->window() != &window) continue;
        buttons.push_back(button);
        captions.push_back(button->text().toStdString());
    }
    const std::optional<std::size_t> chosen = close_command(captions);
    if (!chosen) return false;
    buttons[*chosen]->click();
    return true;
}

}  // namespace velmorak
