#pragma once
// A small world for the event store tests: a temporary data folder, an in-memory
// option record, recording window hooks and messages.

#include "core/messages.h"
#include "data/event_record.h"
#include "data/event_store.h"
#include "support/answering_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <fstream>
#include <string>
#include <vector>

namespace velmorak::test {

class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("velmorak_events_" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string str() const { return path_.string(); }
    // The folder as db_path holds it, ending in the separator.
    std::string folder() const { return path_.string() + kFolderSeparator; }

private:
    std::filesystem::path path_;
};

class RecordingHooks : public EventStoreHooks {
public:
    void show_events_database_caption(const std::string& caption) override { ac_db = caption; }
    void show_events_table_caption(const std::string& caption) override { ac_table = caption; }
    void show_index_name(const std::string& index) override { index_name = index; }
    void set_chart_menus() override { calls.push_back("set_chart_menus"); }
    void apply_display_options() override { calls.push_back("apply_display_options"); }
    void build_event_description(int slot) override {
        calls.push_back("build_event_description " + std::to_string(slot));
    }
    bool validate_event_entry() override {
        calls.push_back("validate_event_entry");
        return valid;
    }
    bool leave_focused_box() override {
        calls.push_back("leave_focused_box");
        return box_left;
    }
    void show_entry_window() override { calls.push_back("show_entry_window"); }
    void hide_entry_window() override { calls.push_back("hide_entry_window"); }
    LocalDateTime local_now() override { return fixed_now ? *fixed_now : local_date_time_now(); }

    bool called(const std::string& name) const {
        return std::find(calls.begin(), calls.end(), name) != calls.end();
    }

    std::string ac_db = "unset";
    std::string ac_table = "unset";
    std::string index_name = "unset";
    std::vector<std::string> calls;
    bool valid = true;
    bool box_left = true;  // what leave_focused_box answers: false, the box's rule refused it
    std::optional<LocalDateTime> fixed_now;
};

// Everything an EventStore works on, owned together.
struct EventWorld {
    explicit EventWorld(std::string data_folder)
        : store(location, slots, entry, options, hooks, messages, std::move(data_folder)) {}

    EventsLocation location;
    ChartSlots slots;
    EntryWindowModel entry;
    MemoryEventOptions options;
    RecordingHooks hooks;
    AnsweringMessages messages;
    EventStore store;
};

// A new event typed into the entry window under `surname`: Ann's birth in Leeds at 3:05:09 pm
// GMT on 7 March 1985, the window's record left for a new one.
inline void type_new_event(EntryWindowModel& entry, const std::string& surname) {
    using C = EntryControl;
    entry.event_bookmark.clear();
    const std::pair<C, const char*> boxes[] = {
        {C::inp_event, "Birth"}, {C::inp_version, "1"},  {C::inp_surname, surname.c_str()}, {C::inp_firstname, "Ann"},
        {C::inp_place, "Leeds"}, {C::inp_lat_deg, "53"}, {C::inp_lat_ns, "N"},  {C::inp_lat_min, "48"},
        {C::inp_long_deg, "1"},  {C::inp_long_ew, "W"},  {C::inp_long_min, "33"}, {C::INP_DAY, "7"},
        {C::INP_MONTH, "3"},     {C::INP_YEAR, "1985"},  {C::INP_GJ, "G"},      {C::inp_am_pm, "pm"},
        {C::inp_hours, "3"},     {C::inp_mins, "5"},     {C::inp_secs, "9"},    {C::inp_time_zone, "GMT"},
        {C::inp_lz, "Z"}};
    for (const auto& [box, text] : boxes) entry.set_text(box, text);
    entry.event_msecs = "0";
    entry.epoch_exists = "N";
}

// Adds a record with the given names to an event table of an open database: an event
// the program can use (London, 1 January 2000, 12:00 GMT) under those names.
inline void add_event(db::Database& database, const std::string& table, const std::string& surname,
                      const std::string& firstname, const std::string& event = "Birth",
                      const std::string& version = "1") {
    auto rs = database.open_table(table);
    rs->add_new();
    rs->set("F_Surname", surname);
    rs->set("F_Firstname", firstname);
    rs->set("F_Event", event);
    rs->set("F_Version", version);
    const std::pair<const char*, const char*> fields[] = {
        {"F_Place", "London"}, {"F_Lat_deg", "51"}, {"F_Lat_ns", "N"},   {"F_lat_min", "30"},
        {"F_lat_sec", "0"},    {"F_long_deg", "0"}, {"F_long_ew", "W"},  {"F_long_min", "7"},
        {"F_long_sec", "0"},   {"F_day", "1"},      {"F_month", "1"},    {"F_year", "2000"},
        {"F_gj", "G"},         {"F_hours", "12"},   {"F_mins", "0"},     {"F_secs", "0"},
        {"F_time_zone", "GMT"}, {"F_lz", "Z"},      {"F_med_deg", "0"},  {"F_med_ew", "W"},
        {"F_med_min", "0"},    {"F_dst", "0"}};
    for (const auto& [field, value] : fields) rs->set(field, value);
    rs->update();
}

// The surnames of an event table in stored order, read on a connection of its own
// (which also rolls back what a killed process left unfinished).
inline std::vector<std::string> surnames(const std::string& file, const std::string& table) {
    auto database = db::Database::open(file);
    std::vector<std::string> out;
    const std::vector<std::string> fields = {"F_Surname"};
    database->open_table(table)->read_all("", fields, [&](std::span<const db::Value> v) { out.push_back(v[0].as_text()); });
    database->close();
    return out;
}

// Turns the first event of table "Events" in `file` into another person, Bea Brown, as a
// copy of the file may have done since an event was read from it.
inline void make_first_event_another_person(const std::string& file) {
    auto database = db::Database::open(file);
    auto rs = database->open_table("Events");
    rs->move_first();
    rs->edit();
    rs->set("F_Surname", "Brown");
    rs->set("F_Firstname", "Bea");
    rs->update();
}

// Creates `folder/name` as an events database with the given event tables.
inline std::shared_ptr<db::Database> make_events_database(const std::string& file,
                                                          const std::vector<std::string>& tables) {
    auto database = db::Database::create(file);
    for (const auto& table : tables) {
        database->create_table(event_table_definition(table));
        for (const auto& index : event_table_indexes()) database->create_index(table, index);
    }
    return database;
}

// An events database of 200 events in table "Events" with zeros over an inner page: it
// still opens, and only a check of the whole file finds the damage.
inline void make_damaged_events_database(const std::string& file) {
    {
        auto db = make_events_database(file, {"Events"});
        db->begin_transaction();
        for (int i = 0; i < 200; ++i) add_event(*db, "Events", "Surname" + std::to_string(i), "First");
        db->commit_transaction();
        db->close();
    }
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096 * 4);
    const std::string zeros(4096, '\0');
    f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

}  // namespace velmorak::test
