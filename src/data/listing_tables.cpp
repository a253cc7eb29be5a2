// Stepping through every event of the five listing tables.

#include "data/event_store.h"

namespace velmorak {

namespace {

// An entry text that is empty, a single blank or without a value leaves the entry unused.
bool is_empty_entry_text(const std::optional<std::string>& text) {
    return !text || text->empty() || *text == " ";
}

}  // namespace

void EventStore::next_event_in_tables(bool& restart, bool& done, std::int16_t& table_no) {
    bool first = restart;
    restart = false;
    for (;;) {
        if (first) {
            // Open the table of entry table_no, passing over entries that cannot be used.
            while (table_no <= 5) {
                const ListingTableEntry entry = options_.listing_table(table_no);
                location_.db_path = entry.folder.value_or("") + kFolderSeparator;
                location_.db_name = entry.database.value_or("");
                location_.db_table = entry.table.value_or("");
                bool usable = !is_empty_entry_text(entry.folder) &&
                              !is_empty_entry_text(entry.database) &&
                              !is_empty_entry_text(entry.table);
                if (usable) {
                    open_events_database();
                    usable = !location_.db_name.empty();
                }
                if (usable) {
                    open_events_table();
                    usable = !location_.db_table.empty() && recordset().record_count() > 0;
                }
                if (usable) break;
                ++table_no;
            }
        }
        if (table_no >= 6) done = true;
        if (done) return;

        db::Recordset& rs = recordset();
        if (first) {
            rs.move_first();
        } else {
            rs.move_next();
        }
        if (!rs.eof()) return;
        ++table_no;
        first = true;
    }
}

}  // namespace velmorak
