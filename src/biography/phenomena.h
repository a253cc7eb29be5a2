#pragma once
// The phenomena a biography run finds: one record per aspect, orb edge, recurrence,
// ingress, station or eclipse, kept in the order the detectors add them until the run
// sorts them by lifetime date and lists them.

#include <cstddef>
#include <string>
#include <vector>

namespace velmorak {

struct PhenomenonRecord {
    // 1: "A", "E", "B" aspects; "RA", "RE", "RB" recurrences; "IC", "IS", "IH"
    // ingresses; "R" stations; "M", "S" lunar and solar eclipses.
    std::string code;
    double time = 0.0;           // 2: chart time of the phenomenon, Julian day (UT)
    double lifetime_time = 0.0;  // 3: the lifetime date it stands for; the sort key
    double longitude_1 = 0.0;    // 4: radians, on the scale of the unwrapped samples
    std::string name_1;          // 5: glyph text of the first body
    std::string mark_1;          // 6: "R" or " "
    double longitude_2 = 0.0;    // 7
    std::string name_2;          // 8
    std::string mark_2;          // 9
    std::string station;         // 10: "R" turning retrograde, "D" turning direct
    // 11: the aspect glyph; "F" or "R" in recurrences; the type in eclipses.
    std::string aspect_glyph;
    std::string aspect_code;     // 12: the aspect's two-letter code
    // 13: "" exact, "AE", "AL", "SL", "SE" orb edges, "TO" or "FROM" ingresses.
    std::string qualifier;
    std::string from;            // 14: zone an ingress leaves (sign glyph or house)
    std::string to;              // 15: zone it enters
};

struct HitTable {
    std::vector<PhenomenonRecord> rows;
    std::size_t hit_count() const { return rows.size(); }
};

// Appends a record of empty texts and zeros and returns it for the caller to fill.
PhenomenonRecord& add_phenomenon(HitTable& table);

// Empties the table.
void clear_phenomena(HitTable& table);

// Sorts by lifetime date, ascending; records of equal dates keep the order in which
// they were added.
void sort_phenomena(HitTable& table);

}  // namespace velmorak
