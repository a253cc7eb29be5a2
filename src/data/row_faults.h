#pragma once
// Rows of the data files (option.mdb, stars.mdb, place.mdb, outer3.mdb, asteroid.mdb) that hold
// a value their reader cannot take: one another program stored (letters or nothing where a
// number is wanted, a number beyond what the field holds, a BLOB). A reader leaves such a row
// out and notes it here; each is told once in a run, naming the file, the table, the row and
// the field, with what the reader did instead. The file is left as it is, and none of this
// is called damage, which only SQLite's own check finds.

#include "core/messages.h"
#include "core/stored_value_text.h"  // how the lines show a stored value; usable_number
#include "platform/db/recordset.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmorak {

struct RowFault {
    std::string file;      // the data file's name: "option.mdb"
    std::string table;     // "colour"
    std::int64_t row = 0;  // the row's id in its table (SQLite's rowid)
    std::string row_name;  // how the program names the row: "the colour set \"Screen\"", or ""
    std::string field;     // "display_or_printer"
    db::Value value;       // what the field holds
    std::string wanted;    // what the reader takes there: "a number", "a number from 1 to 800"
};

// The faults noted in a run, each told once.
class RowFaults {
public:
    // Notes a fault; false where the same field of the same row holding the same value was
    // noted before (told, or waiting to be).
    bool note(RowFault fault);
    // The faults noted since the last take; they count as told from then on.
    std::vector<RowFault> take_untold();
    bool any_untold() const { return told_ < noted_.size(); }
    // Tells the untold faults in one message (nothing when there are none): each line, then
    // `consequence`, what the program did with the rows (a sentence, or "").
    void tell(Messages& messages, std::string_view consequence);

private:
    std::vector<RowFault> noted_;
    // Where each noted fault's row is in noted_: a note compares only the faults of its row,
    // as the readers note a fault each time they meet its row (an atlas look-up per key).
    std::unordered_multimap<std::int64_t, std::size_t> at_row_;
    std::size_t told_ = 0;
};

// One line a fault: "option.mdb, table \"colour\", row 3 (the colour set \"Screen\"), field
// \"display_or_printer\": the text \"abc\", where a number is wanted".
std::string row_fault_line(const RowFault& fault);

// The message's words: what VELMORAK cannot use, one line a fault, then `consequence`.
std::string row_faults_text(const std::vector<RowFault>& faults, std::string_view consequence);
inline constexpr std::string_view kRowFaultsTitle = "VELMORAK - VALUES NOT USED";

}  // namespace velmorak
