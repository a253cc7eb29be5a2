#pragma once
// The fields of the program options record that the event store reads and writes:
// the active events location, the save mode of the entry window and the five listing
// tables. The record itself belongs to the option database; the event store reaches
// it through this interface, so it is tested with an in-memory record.

#include "data/program_options.h"
#include "platform/db/recordset.h"

#include <array>
#include <optional>
#include <string>

namespace velmorak {

// One listing-table entry: folder, database file name (with ".zod.mdb") and table.
struct ListingTableEntry {
    std::optional<std::string> folder;
    std::optional<std::string> database;
    std::optional<std::string> table;
};

class EventOptions {
public:
    virtual ~EventOptions() = default;

    // The remembered active location; nullopt for a field without a value.
    virtual std::optional<std::string> db_path() const = 0;
    virtual std::optional<std::string> db_name() const = 0;
    virtual std::optional<std::string> db_table() const = 0;
    // Each is one update of the option record; a refusal the record tells itself is not
    // raised (OptionRecordWrites::store).
    virtual void remember_events_database(const std::string& path, const std::string& name) = 0;
    virtual void remember_events_table(const std::string& table) = 0;

    // option_save_chart, read afresh at every call; nullopt when it has no value (or one the
    // start told as not taken).
    virtual std::optional<long long> option_save_chart() const = 0;
    // option_clock_format, read afresh at every call: the entry window's hours on the
    // 12-hour clock with "am" or "pm".
    virtual bool twelve_hour_clock() const = 0;

    // Listing-table entry 1 to 5.
    virtual ListingTableEntry listing_table(int entry) const = 0;
};

// An option record held in memory.
class MemoryEventOptions : public EventOptions {
public:
    std::optional<std::string> path;
    std::optional<std::string> name;
    std::optional<std::string> table;
    std::optional<long long> save_chart;
    bool clock_12 = false;
    std::array<ListingTableEntry, 5> listing_tables{};
    int writes = 0;  // updates of the record so far

    std::optional<std::string> db_path() const override { return path; }
    std::optional<std::string> db_name() const override { return name; }
    std::optional<std::string> db_table() const override { return table; }
    void remember_events_database(const std::string& p, const std::string& n) override {
        path = p;
        name = n;
        ++writes;
    }
    void remember_events_table(const std::string& t) override {
        table = t;
        ++writes;
    }
    std::optional<long long> option_save_chart() const override { return save_chart; }
    bool twelve_hour_clock() const override { return clock_12; }
    ListingTableEntry listing_table(int entry) const override;
};

// The program options record: the one record of table "option_name". Reads take the
// fields in place; every write moves to the first record, edits, sets the fields and
// updates.
class ProgramOptionsEventOptions : public EventOptions {
public:
    explicit ProgramOptionsEventOptions(ProgramOptions& program_options) : options_(program_options) {}

    std::optional<std::string> db_path() const override { return text("db_path"); }
    std::optional<std::string> db_name() const override { return text("db_name"); }
    std::optional<std::string> db_table() const override { return text("DB_TABLE"); }
    void remember_events_database(const std::string& path, const std::string& name) override;
    void remember_events_table(const std::string& table) override;
    std::optional<long long> option_save_chart() const override;
    bool twelve_hour_clock() const override;
    ListingTableEntry listing_table(int entry) const override;

private:
    std::optional<std::string> text(std::string_view field) const;
    ProgramOptions& options_;
};

}  // namespace velmorak
