#pragma once
// A second process for tests of what two programs do at once: a forked child runs a
// piece of work (take a lock, hold a file open), tells the test it is done, and then
// waits, holding what it took, until the test ends it: normally (end, after the work's
// own ending where it has one) or by SIGKILL (kill), as a user's kill or a crash would
// end it. One that takes and gives back a database file's lock when a program the test
// started tells it: SqliteClientOnCue.

#include <sqlite3.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <functional>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmorak::test {

class OtherProcess {
public:
    explicit OtherProcess(const std::function<void()>& work, const std::function<void()>& at_end = {}) {
        int ready[2], stop[2];
        if (::pipe(ready) != 0 || ::pipe(stop) != 0) throw std::runtime_error("no pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("no fork");
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            char done = 'R';
            try {
                work();
            } catch (...) {
                done = 'E';
            }
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &done, 1);
            char any = 0;
            [[maybe_unused]] const ssize_t got = ::read(stop[0], &any, 1);  // until the test ends it
            if (at_end) at_end();
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        stop_ = stop[1];
        char done = 0;
        const ssize_t got = ::read(ready[0], &done, 1);
        ::close(ready[0]);
        if (got != 1 || done != 'R') {
            kill();
            throw std::runtime_error("the other process's work failed");
        }
    }
    ~OtherProcess() { kill(); }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    // Its process id (-1 once it has ended).
    pid_t pid() const { return pid_; }

    // Ends it as a crash would: nothing of its own runs.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        wait();
    }
    // Lets it leave normally.
    void end() {
        if (pid_ <= 0) return;
        wait();
    }

private:
    void wait() {
        ::close(stop_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int stop_ = -1;
};

// A second process holding a lock on the whole of `file`: a write lock (F_WRLCK), as a
// program writing it holds, or a read lock (F_RDLCK), as a program reading it holds. With
// `open_file_description`, the lock of the open file (F_OFD_SETLK), which the system lists
// with no process (-1).
inline std::unique_ptr<OtherProcess> lock_of_kind_held_by_another_program(const std::string& file, short type,
                                                                          bool open_file_description = false) {
    return std::make_unique<OtherProcess>([file, type, open_file_description] {
        const int fd = ::open(file.c_str(), type == F_WRLCK ? O_RDWR : O_RDONLY);
        struct flock whole {};
        whole.l_type = type;
        whole.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, open_file_description ? F_OFD_SETLK : F_SETLK, &whole) != 0)
            throw std::runtime_error("no lock");
    });
}

// A second process holding a write lock on the whole of `file`, as a program writing it does.
inline std::unique_ptr<OtherProcess> lock_held_by_another_program(const std::string& file) {
    return lock_of_kind_held_by_another_program(file, F_WRLCK);
}

// A second process holding a database file as another SQLite client does: writing, in the
// middle of `BEGIN EXCLUSIVE` (no other connection may read or write it), or reading, in the
// middle of a read transaction (`BEGIN` and a `SELECT`: no other connection may write it).
inline std::unique_ptr<OtherProcess> sqlite_client_holding(const std::string& file, bool writing) {
    return std::make_unique<OtherProcess>([file, writing] {
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, writing ? "BEGIN EXCLUSIVE" : "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr,
                         nullptr) != SQLITE_OK)
            throw std::runtime_error("no lock");
    });
}

// A second process writing `file` as another SQLite client does in a long transaction whose
// pages spill into the file before it commits (`PRAGMA cache_size = 1; BEGIN EXCLUSIVE;` and
// `sql`, as python3's sqlite3 does on many rows): until it ends, the file holds pages of a
// change no reader may see. Ended (end) it rolls its change back; killed (kill) it leaves its
// journal beside the file, hot, and the file torn.
inline std::unique_ptr<OtherProcess> spilled_write_by_another_program(const std::string& file, const std::string& sql) {
    const auto db = std::make_shared<sqlite3*>(nullptr);
    return std::make_unique<OtherProcess>(
        [file, sql, db] {
            if (sqlite3_open(file.c_str(), db.get()) != SQLITE_OK ||
                sqlite3_exec(*db, ("PRAGMA cache_size = 1; BEGIN EXCLUSIVE; " + sql).c_str(), nullptr, nullptr,
                             nullptr) != SQLITE_OK)
                throw std::runtime_error("no write");
        },
        [db] { sqlite3_exec(*db, "ROLLBACK", nullptr, nullptr, nullptr); });
}

// A second process writing `file` as another SQLite client in write-ahead mode does (`PRAGMA
// journal_mode = WAL`, no checkpoint of its own): `committed` is committed and stays in the log
// ("-wal") beside the file, and `uncommitted` is begun on top of it, its pages spilled into the
// log, not committed. In `exclusive` locking mode it holds the file locked throughout and keeps
// no index ("-shm") beside it. Ended (end) it rolls back and closes, which puts the log into the
// file and removes the log and its index; killed (kill) it leaves both beside the file.
inline std::unique_ptr<OtherProcess> write_ahead_writes_by_another_program(const std::string& file,
                                                                           const std::string& committed,
                                                                           const std::string& uncommitted,
                                                                           bool exclusive = false) {
    const auto db = std::make_shared<sqlite3*>(nullptr);
    return std::make_unique<OtherProcess>(
        [file, committed, uncommitted, exclusive, db] {
            const std::string sql = std::string(exclusive ? "PRAGMA locking_mode = EXCLUSIVE; " : "") +
                                    "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; " + committed +
                                    "; PRAGMA cache_size = 1; BEGIN; " + uncommitted;
            if (sqlite3_open(file.c_str(), db.get()) != SQLITE_OK ||
                sqlite3_exec(*db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
                throw std::runtime_error("no write");
        },
        [db] {
            sqlite3_exec(*db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(*db);
        });
}

// What a program tells the client of SqliteClientOnCue through its socket: to hold the
// file, to let it go, or to end; and what the client answers once it has done it, or could not.
inline constexpr char kHoldCue = 'h';
inline constexpr char kLetGoCue = 'l';
inline constexpr char kEndCue = 'e';
inline constexpr char kCueDone = 'k';
inline constexpr char kCueFailed = 'f';

// Tells the client at the far end of `socket` to do `what`, and waits for its answer: true
// once it has done it (false where it has ended).
inline bool tell_client_on_cue(int socket, char what) {
    if (::send(socket, &what, 1, MSG_NOSIGNAL) != 1) return false;
    char said = 0;
    return ::recv(socket, &said, 1, 0) == 1 && said == kCueDone;
}

// A second process that is another SQLite client of `file`, holding it as
// sqlite_client_holding does (writing: in the middle of BEGIN EXCLUSIVE; reading: of a read
// transaction) only when told, and letting it go when told, answering once it has. It is
// told through a socket that a program the test starts inherits (cue()), so that program
// can have the lock come or go at a moment of its own (a pause of its wait for the lock, a
// window shown, a file opened) and go on only once it has: no clock decides when.
class SqliteClientOnCue {
public:
    SqliteClientOnCue(const std::string& file, bool writing) {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) throw std::runtime_error("no socket");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("no fork");
        if (pid_ == 0) {
            ::close(ends[0]);
            sqlite3* db = nullptr;
            const bool open = sqlite3_open(file.c_str(), &db) == SQLITE_OK;
            const char* hold = writing ? "BEGIN EXCLUSIVE" : "BEGIN; SELECT count(*) FROM sqlite_master;";
            for (char what = 0; ::recv(ends[1], &what, 1, 0) == 1 && what != kEndCue;) {
                const char* sql = what == kHoldCue ? hold : "ROLLBACK";
                const char said =
                    open && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? kCueDone : kCueFailed;
                [[maybe_unused]] const ssize_t told = ::send(ends[1], &said, 1, MSG_NOSIGNAL);
            }
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(ends[1]);
        socket_ = ends[0];
    }
    ~SqliteClientOnCue() { end(); }
    SqliteClientOnCue(const SqliteClientOnCue&) = delete;
    SqliteClientOnCue& operator=(const SqliteClientOnCue&) = delete;

    pid_t pid() const { return pid_; }
    // True once it holds the file.
    bool hold() { return tell_client_on_cue(socket_, kHoldCue); }
    // True once it has let the file go.
    bool let_go() { return tell_client_on_cue(socket_, kLetGoCue); }
    // The descriptor a program the test starts tells it by.
    int cue() const { return socket_; }
    // Lets it end as a program ends: what it holds goes with it.
    void end() {
        if (pid_ <= 0) return;
        const char what = kEndCue;
        if (::send(socket_, &what, 1, MSG_NOSIGNAL) != 1) ::kill(pid_, SIGKILL);
        ::close(socket_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int socket_ = -1;
};

// The number a query of `file` gives a plain reader (another program's read-only connection):
// -1 where the file cannot be read so.
inline long number_read_by_another_program(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    long number = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW)
        number = static_cast<long>(sqlite3_column_int64(query, 0));
    sqlite3_finalize(query);
    sqlite3_close(db);
    return number;
}

// The program name the system gives a process (/proc/<pid>/comm), as a message names it.
inline std::string program_name_of(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// How a message names the SQLite client `other` holding a file (sqlite_client_holding):
// "another program (sqlite-test, process 42), which is writing to it" ("reading it").
inline std::string client_named(pid_t pid, bool writing) {
    return "another program (" + program_name_of(pid) + ", process " + std::to_string(pid) + "), which is " +
           (writing ? "writing to it" : "reading it");
}
inline std::string client_named(const OtherProcess& other, bool writing) { return client_named(other.pid(), writing); }

// Runs SQL on `file` as another program (the sqlite3 shell) would: a plain connection with
// nothing of VELMORAK's registered, so no sort key is written. "" or SQLite's words.
inline std::string sql_as_another_program(const std::string& file, const std::string& sql) {
    sqlite3* raw = nullptr;
    sqlite3_open(file.c_str(), &raw);
    char* error = nullptr;
    const std::string said = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK ? "" : error;
    sqlite3_free(error);
    sqlite3_close(raw);
    return said;
}

}  // namespace velmorak::test
