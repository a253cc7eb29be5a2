#pragma once
// A pair matrix read back as the set of its pairs and the list of its watched rows.

#include "biography/pair_selection.h"

#include <set>
#include <utility>
#include <vector>

namespace velmorak::testing {

using Pairs = std::set<std::pair<int, int>>;

inline Pairs pairs_of(const PairMatrix& m) {
    Pairs out;
    for (int r = 1; r <= m.rows(); ++r) {
        for (int c = 1; c <= m.columns(); ++c) {
            if (m.pair(r, c)) out.insert({r, c});
        }
    }
    return out;
}

inline std::vector<int> watched_rows(const PairMatrix& m) {
    std::vector<int> out;
    for (int r = 1; r <= m.rows(); ++r) {
        if (m.watched(r)) out.push_back(r);
    }
    return out;
}

}  // namespace velmorak::testing
