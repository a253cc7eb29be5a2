// Linked with app/main.cpp into the program the start-up tests run: the program's own
// start-up, with each message box it shows written to the file named by
// VELMORAK_PROBE_REPORT ("message", its title and its text, one line each, a line break
// of the text written as "\n") and answered with its default button, as a user pressing
// Enter would. Every other window as it shows ("window", its title and the texts of its
// labels, a tab before each). Once the main window has been painted the probe writes
// "shown" and ends the process; a start that ends otherwise leaves no such line.
// With VELMORAK_PROBE_CUT_SHORT naming a data file, the probe cuts that file of the data
// folder to half its size (to VELMORAK_PROBE_CUT_TO bytes where that is given) as the window
// naming the file's check closes, the check done: another program cutting the file short
// just after the start checked it.
// With VELMORAK_PROBE_LOCK_WAIT_MS, a wait for another program's lock lasts that long instead
// of the program's own time, and before each message the probe writes "locks", the waits
// for a lock begun so far and the milliseconds of pause every connection asked for while
// waiting (SQLite's own waits too: each pause goes through the file system layer).
// With VELMORAK_PROBE_OTHER_CLIENT, the descriptor of another SQLite client's socket
// (test::SqliteClientOnCue), the probe tells that client to let its file go as SQLite asks
// for pause VELMORAK_PROBE_LET_GO_AT_PAUSE of a wait (1: the first), and to hold the data
// file VELMORAK_PROBE_HOLD as the window naming that file's check shows, or, with
// VELMORAK_PROBE_HOLD_AT=whole-file read, as the check goes on to read the file whole
// (through a map of it). Each time it goes on once the client has answered, and writes
// "other client", what it did and where ("failed" where it could not).

#include "main_window_shown.h"
#include "platform/db/busy_wait.h"
#include "platform/db/disk_full.h"
#include "other_process.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QCoreApplication>
#include <QLabel>
#include <QWidget>
#include <QEvent>
#include <QMessageBox>
#include <QMetaObject>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sqlite3.h>
#include <unistd.h>

namespace {

void report(const std::string& line) {
    if (const char* path = std::getenv("VELMORAK_PROBE_REPORT")) std::ofstream(path, std::ios::app) << line << '\n';
}

std::string one_line(const QString& text) {
    std::string line;
    for (const char c : text.toStdString()) line += c == '\n' ? std::string("\\n") : std::string(1, c);
    return line;
}

// The methods of a kind of file SQLite's layer opens, and the same with one of them a
// layer's own.
struct LayerMethods {
    const sqlite3_io_methods* real = nullptr;
    sqlite3_io_methods ours{};
};
// Where a layer keeps them, one entry for each kind of file the real layer opens.
using MethodTables = std::array<LayerMethods, 8>;

// Gives a file the real layer has just opened the layer's methods: the real layer's own,
// but for the one `ours` changes.
void use_layer_methods(MethodTables& tables, sqlite3_file* file, void (*ours)(sqlite3_io_methods&)) {
    for (LayerMethods& methods : tables)
        if (methods.real == file->pMethods || methods.real == nullptr) {
            if (methods.real == nullptr) {
                methods.real = file->pMethods;
                methods.ours = *file->pMethods;
                ours(methods.ours);
            }
            file->pMethods = &methods.ours;
            return;
        }
}

// The real layer's methods of a file given the layer's own.
const sqlite3_io_methods* real_methods(const MethodTables& tables, const sqlite3_file* file) {
    for (const LayerMethods& methods : tables)
        if (file->pMethods == &methods.ours) return methods.real;
    return nullptr;
}

// Makes `layer` SQLite's default file system under another name, the program's own layer
// going below it; returns the file system it lies over. Its caller sets the methods it
// changes and registers it as the default.
sqlite3_vfs* layer_over_default(sqlite3_vfs& layer, const char* name) {
    velmorak::db::watch_for_full_disk();
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    layer = *real;
    layer.zName = name;
    return real;
}

// Counts the reads SQLite makes of the file to cut short once its check is done, and cuts
// the file at the read asked for: a layer under SQLite's default file system whose files
// keep the real layer's own, but for the read, which is counted first.
class CutAtRead {
public:
    static void install() {
        real_ = layer_over_default(vfs_, "velmorak_probe_reads");
        vfs_.xOpen = &CutAtRead::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    // From now on, the `reads`-th read of `file` cuts it to `kept` bytes first.
    static void arm(const std::string& file, long reads, std::uintmax_t kept, std::function<void()> cut) {
        file_ = file;
        left_ = reads;
        kept_ = kept;
        cut_ = std::move(cut);
    }

private:
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
        const int rc = real_->xOpen(real_, name, file, flags, out_flags);
        if (rc != SQLITE_OK || name == nullptr || file->pMethods == nullptr) return rc;
        const std::string path = name;
        if (!path.ends_with("/" + watched_name())) return rc;
        // The real layer's methods, but for the read.
        use_layer_methods(methods_, file, [](sqlite3_io_methods& ours) { ours.xRead = &CutAtRead::read; });
        return rc;
    }
    static int read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
        if (cut_ && left_ > 0 && --left_ == 0) {
            ::truncate(file_.c_str(), static_cast<off_t>(kept_));
            cut_();
            cut_ = nullptr;
        }
        const sqlite3_io_methods* real = real_methods(methods_, file);
        return real ? real->xRead(file, buffer, amount, offset) : SQLITE_IOERR_READ;
    }
    static std::string watched_name() {
        const char* name = std::getenv("VELMORAK_PROBE_CUT_SHORT");
        return name ? name : "";
    }

    static inline sqlite3_vfs* real_ = nullptr;
    static inline sqlite3_vfs vfs_{};
    static inline MethodTables methods_{};
    static inline std::string file_;
    static inline long left_ = 0;
    static inline std::uintmax_t kept_ = 0;
    static inline std::function<void()> cut_;
};

// The other SQLite client the test started, told to hold its file or to let it go: the
// probe goes on once it has answered, so the lock comes or goes at that moment of the start.
void tell_other_client(char what, const std::string& done) {
    const char* cue = std::getenv("VELMORAK_PROBE_OTHER_CLIENT");
    const bool told = cue && velmorak::test::tell_client_on_cue(static_cast<int>(std::strtol(cue, nullptr, 10)), what);
    report("other client " + done + (told ? "" : " failed"));
}

// Adds up the pauses SQLite's connections ask the file system layer for: every wait for a
// lock is made of them, whoever set it up. The other client lets go at the pause asked for.
class CountedPauses {
public:
    static void install() {
        real_ = layer_over_default(vfs_, "velmorak_probe_pauses");
        vfs_.xSleep = &CountedPauses::sleep;
        sqlite3_vfs_register(&vfs_, 1);
        if (const char* at = std::getenv("VELMORAK_PROBE_LET_GO_AT_PAUSE")) let_go_at_ = std::strtol(at, nullptr, 10);
    }
    static long long milliseconds() { return microseconds_ / 1000; }

private:
    static int sleep(sqlite3_vfs*, int microseconds) {
        if (++pauses_ == let_go_at_) tell_other_client(velmorak::test::kLetGoCue, "let go at pause " + std::to_string(pauses_));
        microseconds_ += microseconds;
        return real_->xSleep(real_, microseconds);
    }
    static inline sqlite3_vfs* real_ = nullptr;
    static inline sqlite3_vfs vfs_{};
    static inline long long microseconds_ = 0;
    static inline long pauses_ = 0;
    static inline long let_go_at_ = 0;
};

// The data file the other client is to hold as the start checks it, and when: as the check
// begins (its window shows) or as the check reads the file whole, which it reads through a
// map: as a connection to the file, after the window showed, asks for a map of it (SQLite's
// file control for the map's size, above 0).
class HoldAsChecked {
public:
    static void install() {
        const char* at = std::getenv("VELMORAK_PROBE_HOLD_AT");
        if (!at || std::string(at) != "whole-file read") return;
        real_ = layer_over_default(vfs_, "velmorak_probe_maps");
        vfs_.xOpen = &HoldAsChecked::open;
        sqlite3_vfs_register(&vfs_, 1);
        at_whole_file_read_ = true;
    }
    static std::string file() {
        const char* name = std::getenv("VELMORAK_PROBE_HOLD");
        return name ? name : "";
    }
    // The window naming the file's check has shown.
    static void check_begins() {
        if (done_) return;
        if (at_whole_file_read_) {
            armed_ = true;
            return;
        }
        done_ = true;
        tell_other_client(velmorak::test::kHoldCue, "holds " + file() + " as its check begins");
    }

private:
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* opened, int flags, int* out_flags) {
        const int rc = real_->xOpen(real_, name, opened, flags, out_flags);
        if (rc == SQLITE_OK && name != nullptr && opened->pMethods != nullptr &&
            std::string(name).ends_with("/" + file()))
            use_layer_methods(methods_, opened,
                              [](sqlite3_io_methods& ours) { ours.xFileControl = &HoldAsChecked::file_control; });
        return rc;
    }
    static int file_control(sqlite3_file* file, int op, void* argument) {
        if (armed_ && !done_ && op == SQLITE_FCNTL_MMAP_SIZE && *static_cast<sqlite3_int64*>(argument) > 0) {
            done_ = true;
            tell_other_client(velmorak::test::kHoldCue, "holds " + HoldAsChecked::file() + " as its check reads it whole");
        }
        const sqlite3_io_methods* real = real_methods(methods_, file);
        return real ? real->xFileControl(file, op, argument) : SQLITE_NOTFOUND;
    }
    static inline sqlite3_vfs* real_ = nullptr;
    static inline sqlite3_vfs vfs_{};
    static inline MethodTables methods_{};
    static inline bool at_whole_file_read_ = false;
    static inline bool armed_ = false;
    static inline bool done_ = false;
};

// The window that names each data file as the start checks it.
constexpr const char* kCheckWindowTitle = "VELMORAK - CHECKING DATA FILES";

class MessageAnswerer : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Hide) cut_short_once_checked(object);
        if (event->type() != QEvent::Show) return false;
        auto* box = qobject_cast<QMessageBox*>(object);
        if (auto* window = qobject_cast<QWidget*>(object); box == nullptr && window != nullptr && window->isWindow()) {
            std::string line = "window " + one_line(window->windowTitle());
            const bool check_window = window->windowTitle() == kCheckWindowTitle;
            const std::string held = HoldAsChecked::file();
            bool checking_held = false;
            for (const QLabel* label : window->findChildren<QLabel*>()) {
                line += "\t" + one_line(label->text());
                // Whether the label names `file` as the file the check's window checks.
                const auto names_check_of = [&](const std::string& file) {
                    return check_window && !file.empty() &&
                           label->text().contains(QString::fromStdString("Checking " + file + " for damage"));
                };
                if (names_check_of(cut_short_)) checking_cut_short_ = true;
                if (names_check_of(held)) checking_held = true;
            }
            report(line);
            if (checking_held) HoldAsChecked::check_begins();
            return false;
        }
        if (box == nullptr || box->property("velmorak_answered").toBool()) return false;
        box->setProperty("velmorak_answered", true);
        if (std::getenv("VELMORAK_PROBE_LOCK_WAIT_MS"))
            report("locks " + std::to_string(velmorak::db::lock_waits_begun()) + " " +
                   std::to_string(CountedPauses::milliseconds()));
        report("message " + one_line(box->windowTitle()) + "\t" + one_line(box->text()));
        velmorak::bench::answer_with_default_button(box);
        return false;
    }

private:
    // The check of the file to cut short has ended as its window closes: the file is cut
    // to half its size, or to the size asked for.
    void cut_short_once_checked(QObject* object) {
        const auto* window = qobject_cast<QWidget*>(object);
        if (!checking_cut_short_ || window == nullptr || window->windowTitle() != kCheckWindowTitle) return;
        checking_cut_short_ = false;
        // Only a file of the folder's own: a link may lead to the test data every test shares.
        std::error_code ignored;
        const bool own = std::filesystem::is_regular_file(std::filesystem::symlink_status(cut_short_, ignored));
        const auto size = std::filesystem::file_size(cut_short_, ignored);
        const char* cut_to = std::getenv("VELMORAK_PROBE_CUT_TO");
        const std::uintmax_t kept = cut_to ? std::strtoull(cut_to, nullptr, 10) : size / 2;
        const char* after_reads = std::getenv("VELMORAK_PROBE_CUT_AFTER_READS");
        const long reads = after_reads ? std::strtol(after_reads, nullptr, 10) : 0;
        const std::string file = cut_short_;
        cut_short_.clear();
        if (!own || ignored) {
            report("cut short " + file + " failed");
        } else if (reads > 0) {
            CutAtRead::arm(std::filesystem::absolute(file).string(), reads, kept, [file] { report("cut short " + file); });
        } else {
            std::filesystem::resize_file(file, kept, ignored);
            report("cut short " + file + (ignored ? " failed" : ""));
        }
    }

    std::string cut_short_ = std::getenv("VELMORAK_PROBE_CUT_SHORT") ? std::getenv("VELMORAK_PROBE_CUT_SHORT") : "";
    bool checking_cut_short_ = false;
};

void shown() {
    report("shown");
    std::fflush(nullptr);
    std::_Exit(0);
}

void install_probe() {
    if (std::getenv("VELMORAK_PROBE_CUT_AFTER_READS")) CutAtRead::install();
    if (const char* wait = std::getenv("VELMORAK_PROBE_LOCK_WAIT_MS")) {
        CountedPauses::install();
        velmorak::db::set_lock_wait_ms(std::strtol(wait, nullptr, 10));
    }
    HoldAsChecked::install();
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new MessageAnswerer(application));
    velmorak::bench::run_when_main_window_shown(&shown);
}

}  // namespace

// Runs as the application object is made, before main() goes on to the start-up.
Q_COREAPP_STARTUP_FUNCTION(install_probe)
