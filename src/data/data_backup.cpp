#include "data/data_backup.h"

#include "common/file_patterns.h"
#include "core/messages.h"
#include "data/locked_files.h"
#include "platform/db/data_folder_lock.h"
#include "platform/db/disk_full.h"
#include "platform/db/lock_holder.h"
#include "platform/db/read_copy.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlite_support.h"
#include "platform/db/two_file_transaction.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <regex>
#include <stdexcept>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace velmorak {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUnfinished = " (unfinished)";

// The mark a backup writes into its unfinished folder as it makes it, and removes just
// before the folder takes its dated name.
constexpr const char* kUnfinishedMark = ".velmorak backup under way";
constexpr std::string_view kUnfinishedMarkText =
    "VELMORAK's backup is copying the data files into this folder. A folder holding this file under a name ending in "
    "\"(unfinished)\" was left by a backup that was stopped part-way; the next backup removes it. Under the dated "
    "name the folder is complete; the next backup removes only this file.\n";

}  // namespace

// Whether a folder name is of the form the backup gives its folders: "backup", the six
// numbers each after one blank and two blanks before the hour, and " N" for a second
// folder of the same second.
bool is_backup_folder_name(std::string_view name) {
    static const std::regex form("backup [0-9]+ [0-9]+ [0-9]+  [0-9]+ [0-9]+ [0-9]+( [0-9]+)?");
    return std::regex_match(name.begin(), name.end(), form);
}

namespace {

[[noreturn]] void raise_errno() { throw std::system_error(errno, std::generic_category()); }

// Closes a descriptor when it goes.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string what_stands_instead_of_a_file(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && ::lstat(path.c_str(), &link) == 0) return "a link that leads nowhere";
        if (error == ENOENT || error == ENOTDIR) return {};
        return "something that cannot be read (" + copy_failure_text(std::error_code(error, std::generic_category())) + ")";
    }
    if (S_ISREG(st.st_mode)) return {};
    return db::kind_of_non_file(st.st_mode);
}

int open_file_for_reading(const fs::path& path) {
    // Nothing but a file is opened: what the name leads to is looked at first, and again
    // on the descriptor, as something else may have taken the name in between; without
    // waiting, so a named pipe put there meanwhile holds nothing up.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

namespace {

// Up to `limit` bytes from the start of a file, opened as open_file_for_reading opens it:
// nullopt when no file can be read there.
std::optional<std::string> read_up_to(const fs::path& path, std::size_t limit) {
    Descriptor in{open_file_for_reading(path)};
    if (in.fd < 0) return std::nullopt;
    std::string text;
    std::array<char, 1 << 16> buffer;  // not cleared first: only what is read is taken
    while (text.size() < limit) {
        const ssize_t got = ::read(in.fd, buffer.data(), std::min(buffer.size(), limit - text.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return text;
}

}  // namespace

std::optional<std::string> read_whole_file(const fs::path& path) { return read_up_to(path, std::string::npos); }

namespace {

// What the backup's copies need, and the folder on whose disk they go, for the words of a
// full disk.
struct CopiesRoom {
    std::uint64_t needed = 0;
    fs::path folder;
};

// Why a step of the backup failed, in words that name no path (the message names the data
// file): as copy_failure_text, a full disk with what the copies need and what is free.
std::string failure_text(const std::error_code& code, const CopiesRoom& room) {
    const bool system_error = code.category() == std::generic_category() || code.category() == std::system_category();
    if (system_error && db::is_no_room(code.value())) return db::no_room_text(code.value(), room.needed, room.folder);
    return code.message();
}

std::string failure_text(const std::exception& e, const CopiesRoom& room) {
    if (const auto* fe = dynamic_cast<const fs::filesystem_error*>(&e)) return failure_text(fe->code(), room);
    if (const auto* se = dynamic_cast<const std::system_error*>(&e)) return failure_text(se->code(), room);
    return e.what();
}

// Why a data file was left out of a backup: the lock in its own words, naming the program
// holding it; a file another program wrote as it was copied; or the layer's own words.
std::string left_out_text(const RuntimeError& error, const std::string& file) {
    if (is_lock(error))
        return "it is locked by " + db::lock_holder_text(file) +
               ": VELMORAK cannot read it whole while the other program holds it. Make a backup again once the other "
               "program has finished";
    if (const auto* being = dynamic_cast<const db::BeingWritten*>(&error))
        return being->held()
                   ? "it is being written: another program holds it open to write, and a copy of it reads as no sound "
                     "database (" + being->fault() + "). Make a backup again once the other program has finished"
                   : "a copy of it reads as no sound database (" + being->fault() +
                         "), and the system does not tell whether another program is writing it, so the copy was not "
                         "kept. If no other program is writing it, copy it yourself to keep it as it stands";
    if (dynamic_cast<const db::detail::WrittenAsRead*>(&error))
        return "another program wrote to it as VELMORAK copied it, so it was not copied whole. Make a backup again once "
               "the other program has finished";
    return without_closing_stop(error.description());
}

// How a data file's copy was made, as the line naming a damaged one says it.
std::string what_the_copy_holds(db::ReadCopy::Kind kind) {
    switch (kind) {
    case db::ReadCopy::Kind::journal_rolled_back:
        return "copied with the unfinished save undone, as its next opening gives it";
    case db::ReadCopy::Kind::write_ahead:
        return "copied with the changes committed in its write-ahead log";
    default:
        return "copied as it stands";
    }
}

// Whether a folder holds copies of data files alone ("*.mdb" files, one at least).
bool holds_data_file_copies_only(const fs::path& folder) {
    std::error_code ec;
    std::size_t copies = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!fs::is_regular_file(it->symlink_status(kind)) || !matches_file_pattern(it->path().filename().string(), "*.mdb"))
            return false;
        ++copies;
    }
    return !ec && copies > 0;
}

}  // namespace

// Clears what earlier backups, killed part-way, left in the data folder, and notes it in
// `result`: an unfinished folder (not a link) of the name form the backup gives them,
// holding the mark the backup wrote into it, is removed; the mark left in a folder of the
// dated form, which a backup killed between the rename and the mark's removal completed,
// goes. A folder of the unfinished form without the mark holding data-file copies alone is
// named and kept: a backup of an earlier build, killed as it ended, may have left it.
void clear_earlier_backups(const fs::path& data_folder, BackupResult& result) {
    std::error_code ec;
    std::vector<fs::path> unfinished, finished;
    for (fs::directory_iterator it(data_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool unfinished_form =
            name.ends_with(kUnfinished) && is_backup_folder_name(std::string_view(name).substr(0, name.size() - kUnfinished.size()));
        if (!unfinished_form && !is_backup_folder_name(name)) continue;
        std::error_code kind;
        if (!fs::is_directory(fs::symlink_status(it->path(), kind))) continue;
        const bool marked = fs::is_regular_file(fs::symlink_status(it->path() / kUnfinishedMark, kind));
        if (marked) {
            (unfinished_form ? unfinished : finished).push_back(it->path());
        } else if (unfinished_form && holds_data_file_copies_only(it->path())) {
            result.unmarked.push_back(name);
        }
    }
    for (const fs::path& folder : unfinished) {
        std::error_code removing;
        fs::remove_all(folder, removing);
        (removing ? result.leftovers : result.removed).push_back(folder.filename().string());
    }
    for (const fs::path& folder : finished) {
        std::error_code removing;
        if (fs::remove(folder / kUnfinishedMark, removing)) result.finished.push_back(folder.filename().string());
    }
    std::sort(result.unmarked.begin(), result.unmarked.end());
}

std::optional<std::string> read_file_start(const fs::path& path, std::size_t count) { return read_up_to(path, count); }

bool begins_as_a_database(std::string_view start) {
    static constexpr std::string_view kHeader{"SQLite format 3\0", 16};
    return start.empty() || start.substr(0, kHeader.size()) == kHeader;
}

bool begins_as_a_journal(std::string_view start) {
    // SQLite writes a journal's header with its magic number zero until the journal is on
    // the disk, and clears the header when the write is done.
    static constexpr std::string_view kMagic{"\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8};
    const std::string_view magic = start.substr(0, kMagic.size());
    return magic == kMagic || std::all_of(magic.begin(), magic.end(), [](char c) { return c == '\0'; });
}

std::string empty_or_a_database(const fs::path& file) {
    const std::optional<std::string> start = read_file_start(file, 16);
    if (!start) return "a file that cannot be read";
    return begins_as_a_database(*start) ? std::string() : std::string("a file that is no database");
}

std::string clear_working_name(const fs::path& path, const LeftByARun& left_by_a_run) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (status.type() == fs::file_type::not_found) return {};
    if (ec) return "something that cannot be read (" + copy_failure_text(ec) + ")";
    if (fs::is_symlink(status)) return "a link";
    if (fs::is_directory(status)) return "a folder";
    if (!fs::is_regular_file(status)) return "something other than a file";
    if (std::string other = left_by_a_run(path); !other.empty()) return other;
    if (!fs::remove(path, ec) && ec) return "a file that cannot be removed (" + copy_failure_text(ec) + ")";
    // Its journal, where what stands beside it is one.
    const fs::path journal = path.string() + "-journal";
    if (fs::is_regular_file(fs::symlink_status(journal, ec))) {
        if (const std::optional<std::string> start = read_file_start(journal, 8); start && begins_as_a_journal(*start))
            fs::remove(journal, ec);
    }
    return {};
}

void remove_working_copy(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
    fs::remove(fs::path(path.string() + "-journal"), ignored);
}

bool names_an_ended_process(std::string_view digits) { return db::names_an_ended_process(digits); }

std::vector<fs::path> working_files_of_ended_processes(const fs::path& folder,
                                                      const std::function<std::string_view(std::string_view)>& pid_in) {
    std::vector<fs::path> ended;
    if (!db::DataFolderLock::held_by_this_process(folder)) return ended;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!fs::is_regular_file(it->symlink_status(kind))) continue;
        if (names_an_ended_process(pid_in(it->path().filename().string()))) ended.push_back(it->path());
    }
    return ended;
}

std::string copy_failure_text(const std::error_code& code) { return failure_text(code, {}); }

void replace_file_whole(const fs::path& file, const fs::path& working, std::string_view text) {
    // What is not a file is not the program's to write over (a rename would put the file
    // in its place): it is left, and the caller is told what it is.
    if (const std::string other = what_stands_instead_of_a_file(file); !other.empty())
        throw std::runtime_error(other + " stands where \"" + file.filename().string() + "\" goes");
    try {
        // A new file of this process's own name; never through a link, nor waiting on a pipe.
        Descriptor out{::open(working.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644)};
        if (out.fd < 0) raise_errno();
        struct stat st {};
        if (::fstat(out.fd, &st) != 0) raise_errno();
        if (!S_ISREG(st.st_mode))
            throw std::runtime_error(what_stands_instead_of_a_file(working) + " stands where \"" +
                                     working.filename().string() + "\" goes");
        for (std::size_t written = 0; written < text.size();) {
            const ssize_t n = ::write(out.fd, text.data() + written, text.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) raise_errno();
            written += static_cast<std::size_t>(n);
        }
        if (::fsync(out.fd) != 0) raise_errno();
        const int fd = out.fd;
        out.fd = -1;
        if (::close(fd) != 0) raise_errno();
        fs::rename(working, file);
    } catch (...) {
        // The working name is this process's own; what else stands there is left.
        std::error_code ignored;
        if (fs::is_regular_file(fs::symlink_status(working, ignored))) fs::remove(working, ignored);
        throw;
    }
    sync_folder_of(file);
}

void copy_as_it_stands(const fs::path& from, const fs::path& to) { copy_file_bytes(from, to); }

std::string backup_folder_name(const LocalDateTime& now) {
    std::string name = "backup";
    for (int part : {now.year, now.month, now.day}) name += " " + std::to_string(part);
    name += " ";
    for (int part : {now.hour, now.minute, now.second}) name += " " + std::to_string(part);
    return name;
}

BackupResult back_up_data_files(const fs::path& data_folder, const LocalDateTime& now, const BackupCopy& copy,
                                const BackupSync& sync, const std::vector<std::string>& files, bool check_copies) {
    const BackupSync to_disk = sync ? sync : BackupSync(sync_to_disk);
    BackupResult result;
    std::error_code ec;
    // A killed move may have left a super-journal; a killed backup its unfinished folder.
    result.super_journals = db::remove_stale_super_journals(data_folder);
    clear_earlier_backups(data_folder, result);
    // A name neither a backup folder nor anything of the user's (an unfinished folder the
    // backup did not make, say) has taken: nothing there is written into or removed.
    const std::string base = backup_folder_name(now);
    fs::path target, partial;
    for (int n = 1;; ++n) {
        target = data_folder / (n == 1 ? base : base + " " + std::to_string(n));
        partial = data_folder / (target.filename().string() + std::string(kUnfinished));
        std::error_code a, b;
        if (!fs::exists(fs::symlink_status(target, a)) && !fs::exists(fs::symlink_status(partial, b))) break;
    }
    const std::vector<std::string> names = files.empty() ? files_matching(data_folder, {"*.mdb"}) : files;
    // What the copies need, for the words of a disk found full (asked only then): the files,
    // and the write-ahead logs whose commits a copy takes in.
    const auto room = [&] {
        CopiesRoom needed{0, data_folder};
        for (const std::string& name : names) {
            std::error_code unknown;
            fs::path file = fs::weakly_canonical(data_folder / name, unknown);
            if (unknown) file = data_folder / name;
            for (const fs::path& part : {file, fs::path(file.string() + "-wal")}) {
                const std::uintmax_t size = fs::file_size(part, unknown);
                if (!unknown) needed.needed += size;
            }
        }
        return needed;
    };
    if (!fs::create_directory(partial, ec)) {
        result.failure = "the folder could not be made (" + (ec ? failure_text(ec, room()) : std::string("it exists")) + ")";
        return result;
    }
    // Removes the unfinished folder, and then says why: the room a full disk has is said of
    // the disk as the backup found it.
    const auto give_up = [&](std::string file, const std::function<std::string()>& why) {
        std::error_code ignored;
        fs::remove_all(partial, ignored);
        result.failed_file = std::move(file);
        result.failure = why();
        result.damaged.clear();
        return result;
    };
    {
        // Not written to the disk: a mark lost to a power loss leaves the folder to the user.
        std::FILE* mark = std::fopen((partial / kUnfinishedMark).c_str(), "w");
        bool marked = mark && std::fwrite(kUnfinishedMarkText.data(), 1, kUnfinishedMarkText.size(), mark) ==
                                  kUnfinishedMarkText.size();
        int error = errno;
        if (mark && std::fclose(mark) != 0) {
            marked = false;
            error = errno;
        }
        if (!marked)
            return give_up("", [&] {
                return "the folder could not be made (" +
                       failure_text(std::error_code(error, std::generic_category()), room()) + ")";
            });
    }
    for (const std::string& name : names) {
        const fs::path from = data_folder / name, to = partial / name;
        db::ReadCopy made;
        try {
            if (copy)
                copy(from, to);
            else
                made = db::copy_as_read(from.string(), to);
            to_disk(to);
            if (copy && !same_file_content(from, to))
                return give_up(name, [] { return std::string("the copy differs from the data file it was made from"); });
        } catch (const RuntimeError& e) {
            // Another program holds the file, or wrote it as it was copied: nothing of it is kept.
            std::error_code ignored;
            fs::remove(to, ignored);
            result.left_out.push_back(name + ": " + left_out_text(e, from.string()));
            continue;
        } catch (const db::UnreadableBeside& e) {
            result.failed_beside = e.path();
            result.failed_beside_kind = e.kind();
            return give_up(name, [&] { return failure_text(e, room()); });
        } catch (const std::exception& e) {
            return give_up(name, [&] { return failure_text(e, room()); });
        }
        if (made.kind == db::ReadCopy::Kind::journal_rolled_back)
            result.journals.push_back(name + ": the save was undone in the copy");
        else if (made.kind == db::ReadCopy::Kind::journal_not_its_own)
            result.journals.push_back(name + ": the journal was not made for this file (" + made.why +
                                      "), so the copy holds the file as it lies");
        // Copied whole either way; one that is no sound database is named (a copy as a reader
        // gets it is checked as it is made).
        if (!check_copies) continue;
        const std::string fault = copy ? db::Database::check_file((partial / name).string()) : made.fault;
        if (!fault.empty()) result.damaged.push_back(name + ": " + fault + "; " + what_the_copy_holds(made.kind));
    }
    try {
        to_disk(partial);
    } catch (const std::exception& e) {
        return give_up("", [&] { return "the folder could not be written to the disk (" + failure_text(e, room()) + ")"; });
    }
    // Complete: the dated name comes first and the mark goes after it, so a kill in between
    // leaves a dated folder holding the mark, which the next backup names and clears,
    // never a whole copy under the unfinished name without the mark.
    fs::rename(partial, target, ec);
    if (ec)
        return give_up("", [&] {
            return "the folder could not be named " + target.filename().string() + " (" + copy_failure_text(ec) + ")";
        });
    result.ok = true;
    result.folder = target;
    try {
        to_disk(data_folder);
    } catch (const std::exception& e) {
        // The copies are whole; only the new name may not survive a power loss. Said, and kept.
        result.failure = "the new folder name could not be written to the disk (" + failure_text(e, room()) + ")";
    }
    if (!fs::remove(target / kUnfinishedMark, ec) && ec && result.failure.empty())
        result.failure = "its mark of a backup under way could not be removed (" + copy_failure_text(ec) +
                         "); the next backup removes it";
    return result;
}

BackupReport backup_report(const fs::path& data_folder, BackupResult result) {
    BackupReport report;
    if (!result.ok) {
        std::string what = result.failed_file.empty()
                               ? std::string("The backup folder could not be made")
                               : (data_folder / result.failed_file).string() + " could not be copied";
        if (!result.failed_beside.empty())
            what += ": its " + result.failed_beside_kind + " " + result.failed_beside + " could not be read";
        report.text = "No backup was made: " + what + " (" + result.failure + "). No backup folder was left behind.";
        report.warning = true;
    } else {
        report.text = "The data files were copied to the folder \"" + result.folder.filename().string() + "\"" +
                      (result.left_out.empty() ? "" : ", all but those left out below");
        if (!result.failure.empty()) {
            report.text += ", but " + result.failure + ".";
            report.warning = true;
        }
    }
    if (result.ok && !result.left_out.empty()) {
        report.text += "\n\nThese data files were left out of this backup, and are left as they are:";
        for (const std::string& left : result.left_out) report.text += "\n    " + (data_folder / left).string() + ".";
        report.warning = true;
    }
    if (result.ok && !result.journals.empty()) {
        report.text += "\n\nA save that did not finish left its rollback journal beside these data files. Each copy "
                       "holds the file as its next opening gives it, and the file and its journal are left as they are:";
        for (const std::string& file : result.journals) report.text += "\n    " + (data_folder / file).string();
    }
    if (result.ok && !result.damaged.empty()) {
        report.text += "\n\nThese data files are damaged or are not databases:";
        for (const std::string& damaged : result.damaged) report.text += "\n    " + (data_folder / damaged).string();
        report.warning = true;
    }
    if (!result.removed.empty()) {
        report.text += result.removed.size() == 1
                           ? "\n\nThe unfinished folder of an earlier backup that was stopped part-way was removed:"
                           : "\n\nThe unfinished folders of earlier backups that were stopped part-way were removed:";
        for (const std::string& folder : result.removed) report.text += "\n    " + (data_folder / folder).string();
    }
    if (!result.leftovers.empty()) {
        report.text += "\n\nThe unfinished folders of earlier backups could not be removed; delete them:";
        for (const std::string& folder : result.leftovers) report.text += "\n    " + (data_folder / folder).string();
        report.warning = true;
    }
    if (!result.finished.empty()) {
        report.text += "\n\nAn earlier backup stopped as it ended had copied every file; its folder is kept:";
        for (const std::string& folder : result.finished) report.text += "\n    " + (data_folder / folder).string();
    }
    if (!result.unmarked.empty()) {
        report.text += "\n\nThese folders, named as a backup under way, hold copies of data files alone; a backup "
                       "stopped as it ended may have left them. They are left as they are: look at them, and delete "
                       "or rename them:";
        for (const std::string& folder : result.unmarked) report.text += "\n    " + (data_folder / folder).string();
    }
    for (const std::string& told : db::super_journals_told(result.super_journals)) {
        report.text += "\n\n" + told;
        report.warning = true;
    }
    return report;
}

}  // namespace velmorak
