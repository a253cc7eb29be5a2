#include "listings/listing_rows.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace velmorak {

void sort_listing_rows(std::deque<ListingRow>& rows) {
    const std::size_t n = rows.size();
    if (n < 2) return;
    // Sorting the positions by (key, position) is stable; the rows then move once each.
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (rows[a].sort_key != rows[b].sort_key) return rows[a].sort_key < rows[b].sort_key;
        return a < b;
    });
    // Place row order[i] at i, following each cycle of the permutation.
    std::vector<bool> placed(n, false);
    for (std::size_t start = 0; start < n; ++start) {
        if (placed[start] || order[start] == start) {
            placed[start] = true;
            continue;
        }
        ListingRow held = std::move(rows[start]);
        std::size_t at = start;
        for (;;) {
            placed[at] = true;
            const std::size_t from = order[at];
            if (from == start) {
                rows[at] = std::move(held);
                break;
            }
            rows[at] = std::move(rows[from]);
            at = from;
        }
    }
}

}  // namespace velmorak
