/*
 * Opens the listing tables named in the options and reads their events one after another. The
 * constructor settles which tables take part and adds up their records; each later walk goes
 * through those tables, checks every record it does not skip, and hands on usable ones as slot
 * columns.
 */
#include "listings/listing_events.h"

#include "data/entry_window_check.h"
#include "data/event_record.h"
#include "data/event_store.h"
#include "platform/db/recordset.h"
#include "platform/runtime_error.h"

#include <array>

namespace velmorak {

namespace {

// Two blanks count as filled; only a missing, empty or single-blank text is unset.
bool unset(const std::optional<std::string>& text) { return !text || text->empty() || *text == " "; }

// The field names of slot columns 1 to 53.
const std::array<std::string, event_column::last_event_field>& slot_field_names() {
    static const auto names = [] {
        std::array<std::string, event_column::last_event_field> n;
        for (int k = 1; k <= event_column::last_event_field; ++k) {
            // Fields count from 1 and the array from 0, so field 1 is at index 0.
            n[static_cast<std::size_t>(k - 1)] = std::string(event_field(k).name);
        }
        return n;
    }();
    return names;
}

}  // namespace

ListingEvents::ListingEvents(const EventOptions& options) {
    for (int n = 1; n <= 5; ++n) {
        const ListingTableEntry entry = options.listing_table(n);
        if (unset(entry.folder) || unset(entry.database)) continue;
        const std::string path = *entry.folder + kFolderSeparator + *entry.database;
        const std::string name = "TABLE " + std::to_string(n) + ": " + path + " \\ " + entry.table.value_or("");
        // With a folder and file but no table name, the entry counts as filled and is reported.
        if (unset(entry.table)) {
            unopened_.push_back(name);
            continue;
        }
        try {
            Table table;
            table.database = db::Database::open(path);
            table.recordset = table.database->open_table(*entry.table);
            table.recordset->set_index(kNameEventIndex);
            const long count = table.recordset->record_count();
            if (count == 0) continue;
            event_count_ += count;
            // Stored only once every step has succeeded, so a failed open leaves no half-open
            // table and adds nothing to the count.
            tables_.push_back(std::move(table));
        } catch (const RuntimeError&) {
            unopened_.push_back(name);
        }
    }
}

// Defined here because the header only declares Recordset, and destroying its unique_ptr needs the
// full type.
ListingEvents::~ListingEvents() = default;

void ListingEvents::for_each_event(const std::function<void(const ChartSlotColumns&)>& visit,
                                   const std::function<void()>& passed_over, const std::function<bool()>& skip) {
    const auto& names = slot_field_names();
    // Starts again with each walk, so repeated walks do not add up.
    left_out_ = 0;
    ChartSlotColumns slot;
    for (Table& table : tables_) {
        table.recordset->read_all(kNameEventIndex, names, [&](std::span<const db::Value> values) {
            // A skipped event is neither counted as left out nor reported to passed_over.
            if (skip && skip()) return;
            // Held to the rules as read, a field without a value as an empty box.
            if (!stored_record_usable(values)) {
                ++left_out_;
                if (passed_over) passed_over();
                return;
            }
            // One slot is refilled for each event, so a visitor must copy whatever it wants to
            // keep.
            fill_slot_columns(values, slot);
            visit(slot);
        });
    }
}

}  // namespace velmorak
