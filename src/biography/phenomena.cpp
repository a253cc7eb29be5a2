/*
 * Appends blank records to the hit table, empties it and sorts it by lifetime date; a later append
 * can invalidate a reference returned by an earlier one.
 */
#include "biography/phenomena.h"

#include <algorithm>

namespace velmorak {

PhenomenonRecord& add_phenomenon(HitTable& table) {
    return table.rows.emplace_back();
}

void clear_phenomena(HitTable& table) {
    table.rows.clear();
}

void sort_phenomena(HitTable& table) {
    std::stable_sort(table.rows.begin(), table.rows.end(),
                     [](const PhenomenonRecord& a, const PhenomenonRecord& b) {
                         return a.lifetime_time < b.lifetime_time;
                     });
}

}  // namespace velmorak
