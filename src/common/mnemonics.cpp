#include "common/mnemonics.h"

#include <cctype>
#include <functional>
#include <map>
#include <set>

namespace velmorak {

namespace {

bool usable(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 128 && std::isalnum(u);
}

char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The position of the character a caption marks, or npos.
std::size_t marked_position(const std::string& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;  // an ampersand written twice is the character itself
            continue;
        }
        return i + 1;
    }
    return std::string::npos;
}

// Positions a caption may be marked at, best first (word_starts of them begin a
// word); ampersands are passed over.
std::vector<std::size_t> candidates(const std::string& caption, std::size_t& word_start_count) {
    std::vector<std::size_t> word_starts;
    std::vector<std::size_t> others;
    bool at_word_start = true;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        if (c == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') ++i;
            at_word_start = false;
            continue;
        }
        if (usable(c)) {
            (at_word_start ? word_starts : others).push_back(i);
            at_word_start = false;
        } else {
            at_word_start = c == ' ' || c == '/' || c == '-' || c == '(';
        }
    }
    word_start_count = word_starts.size();
    word_starts.insert(word_starts.end(), others.begin(), others.end());
    return word_starts;
}

}  // namespace

char mnemonic_of(const std::string& caption) {
    const std::size_t at = marked_position(caption);
    return at == std::string::npos ? '\0' : caption[at];
}

std::vector<std::string> with_mnemonics(const std::vector<std::string>& captions) {
    // Which caption holds each character, and where each caption is marked.
    std::map<char, std::size_t> holder;
    std::vector<std::size_t> marked(captions.size(), std::string::npos);
    std::vector<std::vector<std::size_t>> choices(captions.size());
    std::vector<std::size_t> word_starts(captions.size(), 0);
    for (std::size_t k = 0; k < captions.size(); ++k) {
        if (mnemonic_of(captions[k]) != '\0') {
            holder[folded(mnemonic_of(captions[k]))] = captions.size();  // kept as it is
            continue;
        }
        choices[k] = candidates(captions[k], word_starts[k]);
    }
    auto take = [&](std::size_t k, std::size_t at) {
        holder[folded(captions[k][at])] = k;
        marked[k] = at;
    };
    // First every caption by the first letters of its words, then by any character.
    for (const bool words_only : {true, false}) {
        for (std::size_t k = 0; k < captions.size(); ++k) {
            if (marked[k] != std::string::npos) continue;
            const std::size_t count = words_only ? word_starts[k] : choices[k].size();
            for (std::size_t i = 0; i < count; ++i) {
                if (!holder.contains(folded(captions[k][choices[k][i]]))) {
                    take(k, choices[k][i]);
                    break;
                }
            }
        }
    }
    // A caption still without one may take a character from a caption that can move to
    // another free one (and so on), so that as many captions as possible get one.
    std::function<bool(std::size_t, std::set<char>&)> reach = [&](std::size_t k, std::set<char>& seen) {
        for (const std::size_t at : choices[k]) {
            const char c = folded(captions[k][at]);
            if (!seen.insert(c).second) continue;
            const auto held = holder.find(c);
            if (held == holder.end() || (held->second < captions.size() && reach(held->second, seen))) {
                take(k, at);
                return true;
            }
        }
        return false;
    };
    for (std::size_t k = 0; k < captions.size(); ++k) {
        if (marked[k] != std::string::npos || choices[k].empty()) continue;
        std::set<char> seen;
        reach(k, seen);
    }
    std::vector<std::string> out = captions;
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (marked[k] != std::string::npos) out[k].insert(marked[k], 1, '&');
    }
    return out;
}

}  // namespace velmorak
