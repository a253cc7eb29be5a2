#include "data/file_checks.h"

#include "data/data_backup.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmorak {

namespace {

namespace fs = std::filesystem;

// Times closer to the check than this may be of a write in the same time stamp step as
// the check (Linux steps by a clock tick, FAT by 2 s): such a state is checked again.
constexpr std::int64_t kTimeStampStepNs = 2'000'000'000;

std::int64_t nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// The file's path as the record names it.
std::string record_key(const std::string& path) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(path, ec);
    if (ec) canonical = fs::absolute(path, ec);
    return canonical.string();
}

struct Entry {
    FileState state;
    std::int64_t checked_ns = 0;
    std::string key;
};

// A line of the other kind: the file the program last had at a name ("had DEVICE INODE
// BIRTH PATH", or "put DEVICE INODE BIRTH WHEN PATH" for a file the program put at the name
// itself, noted before it did), which an earlier build reads as a line of another form and
// leaves out.
struct HadEntry {
    db::FileHad had;
    std::string key;
};

constexpr std::string_view kHadLine = "had ";
constexpr std::string_view kPutLine = "put ";

// The record: the files found sound, and the files the program last had.
struct Record {
    std::vector<Entry> checks;
    std::vector<HadEntry> had;
};

// One line of the record; nullopt for a line of another form.
std::optional<Entry> parse_line(const std::string& line) {
    std::istringstream fields(line);
    Entry e;
    fields >> e.state.device >> e.state.inode >> e.state.size >> e.state.modified_ns >> e.state.changed_ns >>
        e.state.change_counter >> e.checked_ns;
    if (!fields || fields.get() != ' ') return std::nullopt;
    std::getline(fields, e.key);
    if (e.key.empty()) return std::nullopt;
    return e;
}

// A line of the files the program last had; nullopt for a line of another form.
std::optional<HadEntry> parse_had_line(const std::string& line) {
    const bool put = line.starts_with(kPutLine);
    if (!put && !line.starts_with(kHadLine)) return std::nullopt;
    std::istringstream fields(line.substr(kHadLine.size()));
    HadEntry e;
    fields >> e.had.device >> e.had.inode >> e.had.birth;
    if (put) fields >> e.had.put_ns;
    if (!fields || fields.get() != ' ') return std::nullopt;
    std::getline(fields, e.key);
    if (e.key.empty()) return std::nullopt;
    return e;
}

// The record's lines; none when no file is there to read (whatever else stands there is
// never opened: a named pipe would hold the start for ever).
Record parse_record(const fs::path& record) {
    Record entries;
    std::istringstream in(read_whole_file(record).value_or(""));
    std::string line;
    while (std::getline(in, line)) {
        if (std::optional<Entry> e = parse_line(line)) entries.checks.push_back(std::move(*e));
        else if (std::optional<HadEntry> h = parse_had_line(line)) entries.had.push_back(std::move(*h));
    }
    return entries;
}

// Whether a text is what a write of the record leaves under its working name, whole or
// cut short by a kill: lines of the record's forms, the last perhaps cut within.
bool of_the_records_form(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (parse_line(line) || parse_had_line(line)) continue;
        // Only the last line may be cut short: digits it began with, or a beginning of "had ",
        // and no line after it.
        const bool last = in.eof();
        const bool begun = line.empty() || (line[0] >= '0' && line[0] <= '9') ||
                           kHadLine.starts_with(line.substr(0, kHadLine.size())) || line.starts_with(kHadLine) ||
                           kPutLine.starts_with(line.substr(0, kPutLine.size())) || line.starts_with(kPutLine);
        if (!last || !begun) return false;
    }
    return true;
}

// The working copy of the record a process writes, named by its process id.
fs::path working_copy(const fs::path& record, long pid) { return record.string() + ".tmp" + std::to_string(pid); }

// Removes the working copies of the record that processes killed while writing it left.
// Only under the folder's lock, held by this process, so that no process of another
// program run on the folder can be writing one; and never one of a process still running.
void remove_leftover_working_copies(const fs::path& record) {
    const fs::path folder = record.parent_path().empty() ? fs::path(".") : record.parent_path();
    const std::string prefix = record.filename().string() + ".tmp";
    const auto pid_in = [&](std::string_view name) {
        return name.starts_with(prefix) ? name.substr(prefix.size()) : std::string_view{};
    };
    std::error_code ec;
    for (const fs::path& path : working_files_of_ended_processes(folder, pid_in)) {
        // What the record's writes leave, and nothing else of that name: another text is the user's.
        const std::optional<std::string> text = read_whole_file(path);
        if (text && of_the_records_form(*text)) fs::remove(path, ec);
    }
}

// Whether the file a line of the record names is gone: such lines are not written again,
// so the record holds no more lines than files that exist.
bool gone(const std::string& key) {
    struct stat st {};
    return ::stat(key.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// Leaves out the lines of files that are gone; whether there were any.
bool leave_out_gone(Record& entries) {
    const std::size_t read = entries.checks.size() + entries.had.size();
    std::erase_if(entries.checks, [](const Entry& e) { return gone(e.key); });
    std::erase_if(entries.had, [](const HadEntry& e) { return gone(e.key); });
    return entries.checks.size() + entries.had.size() != read;
}

// Writes the record whole (see replace_file_whole): a reader finds the old record or the
// new, never a part. A record that cannot be written leaves the files to be checked again.
void write_record(const fs::path& record, const Record& entries) {
    remove_leftover_working_copies(record);
    std::ostringstream out;
    for (const Entry& e : entries.checks) {
        out << e.state.device << ' ' << e.state.inode << ' ' << e.state.size << ' ' << e.state.modified_ns << ' '
            << e.state.changed_ns << ' ' << e.state.change_counter << ' ' << e.checked_ns << ' ' << e.key << '\n';
    }
    for (const HadEntry& e : entries.had) {
        if (e.had.put_ns != 0)
            out << kPutLine << e.had.device << ' ' << e.had.inode << ' ' << e.had.birth << ' ' << e.had.put_ns << ' '
                << e.key << '\n';
        else
            out << kHadLine << e.had.device << ' ' << e.had.inode << ' ' << e.had.birth << ' ' << e.key << '\n';
    }
    try {
        replace_file_whole(record, working_copy(record, ::getpid()), out.str());
    } catch (const std::exception&) {
    }
}

// ---- The record as this process last read or wrote it ----------------------------------
// A start asks the record about each file it opens: it is read from its file once, and
// again only when its file changed (another process wrote it), told by its device, inode,
// size and times as FileState tells a database file's.

struct RecordStamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified_ns = 0, changed_ns = 0;
    bool operator==(const RecordStamp&) const = default;
};

std::optional<RecordStamp> record_stamp(const fs::path& record) {
    struct stat st {};
    if (::stat(record.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return RecordStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                       static_cast<std::uint64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

struct KeptRecord {
    fs::path record;
    std::optional<RecordStamp> stamp;  // of the file the entries were read from or written to
    Record entries;
};

std::mutex kept_record_mutex;
std::optional<KeptRecord> kept_record;
std::atomic<std::uint64_t> record_parses{0};

// Writes the record and keeps what it now holds.
void write_and_keep(const fs::path& record, Record entries) {
    write_record(record, entries);
    const std::lock_guard<std::mutex> lock(kept_record_mutex);
    kept_record = KeptRecord{record, record_stamp(record), std::move(entries)};
}

// The record's entries. A read from the file leaves out the lines of files that are gone
// and, when it found any, writes the record once without them.
Record read_record(const fs::path& record) {
    const std::optional<RecordStamp> stamp = record_stamp(record);
    {
        const std::lock_guard<std::mutex> lock(kept_record_mutex);
        if (stamp && kept_record && kept_record->record == record && kept_record->stamp == stamp)
            return kept_record->entries;
    }
    if (!stamp) return {};
    Record entries = parse_record(record);
    ++record_parses;
    if (leave_out_gone(entries)) {
        write_and_keep(record, entries);
    } else {
        const std::lock_guard<std::mutex> lock(kept_record_mutex);
        kept_record = KeptRecord{record, stamp, entries};
    }
    return entries;
}

bool settled(const FileState& state, std::int64_t checked_ns) {
    return state.modified_ns < checked_ns - kTimeStampStepNs && state.changed_ns < checked_ns - kTimeStampStepNs;
}

}  // namespace

std::optional<FileState> database_file_state(const std::string& path) {
    // SQLite keeps the journal beside the file a link leads to.
    const std::string file = record_key(path);
    struct stat beside {};
    for (const char* ending : {"-journal", "-wal"}) {
        if (::stat((file + ending).c_str(), &beside) == 0) return std::nullopt;
    }
    // Only a file is opened (see open_file_for_reading).
    const int fd = open_file_for_reading(path);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    unsigned char counter[4] = {};
    const bool read = ::fstat(fd, &st) == 0 && ::pread(fd, counter, sizeof counter, 24) == sizeof counter;
    ::close(fd);
    if (!read) return std::nullopt;
    FileState state;
    state.device = static_cast<std::uint64_t>(st.st_dev);
    state.inode = static_cast<std::uint64_t>(st.st_ino);
    state.size = static_cast<std::uint64_t>(st.st_size);
    state.modified_ns = nanoseconds(st.st_mtim);
    state.changed_ns = nanoseconds(st.st_ctim);
    state.change_counter = static_cast<std::uint32_t>(counter[0]) << 24 | static_cast<std::uint32_t>(counter[1]) << 16 |
                           static_cast<std::uint32_t>(counter[2]) << 8 | counter[3];
    return state;
}

FileChecks::FileChecks(const std::filesystem::path& folder) : record_(folder / kFileChecksRecord) {}

FileChecks::Start FileChecks::begin(const std::string& path) {
    Start start;
    start.at_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    start.state = database_file_state(path);
    return start;
}

bool FileChecks::unchanged_since_sound(const std::string& path) const {
    const auto now = database_file_state(path);
    if (!now) return false;
    const std::string key = record_key(path);
    for (const Entry& e : read_record(record_).checks) {
        if (e.key == key) return e.state == *now && settled(e.state, e.checked_ns);
    }
    return false;
}

void FileChecks::record_sound(const std::string& path, const Start& start) const {
    if (!start.state || database_file_state(path) != start.state) return;
    const std::string key = record_key(path);
    if (key.find('\n') != std::string::npos) return;  // a line a file
    Record entries = read_record(record_);
    std::erase_if(entries.checks, [&](const Entry& e) { return e.key == key; });
    leave_out_gone(entries);
    entries.checks.push_back({*start.state, start.at_ns, key});
    write_and_keep(record_, std::move(entries));
}

void FileChecks::forget_sound(const std::string& path) const {
    const std::string key = record_key(path);
    Record entries = read_record(record_);
    const std::size_t before = entries.checks.size();
    std::erase_if(entries.checks, [&](const Entry& e) { return e.key == key; });
    if (entries.checks.size() == before) return;  // nothing to forget: nothing written
    leave_out_gone(entries);
    write_and_keep(record_, std::move(entries));
}

db::LastSeen FileChecks::last_seen(const std::string& path) const {
    const std::string key = record_key(path);
    const Record entries = read_record(record_);
    db::LastSeen seen;
    for (const Entry& e : entries.checks)
        if (e.key == key) seen.checked = db::LastChecked{e.state.device, e.state.inode, e.state.change_counter};
    for (const HadEntry& e : entries.had)
        if (e.key == key) seen.had = e.had;
    return seen;
}

void FileChecks::note_had(const std::string& path, const db::FileHad& had) const {
    const std::string key = record_key(path);
    if (key.find('\n') != std::string::npos) return;  // a line a file
    Record entries = read_record(record_);
    const auto noted = std::find_if(entries.had.begin(), entries.had.end(), [&](const HadEntry& e) { return e.key == key; });
    if (noted != entries.had.end() && noted->had == had) return;  // noted already: nothing written
    if (noted != entries.had.end()) noted->had = had;
    else entries.had.push_back({had, key});
    leave_out_gone(entries);
    write_and_keep(record_, std::move(entries));
}

void keep_notes_of_files_in(const std::filesystem::path& folder) { db::keep_file_notes(FileChecks{folder}.notes()); }

db::FileNotes FileChecks::notes() const {
    const FileChecks checks = *this;
    return {[checks](const std::string& path) { return checks.last_seen(path); },
            [checks](const std::string& path, const db::FileHad& had) { checks.note_had(path, had); }};
}

std::uint64_t FileChecks::records_parsed() { return record_parses.load(); }

namespace {

FileChecks::CheckReport check_report;

}  // namespace

void FileChecks::set_check_report(CheckReport report) { check_report = std::move(report); }

void FileChecks::check_when_changed(const std::string& path, const std::function<bool()>& check) const {
    if (unchanged_since_sound(path)) return;
    const Start start = begin(path);
    struct Told {
        const CheckReport report = check_report;  // the one told of the beginning is told of the end
        explicit Told(const std::string& path) {
            if (report) report(path);
        }
        ~Told() {
            if (report) report("");
        }
    } told(path);
    if (check()) record_sound(path, start);
}

}  // namespace velmorak
