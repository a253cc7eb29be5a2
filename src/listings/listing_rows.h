#pragma once
// The rows every listing collects for one unit (a body, a pair, an element of a pair)
// and the counters that carry a screen listing from one page to the next.
//
// A row is one chart (an event or its stored epoch): the texts a page writes and the
// key the rows are sorted on. Each listing fills the fields it writes and leaves the
// others empty; the field comments give the column each stands for on the pages.
// Only the rows of the unit being listed are held.

#include <cstdint>
#include <deque>
#include <string>

namespace velmorak {

struct ListingRow {
    std::string event;              // 1: the event's kind (15 characters) and its version mark
    std::string name;               // 2: title, first name and surname
    std::string date;               // 3: the date, " (J)" for a Julian date
    std::string zodiac_position;    // 4: a position in the listing zodiac
    std::string tropical_position;  // 5: the same position in the tropical zodiac
    std::string separation;         // 6: the separation, or the position in degrees
    std::string orb;                // 21: the deviation from the exact aspect
    std::string first_position;     // 22: the first side's position
    std::string second_position;    // 23: the second side's position
    double sort_key = 0.0;
    // One-character columns; 0 leaves the column empty.
    char aspect_glyph = 0;          // 24: the aspect's glyph; the empty-line groups follow it
    char motion = 0;                // 7: 'R' for a retrograde body
    char first_retrograde = 0;      // 25: 'R' or ' '
    char second_retrograde = 0;     // 26
    char approach = 0;              // 27: the approach mark glyph, or ' '

    // A one-character column as a text ("" for an empty one).
    static std::string text(char column) { return column == 0 ? std::string() : std::string(1, column); }
};

// The counters of a listing, shared by every listing.
struct ListingCounters {
    // The unit listed next (the resume point); 0 while a whole listing prints.
    std::int32_t pair_count = 1;
    // The inner unit of the listings that run over two levels; 0 while printing.
    std::int32_t line = 1;
    // The last row already shown; 1 starts the unit afresh.
    std::int32_t current_row = 1;
    // The number written after "Page " in each heading.
    std::int32_t page = 1;

    // The values a listing window's display sets, and its print.
    void start_screen() { pair_count = line = current_row = page = 1; }
    void start_print() {
        pair_count = line = 0;
        current_row = page = 1;
    }
};

// What makes one unit's rows what they are: the unit, and every choice its rows were
// collected under. Kept rows serve only the unit with the same identity.
struct ListingUnit {
    std::int32_t pair = 0;
    std::int32_t line = 0;
    std::string first_view, first_glyph, second_view, second_glyph;
    std::string settings;  // the listing's choices (kind, grouping, zodiac, aspect set ...)
    bool operator==(const ListingUnit&) const = default;
};

// The rows of the current unit, with the identity they were collected for.
struct ListingRows {
    // A deque: a large unit grows without copying its rows.
    std::deque<ListingRow> rows;
    // Charts the unit leaves out: a side its chart does not hold (an option off, a
    // body outside its table), or an event that cannot be calculated, a stored event
    // holding what an event may not among them.
    std::int32_t left_out = 0;
    // Set once the collection ran to its end; a cancelled collection leaves none.
    bool complete = false;
    ListingUnit unit;

    std::int32_t row_count() const { return static_cast<std::int32_t>(rows.size()); }
    void clear() {
        rows.clear();
        left_out = 0;
        complete = false;
        unit = {};
    }
};

// Puts the rows in ascending order of their keys; rows with equal keys keep their
// order. O(n log n), and no copy of the rows.
void sort_listing_rows(std::deque<ListingRow>& rows);

}  // namespace velmorak
