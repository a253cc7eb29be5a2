#include "data/reference_upgrade_internal.h"

#include "data/data_backup.h"
#include "platform/db/recordset.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace velmorak {

namespace fs = std::filesystem;

namespace upgrade {

namespace {

constexpr std::string_view kBackupRecord = kUpgradeBackupRecord;

// The copy of a data file in a backup folder, its name matched ignoring case as the data
// files are; empty when the folder holds none.
fs::path copy_in(const fs::path& folder, const std::string& name) {
    const auto found = db::Database::resolve_path((folder / name).string());
    return found ? fs::path(*found) : fs::path();
}

}  // namespace

// ---- Working files ------------------------------------------------------------------

std::string why_folder_not_synced(const fs::path& file) {
    try {
        db::sync_folder_of(file);
        return {};
    } catch (const std::exception& error) {
        return plain_failure(error);
    }
}

fs::path data_file_in(const fs::path& data_folder, std::string_view name) {
    const std::string path = (data_folder / name).string();
    return db::Database::resolve_path(path).value_or(path);
}

// A working file's name: the file's own name, what the working file is for, and the id
// of the process making it, so that no other process takes it for its own.
fs::path working_name(const fs::path& file, std::string_view what) {
    return file.string() + "." + std::string(what) + "-" + std::to_string(::getpid());
}

namespace {

// Whether a text is what a write of the backup record leaves under its working name,
// whole or cut short: the backup folder's name, then a line a file with a tab in it.
bool of_the_backup_records_form(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    for (bool first = true; std::getline(in, line); first = false) {
        const bool cut = in.eof();  // the last line, written only in part
        if (first ? std::string_view("backup ").starts_with(line.substr(0, 7)) && (cut || line.starts_with("backup "))
                  : cut || line.find('\t') != std::string::npos)
            continue;
        return false;
    }
    return true;
}

// Whether a file of a working name holds what the upgrade writes there: a database
// (whole or in part), the journal of SQLite's work on one, or a backup record.
bool left_by_the_upgrade(const fs::path& path, bool journal, bool record) {
    if (record) {
        const std::optional<std::string> text = read_whole_file(path);
        return text && of_the_backup_records_form(*text);
    }
    const std::optional<std::string> start = read_file_start(path, 28);
    return start && (journal ? begins_as_a_journal(*start) : begins_as_a_database(start->substr(0, 16)));
}

}  // namespace

// The working files an upgrade that ended part-way left in the data folder: "FILE.upgrading"
// or "FILE.copying" (the backup record's too), with the process id after a "-" (none from
// earlier builds), and their journals. Those of a process still running are left to it,
// and so is anything that is not what the upgrade writes there: a folder, a link, a file
// of other contents.
std::vector<std::string> remove_leftovers(const fs::path& data_folder) {
    std::error_code ec;
    std::vector<fs::path> leftovers;
    std::vector<std::string_view> files{kBackupRecord};
    for (const ReferenceFileRule& rule : reference_file_rules()) files.push_back(rule.file);
    for (fs::directory_iterator it(data_folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A working file is a file: a folder or link of such a name is not the upgrade's.
        std::error_code kind;
        if (!fs::is_regular_file(it->symlink_status(kind))) continue;
        std::string name = it->path().filename().string();
        const bool journal = name.size() > 8 && name.compare(name.size() - 8, 8, "-journal") == 0;
        if (journal) name.resize(name.size() - 8);
        for (std::string_view file : files) {
            if (name.size() <= file.size() + 1 || !iequals(name.substr(0, file.size()), file)) continue;
            std::string_view rest = std::string_view(name).substr(file.size());
            std::string_view what;
            for (std::string_view w : {".upgrading", ".copying"})
                if (rest.substr(0, w.size()) == w) what = w;
            if (what.empty()) continue;
            rest.remove_prefix(what.size());
            // No process id (an earlier build's name), or one as the program writes it of a
            // process that has ended.
            if (!rest.empty() && (rest[0] != '-' || !names_an_ended_process(rest.substr(1)))) continue;
            if (left_by_the_upgrade(it->path(), journal, file == kBackupRecord)) leftovers.push_back(it->path());
        }
    }
    // A journal goes with its working file, or alone when that is gone already.
    std::sort(leftovers.begin(), leftovers.end());
    std::vector<std::string> removed;
    for (const fs::path& path : leftovers) {
        const std::string name = path.filename().string();
        const bool journal = name.ends_with("-journal");
        if (journal && std::binary_search(leftovers.begin(), leftovers.end(),
                                          fs::path(path.string().substr(0, path.string().size() - 8)))) {
            fs::remove(path, ec);
            continue;
        }
        if (fs::remove(path, ec)) removed.push_back(name);
    }
    return removed;
}

// Copies `from` to `to` through a working name beside `to`, on the disk before the rename
// and the rename on the disk after it; a failure removes the working copy. Returns why the
// rename could not be written to the disk ("" when it was): the copy is in place then.
std::string copy_into_place(const fs::path& from, const fs::path& to) {
    const fs::path part = working_name(to, "copying");
    try {
        remove_working_copy(part);
        copy_file_bytes(from, part);
        sync_to_disk(part);
        db::note_file_put(to.string(), part.string());
        fs::rename(part, to);
    } catch (...) {
        remove_working_copy(part);
        throw;
    }
    return why_folder_not_synced(to);
}

// ---- The record of the upgrade's backup -------------------------------------------------

std::string file_stamp(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return {};
    const auto time = fs::last_write_time(file, ec);
    if (ec) return {};
    return std::to_string(size) + " " + std::to_string(time.time_since_epoch().count());
}

namespace {

// The stamp of a file as file_stamp writes it: its size and time of change, or "" where
// they could not be read.
bool of_a_stamps_form(std::string_view stamp) {
    if (stamp.empty()) return true;
    const std::size_t blank = stamp.find(' ');
    if (blank == std::string_view::npos) return false;
    const auto digits = [](std::string_view text, bool sign) {
        if (sign && !text.empty() && text.front() == '-') text.remove_prefix(1);
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return digits(stamp.substr(0, blank), false) && digits(stamp.substr(blank + 1), true);
}

// The record as write_backup_record writes it, read from its text; nullopt for a text of
// any other form (a user's file of that name, random bytes, a record cut short): the
// backup folder's name on the first line, then one line per file copied, its name, a tab
// and its stamp, each line ended.
std::optional<BackupRecord> parse_backup_record(const std::string& text) {
    if (text.empty() || text.back() != '\n') return std::nullopt;
    BackupRecord record;
    std::istringstream in(text);
    std::string line;
    for (bool first = true; std::getline(in, line); first = false) {
        if (first) {
            if (!is_backup_folder_name(line)) return std::nullopt;
            record.folder = line;
            continue;
        }
        const std::size_t tab = line.find('\t');
        if (tab == 0 || tab == std::string::npos || line.find('\t', tab + 1) != std::string::npos ||
            !of_a_stamps_form(std::string_view(line).substr(tab + 1)))
            return std::nullopt;
        record.files[line.substr(0, tab)] = line.substr(tab + 1);
    }
    if (record.folder.empty()) return std::nullopt;
    return record;
}

}  // namespace

BackupRecordFile read_backup_record_file(const fs::path& data_folder) {
    // Read only from a file: what else stands at its name counts as no record, and is
    // named by the start (tell_what_stands_in_place_of_own_files).
    BackupRecordFile found;
    const std::optional<std::string> text = read_whole_file(data_folder / kBackupRecord);
    if (!text) return found;
    found.record = parse_backup_record(*text);
    found.of_another_form = !found.record.has_value();
    return found;
}

std::optional<BackupRecord> read_backup_record(const fs::path& data_folder) {
    return read_backup_record_file(data_folder).record;
}

void write_backup_record(const fs::path& data_folder, const BackupRecord& record) {
    const fs::path path = data_folder / kBackupRecord;
    // A file of that name holding anything but a record of the upgrade's is the user's:
    // never written over.
    if (read_backup_record_file(data_folder).of_another_form)
        throw std::runtime_error(std::string(kBackupRecordOfAnotherForm));
    std::string text = record.folder + "\n";
    for (const auto& [name, stamp] : record.files) text += name + "\t" + stamp + "\n";
    replace_file_whole(path, working_name(path, "copying"), text);
}

std::string remove_backup_record(const fs::path& data_folder) {
    std::error_code ec;
    const fs::path record = data_folder / kBackupRecord;
    // Only the record as the upgrade writes it: a file of another form there is the user's.
    if (!read_backup_record(data_folder)) return {};
    if (!fs::remove(record, ec)) return {};
    // The record names a complete backup folder: one come back after a power loss names
    // it again at the next start, which the user is told may happen.
    return why_folder_not_synced(record);
}

// ---- Backup folders -------------------------------------------------------------------

// The backup folders of the data folder, newest first: "backup Y M D  h m s", with " N"
// after a name made a second time in the same second. The unfinished folder of a backup
// under way or killed is not one of them.
std::vector<fs::path> backup_folders_newest_first(const fs::path& data_folder) {
    std::vector<std::pair<std::array<long, 7>, fs::path>> found;
    std::error_code ec;
    for (fs::directory_iterator it(data_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (!name.starts_with("backup ") || !it->is_directory(kind)) continue;
        std::istringstream parts(name.substr(7));
        std::array<long, 7> when{};
        for (std::size_t i = 0; i < 6; ++i) parts >> when[i];
        if (!parts) continue;
        when[6] = 1;
        if (!(parts >> std::ws).eof() && !(parts >> when[6])) continue;
        if (!(parts >> std::ws).eof()) continue;
        found.emplace_back(when, it->path());
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<fs::path> folders;
    for (auto& [when, path] : found) folders.push_back(std::move(path));
    return folders;
}

// The newest backup folder holding a copy of each file named that is byte for byte the
// file as it is now; empty when the newest one holding the first file does not. Such a
// folder serves the upgrade as a new backup would (it may be one a start killed before it
// could note it made).
fs::path backup_of_files_as_they_are(const std::vector<fs::path>& folders, const fs::path& data_folder,
                                     const std::vector<std::string>& names) {
    if (names.empty()) return {};
    for (const fs::path& folder : folders) {
        if (copy_in(folder, names.front()).empty()) continue;
        for (const std::string& name : names) {
            const fs::path copy = copy_in(folder, name);
            if (copy.empty() || !same_file_content(copy, data_folder / name)) return {};
        }
        return folder;
    }
    return {};
}

}  // namespace upgrade

KeptCopy keep_copy_of_damaged_file(const fs::path& data_folder, std::string_view file_name, const LocalDateTime& now) {
    const std::string name = upgrade::data_file_in(data_folder, file_name).filename().string();
    const fs::path held =
        upgrade::backup_of_files_as_they_are(upgrade::backup_folders_newest_first(data_folder), data_folder, {name});
    if (!held.empty()) return {held.filename().string(), {}, {}};
    const BackupResult backup = back_up_data_files(data_folder, now, copy_as_it_stands, {}, {name});
    if (backup.ok) return {backup.folder.filename().string(), {}, backup.failure};
    return {{}, backup.failure, {}};
}

FileUpgrade replace_damaged_delivered_file(const fs::path& data_folder, const fs::path& shipped_folder,
                                           std::string_view file_name, const std::string& damage,
                                           const LocalDateTime& now) {
    FileUpgrade result;
    result.file = std::string(file_name);
    result.action = FileUpgrade::Action::Damaged;
    result.failure = damage;
    const fs::path shipped = shipped_folder / file_name;
    try {
        result.to_version = content_version(shipped);
    } catch (const std::exception&) {
        result.copy_failure = "no delivered file to put in its place";
        return result;
    }
    const KeptCopy kept = keep_copy_of_damaged_file(data_folder, file_name, now);
    if (kept.folder.empty()) {
        result.copy_failure = kept.failure;
        return result;
    }
    result.kept_in = kept.folder;
    const fs::path file = upgrade::data_file_in(data_folder, file_name);
    try {
        result.failure = upgrade::copy_into_place(shipped, file);
    } catch (const std::exception& error) {
        result.copy_failure = "the delivered file could not be copied: " + upgrade::plain_failure(error);
        return result;
    }
    if (result.failure.empty()) result.failure = kept.not_on_disk;
    result.action = FileUpgrade::Action::Replaced;
    result.damage = damage;
    return result;
}

std::string last_sound_backup(const fs::path& data_folder, std::string_view file_name) {
    const ReferenceFileRule* rule = reference_file_rule(file_name);
    if (!rule) return {};
    const std::string name = upgrade::data_file_in(data_folder, file_name).filename().string();
    for (const fs::path& folder : upgrade::backup_folders_newest_first(data_folder)) {
        const fs::path copy = upgrade::copy_in(folder, std::string(file_name));
        if (copy.empty()) continue;
        // A copy of the file as it is now is no sound copy of it, whatever a check of the
        // copy finds: the file is the one found damaged.
        if (!upgrade::backup_of_files_as_they_are({folder}, data_folder, {name}).empty()) continue;
        const FileUpgrade::Action action = check_reference_file(copy, *rule).action;
        if (action == FileUpgrade::Action::Current || action == FileUpgrade::Action::NeedsSetUp)
            return folder.filename().string();
    }
    return {};
}

}  // namespace velmorak
