#pragma once
// Texts of the kinds users type or paste into number boxes (digits mostly, with minus
// signs, blanks, points, exponents, letters and the odd long number), generated from a
// fixed seed so that every run checks the same ones.

#include <random>
#include <string>
#include <vector>

namespace velmorak::test {

inline std::vector<std::string> generated_texts(unsigned seed, int count) {
    static const std::string alphabet = "0123456789012345678901234567890123456789--- .eE+aN/x";
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> length(0, 7);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::vector<std::string> texts = {"-1e309", "1e309", "99999999999999999999", "-", "--", "0", "-0"};
    while (static_cast<int>(texts.size()) < count) {
        std::string text;
        for (int n = length(random); n > 0; --n) text += alphabet[pick(random)];
        texts.push_back(std::move(text));
    }
    return texts;
}

}  // namespace velmorak::test
