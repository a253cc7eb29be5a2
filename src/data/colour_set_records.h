#pragma once
// A colour set as the colour set editor holds and stores it: the 140 fields of one
// record of table "colour" (Name, the 133 colours and five flags of Colours, and
// display_or_printer), read from and written to the record by one binding.

#include "data/colour_set.h"
#include "data/option_values.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmorak {

struct ColourSetRecord {
    std::string Name;
    Colours colours;
    std::int16_t display_or_printer = kScreenColourSet;

    bool operator==(const ColourSetRecord&) const = default;
};

// The current record's 140 fields. A field without a value, or with one no colour or flag
// takes (a text, a number beyond 32 bits: another program stored it), is taken as 0 (black,
// off) and noted in `faults`, where given; without, its run-time error is raised.
ColourSetRecord read_colour_set_record(const db::Recordset& colours, OptionFaults* faults = nullptr);

// Assigns the 140 fields to the record being edited or added: Name first, the colours
// and flags in the record's order, display_or_printer last. The caller updates it.
void write_colour_set(db::Recordset& colours, const ColourSetRecord& set);

// The names of the stored sets of one device (display_or_printer 1 screen, 0
// printer), in name order, with the sets whose device is no number of 16 bits (another
// program's value, which the editor shows and lets the user put right).
std::vector<std::string> stored_colour_set_names(db::Recordset& colours, std::int16_t device);

}  // namespace velmorak
