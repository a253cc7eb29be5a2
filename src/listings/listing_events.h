#pragma once
// The events every listing runs over: each event of the five listing tables, in the
// order of the tables and, within a table, of its index "Name_Event".
//
// The tables are read through connections of their own, so the active events
// database and table stay as they are while a listing runs. An entry whose folder,
// file or table is empty or one blank is passed over; so is an empty table. A filled
// entry whose file or table does not open is passed over and named, so the listing
// can say which tables it left out.

#include "core/chart_pipeline.h"
#include "data/event_options.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmorak {

namespace db {
class Database;
class Recordset;
}  // namespace db

class ListingEvents {
public:
    // Opens the tables the options name now.
    explicit ListingEvents(const EventOptions& options);
    ~ListingEvents();
    ListingEvents(const ListingEvents&) = delete;
    ListingEvents& operator=(const ListingEvents&) = delete;

    // The events of the tables that opened.
    std::int64_t event_count() const { return event_count_; }
    // One line for each filled entry that does not open: "TABLE 2: folder/file \ table".
    const std::vector<std::string>& unopened() const { return unopened_; }

    // Hands every event to visit as the columns of a chart slot: fields 1 to 53, a
    // field without a value as the slot's stand-in text, column 54 "NOTUSED". An event
    // that holds what an event may not (stored_record_usable: whatever another program
    // left in its fields, a field without a value held to the rules as an empty box, so
    // that no stand-in makes up a month or a place) is not handed on: it is counted in
    // left_out() and handed to passed_over, where given, instead. Where skip is given, an event for which it
    // answers true is passed over unread and unchecked. An exception thrown by visit ends
    // the walk and passes through.
    void for_each_event(const std::function<void(const ChartSlotColumns&)>& visit,
                        const std::function<void()>& passed_over = {}, const std::function<bool()>& skip = {});
    // The events the last walk passed over, as they hold what an event may not.
    std::int64_t left_out() const { return left_out_; }

private:
    struct Table {
        std::shared_ptr<db::Database> database;
        std::unique_ptr<db::Recordset> recordset;
    };
    std::vector<Table> tables_;
    std::vector<std::string> unopened_;
    std::int64_t event_count_ = 0;
    std::int64_t left_out_ = 0;
};

}  // namespace velmorak
