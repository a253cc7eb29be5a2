// SQLite's whole-file check of a reference database read through a map of the file (see
// Database::quick_check_through_map in recordset.h).
//
// Read by system calls, the check of the data folder's reference files costs one `pread`
// a page (about 47,000 for a folder as delivered); through a map of the file it costs a
// page fault for each run of pages the system maps at once. A read of a mapped page past
// the end of a file that shrank meanwhile raises SIGBUS, which would end the process:
// while a check through a map runs on a thread, a handler puts a page of zeros in the
// place of such a page and notes it, the check reads on to its end, and its result is
// thrown away for one made by system calls of the file as it is then.

#include "platform/db/sqlite_support.h"

#include <csignal>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace velmorak::db {

using namespace detail;

namespace {

// Up to the largest file SQLite maps by default; a larger file is mapped this far and
// read past it by system calls.
constexpr const char* kCheckMap = "PRAGMA mmap_size = 2147418112";

thread_local volatile std::sig_atomic_t reading_map = 0;
volatile std::sig_atomic_t map_page_gone = 0;
std::uintptr_t page_bytes = 4096;
struct sigaction before_check {};
std::mutex check_mutex;  // one check through a map at a time: one handler installed

void on_bus_error(int, siginfo_t* info, void*) {
    if (reading_map && info->si_code == BUS_ADRERR) {
        const std::uintptr_t page = reinterpret_cast<std::uintptr_t>(info->si_addr) & ~(page_bytes - 1);
        if (::mmap(reinterpret_cast<void*>(page), page_bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                   0) != MAP_FAILED) {
            map_page_gone = 1;
            return;
        }
    }
    // Not a page of the check's map: the fault goes on as it would without this handler
    // (the faulting access runs again).
    ::sigaction(SIGBUS, &before_check, nullptr);
}

// The check's result on a handle of the file with the map; nullopt where it could not be
// made so, or a mapped page was gone.
std::optional<std::string> check_through_map(const std::string& path) {
    sqlite3* db = open_plain_handle(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    if (!db) return std::nullopt;
    sqlite3_exec(db, kCheckMap, nullptr, nullptr, nullptr);
    std::optional<std::string> result;
    const std::lock_guard lock(check_mutex);
    page_bytes = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction guard {};
    guard.sa_sigaction = &on_bus_error;
    guard.sa_flags = SA_SIGINFO;
    sigemptyset(&guard.sa_mask);
    ::sigaction(SIGBUS, &guard, &before_check);
    map_page_gone = 0;
    reading_map = 1;
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            result = text ? text : "";
        } else if (rc == SQLITE_DONE) {
            result = "ok";
        }
    }
    sqlite3_finalize(check);
    sqlite3_close_v2(db);  // the map goes with the handle
    reading_map = 0;
    ::sigaction(SIGBUS, &before_check, nullptr);
    if (map_page_gone) return std::nullopt;
    return result;
}

}  // namespace

std::string Database::quick_check_through_map() {
    // An error (a lock held, a journal to roll back, a damaged header) is met again, and
    // said, by the check through the page cache.
    if (std::optional<std::string> result = check_through_map(path())) return *result;
    return quick_check();
}

}  // namespace velmorak::db
