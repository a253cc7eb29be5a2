#include "data/file_checks.h"

#include "data/data_backup.h"

#include <chrono>
#include <fstream>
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

std::vector<Entry> read_record(const fs::path& record) {
    std::vector<Entry> entries;
    std::ifstream in(record);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Entry e;
        fields >> e.state.device >> e.state.inode >> e.state.size >> e.state.modified_ns >> e.state.changed_ns >>
            e.state.change_counter >> e.checked_ns;
        if (!fields || fields.get() != ' ') continue;
        std::getline(fields, e.key);
        if (!e.key.empty()) entries.push_back(std::move(e));
    }
    return entries;
}

// Writes the record whole (see replace_file_whole): a reader finds the old record or the
// new, never a part. A record that cannot be written leaves the files to be checked again.
void write_record(const fs::path& record, const std::vector<Entry>& entries) {
    std::ostringstream out;
    for (const Entry& e : entries) {
        out << e.state.device << ' ' << e.state.inode << ' ' << e.state.size << ' ' << e.state.modified_ns << ' '
            << e.state.changed_ns << ' ' << e.state.change_counter << ' ' << e.checked_ns << ' ' << e.key << '\n';
    }
    try {
        replace_file_whole(record, record.string() + ".tmp" + std::to_string(::getpid()), out.str());
    } catch (const std::exception&) {
    }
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
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    unsigned char counter[4] = {};
    const bool read = ::fstat(fd, &st) == 0 && ::pread(fd, counter, sizeof counter, 24) == sizeof counter;
    ::close(fd);
    if (!read || !S_ISREG(st.st_mode)) return std::nullopt;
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
    for (const Entry& e : read_record(record_)) {
        if (e.key == key) return e.state == *now && settled(e.state, e.checked_ns);
    }
    return false;
}

void FileChecks::record_sound(const std::string& path, const Start& start) const {
    if (!start.state || database_file_state(path) != start.state) return;
    const std::string key = record_key(path);
    if (key.find('\n') != std::string::npos) return;  // a line a file
    std::vector<Entry> entries = read_record(record_);
    std::erase_if(entries, [&](const Entry& e) { return e.key == key; });
    entries.push_back({*start.state, start.at_ns, key});
    write_record(record_, entries);
}

void FileChecks::check_when_changed(const std::string& path, const std::function<bool()>& check) const {
    if (unchanged_since_sound(path)) return;
    const Start start = begin(path);
    if (check()) record_sound(path, start);
}

}  // namespace velmorak
