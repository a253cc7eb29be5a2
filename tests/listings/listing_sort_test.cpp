// The rows of a unit in ascending order of their keys, rows with equal keys in the
// order they were collected.

#include "listings/listing_rows.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

namespace velmorak {
namespace {

// Names go in as given, so a row's place in the input list is its collection order.
std::deque<ListingRow> rows(std::vector<std::pair<double, const char*>> keyed) {
    std::deque<ListingRow> out;
    for (const auto& [key, name] : keyed) {
        ListingRow row;
        row.sort_key = key;
        row.event = name;
        out.push_back(row);
    }
    return out;
}

// Joining the one-letter names lets a single string comparison catch a misplaced, lost or repeated
// row; no rows give "".
std::string order(const std::deque<ListingRow>& rows) {
    std::string out;
    for (const ListingRow& r : rows) out += r.event;
    return out;
}

TEST(ListingSort, EqualKeysKeepTheirCollectionOrder) {
    struct Case {
        std::vector<std::pair<double, const char*>> rows;
        const char* sorted;
    };
    // In the first case the keys 5, 3, 5, 3 put b and d ahead of a and c, each pair still in input
    // order: "bdac".
    const Case cases[] = {
        {{{5, "a"}, {3, "b"}, {5, "c"}, {3, "d"}}, "bdac"},
        {{{3, "a"}, {2, "b"}, {1, "c"}}, "cba"},
        {{{0.0, "a"}, {-1e-6, "b"}, {6.0, "c"}}, "bac"},  // a conjunction across 0 first
        {{{1, "a"}}, "a"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        std::deque<ListingRow> r = rows(c.rows);
        sort_listing_rows(r);
        EXPECT_EQ(order(r), c.sorted);
    }
}

TEST(ListingSort, AThousandRowsWithFewKeysComeOutStableAndWhole) {
    std::mt19937 random(5);
    std::deque<ListingRow> r;
    for (int i = 0; i < 1000; ++i) {
        ListingRow row;
        // Seven possible keys for 1000 rows force long runs of ties; the fixed seed repeats the
        // same rows on each run.
        row.sort_key = static_cast<double>(random() % 7);
        row.event = std::to_string(i);
        r.push_back(row);
    }
    sort_listing_rows(r);
    // The neighbour checks below would also pass on a shortened list.
    ASSERT_EQ(r.size(), 1000u);
    for (std::size_t i = 1; i < r.size(); ++i) {
        ASSERT_LE(r[i - 1].sort_key, r[i].sort_key);
        // Compared as numbers, because as text "10" sorts before "9"; the strict comparison also
        // fails on a row that appears twice.
        if (r[i - 1].sort_key == r[i].sort_key) { ASSERT_LT(std::stoi(r[i - 1].event), std::stoi(r[i].event)); }
    }
}

}  // namespace
}  // namespace velmorak
