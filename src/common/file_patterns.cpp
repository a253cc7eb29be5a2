/*
 * Matches names against wildcard patterns and lists a folder's matching files, with one case
 * folding shared by the matching and the sorting.
 */
#include "common/file_patterns.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace velmorak {

namespace {

// The cast to unsigned char matters because std::tolower is undefined for negative values other
// than EOF.
char fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

bool matches_file_pattern(std::string_view name, std::string_view pattern) {
    // Greedy matching with one backtrack point: the last "*" seen.
    std::size_t n = 0, p = 0;
    std::size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        // A "*" in the pattern is kept out of the literal comparison, so it stays a wildcard even
        // when the name holds a "*".
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && fold(pattern[p]) == fold(name[n])))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            // Lets the last "*" take one more character and retries: for "*.mdb" on "a.b.mdb" the
            // first point fails at "b", and the second matches.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> files_matching(const std::filesystem::path& folder,
                                        const std::vector<std::string>& patterns) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error code keeps a failure from throwing; one met partway ends the list with the names
    // found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_error;
        if (!it->is_regular_file(type_error)) continue;
        const std::string name = it->path().filename().string();
        if (std::any_of(patterns.begin(), patterns.end(),
                        [&](const std::string& pattern) { return matches_file_pattern(name, pattern); }))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const auto folded = [](char x, char y) { return fold(x) < fold(y); };
        if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
        if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
        return a < b;  // names that differ only in case: capitals first
    });
    return names;
}

}  // namespace velmorak
