#pragma once
// What the event store's source files share: small text helpers and the checked opening
// of an events database.

#include "platform/db/recordset.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmorak::event_store_detail {

// The text without leading and trailing blanks.
inline std::string trim_blanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// The error of an events database that fails its check.
inline constexpr int kDamagedEventsDatabase = 3043;

// Opens an events database and checks it whole before anything is written to it: a
// file whose inner pages are damaged still opens, and would show fewer events and take
// new ones. A damaged one is closed again, left as it is, and raises 3043 naming it.
// `notes`: the data folder's record of the files the program writes (a hot journal beside
// the file is settled by it: Database::open).
std::shared_ptr<db::Database> open_checked(const std::string& file, const db::FileNotes& notes = {});
// Why a lock another program holds keeps an events database from being read, as the
// messages say it: "it is locked by another program (sqlite3, process 4242), which is
// writing to it: ..." (the program where the system tells).
std::string locked_by_another_program(const std::string& path);

// Checks an open events database whole: 3043 naming it when SQLite's check finds a fault.
void check_whole(db::Database& database);

// open_checked, leaving the check out when `data_folder`'s record of checks says the file
// is as a check last found it sound; a clean check is recorded.
std::shared_ptr<db::Database> open_checked_when_changed(const std::string& file, const std::string& data_folder);

}  // namespace velmorak::event_store_detail
