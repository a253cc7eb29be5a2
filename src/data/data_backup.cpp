#include "data/data_backup.h"

#include "common/file_patterns.h"
#include "platform/db/recordset.h"
#include "platform/db/two_file_transaction.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <system_error>
#include <unistd.h>

namespace velmorak {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUnfinished = " (unfinished)";

// The mark a backup writes into its unfinished folder as it makes it, and removes just
// before the folder takes its dated name.
constexpr const char* kUnfinishedMark = ".velmorak backup under way";
constexpr std::string_view kUnfinishedMarkText =
    "VELMORAK's backup is copying the data files into this folder. A folder holding this file was left by a backup "
    "that was stopped part-way; the next backup removes it.\n";

// Whether a folder name is of the form the backup gives its folders: "backup", the six
// numbers each after one blank and two blanks before the hour, and " N" for a second
// folder of the same second.
bool is_backup_folder_name(std::string_view name) {
    static const std::regex form("backup [0-9]+ [0-9]+ [0-9]+  [0-9]+ [0-9]+ [0-9]+( [0-9]+)?");
    return std::regex_match(name.begin(), name.end(), form);
}

}  // namespace

bool same_file_content(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
    std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
    std::array<char, 65536> x{}, y{};
    while (first && second) {
        first.read(x.data(), x.size());
        second.read(y.data(), y.size());
        if (first.gcount() != second.gcount() ||
            !std::equal(x.begin(), x.begin() + first.gcount(), y.begin()))
            return false;
    }
    return first.eof() && second.eof();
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

void copy_file_bytes(const fs::path& from, const fs::path& to) {
    Descriptor in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) raise_errno();
    Descriptor out{::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)};
    if (out.fd < 0) raise_errno();
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) raise_errno();
        if (got == 0) break;
        for (ssize_t written = 0; written < got;) {
            const ssize_t n = ::write(out.fd, buffer.data() + written, static_cast<std::size_t>(got - written));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) raise_errno();
            written += n;
        }
    }
    const int fd = out.fd;
    out.fd = -1;
    if (::close(fd) != 0) raise_errno();
}

namespace {

// Why a copy failed, in words that name no path (the message names the data file).
std::string failure_text(const std::exception& e) {
    if (const auto* fe = dynamic_cast<const fs::filesystem_error*>(&e)) return copy_failure_text(fe->code());
    if (const auto* se = dynamic_cast<const std::system_error*>(&e)) return copy_failure_text(se->code());
    return e.what();
}

// Removes the unfinished folders that earlier backups, killed part-way, left in the data
// folder: a folder (not a link) of the name form the backup gives them, holding the mark
// the backup wrote into it. Notes in `result` those removed and those that could not be.
void remove_unfinished_folders(const fs::path& data_folder, BackupResult& result) {
    std::error_code ec;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(data_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.ends_with(kUnfinished) || !is_backup_folder_name(std::string_view(name).substr(0, name.size() - kUnfinished.size())))
            continue;
        std::error_code kind;
        if (!fs::is_directory(fs::symlink_status(it->path(), kind))) continue;
        if (!fs::is_regular_file(fs::symlink_status(it->path() / kUnfinishedMark, kind))) continue;
        found.push_back(it->path());
    }
    for (const fs::path& folder : found) {
        std::error_code removing;
        fs::remove_all(folder, removing);
        (removing ? result.leftovers : result.removed).push_back(folder.filename().string());
    }
}

}  // namespace

std::string clear_working_name(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (status.type() == fs::file_type::not_found) return {};
    if (ec) return "something that cannot be read (" + copy_failure_text(ec) + ")";
    if (fs::is_symlink(status)) return "a link";
    if (fs::is_directory(status)) return "a folder";
    if (!fs::is_regular_file(status)) return "something other than a file";
    // What a run leaves: a file SQLite made (its header begins so), or one still empty.
    static constexpr char kHeader[] = "SQLite format 3";  // with its closing zero: 16 bytes
    char head[sizeof kHeader] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    const auto got = static_cast<std::size_t>(in.gcount());
    if (!in.eof() && !in) return "a file that cannot be read";
    if (got > 0 && (got < sizeof kHeader || !std::equal(head, head + sizeof head, kHeader)))
        return "a file that is no database";
    in.close();
    if (!fs::remove(path, ec) && ec) return "a file that cannot be removed (" + copy_failure_text(ec) + ")";
    const fs::path journal = path.string() + "-journal";
    if (fs::is_regular_file(fs::symlink_status(journal, ec))) fs::remove(journal, ec);
    return {};
}

std::string copy_failure_text(const std::error_code& code) {
    if (code == std::errc::no_space_on_device || code == std::errc::file_too_large
#ifdef EDQUOT
        || code.value() == EDQUOT
#endif
    )
        return "the disk is full";
    return code.message();
}

void sync_to_disk(const fs::path& file_or_folder) {
    Descriptor d{::open(file_or_folder.c_str(), O_RDONLY | O_CLOEXEC)};
    if (d.fd < 0) raise_errno();
    if (::fsync(d.fd) != 0) raise_errno();
}

void replace_file_whole(const fs::path& file, const fs::path& working, std::string_view text) {
    try {
        std::FILE* out = std::fopen(working.c_str(), "w");
        if (!out) raise_errno();
        const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
        const int error = errno;
        if (std::fclose(out) != 0 || !written) throw std::system_error(written ? errno : error, std::generic_category());
        sync_to_disk(working);
        fs::rename(working, file);
    } catch (...) {
        std::error_code ignored;
        fs::remove(working, ignored);
        throw;
    }
    sync_to_disk(file.has_parent_path() ? file.parent_path() : fs::path("."));
}

std::string backup_folder_name(const LocalDateTime& now) {
    std::string name = "backup";
    for (int part : {now.year, now.month, now.day}) name += " " + std::to_string(part);
    name += " ";
    for (int part : {now.hour, now.minute, now.second}) name += " " + std::to_string(part);
    return name;
}

BackupResult back_up_data_files(const fs::path& data_folder, const LocalDateTime& now, const BackupCopy& copy,
                                const BackupSync& sync, const std::vector<std::string>& files) {
    const BackupSync to_disk = sync ? sync : BackupSync(sync_to_disk);
    BackupResult result;
    std::error_code ec;
    // A killed move may have left a super-journal; a killed backup its unfinished folder.
    db::remove_stale_super_journals(data_folder);
    remove_unfinished_folders(data_folder, result);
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
    if (!fs::create_directory(partial, ec)) {
        result.failure = "the folder could not be made (" + (ec ? copy_failure_text(ec) : std::string("it exists")) + ")";
        return result;
    }
    const auto give_up = [&](std::string file, std::string failure) {
        std::error_code ignored;
        fs::remove_all(partial, ignored);
        result.failed_file = std::move(file);
        result.failure = std::move(failure);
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
            return give_up("", "the folder could not be made (" +
                                   copy_failure_text(std::error_code(error, std::generic_category())) + ")");
    }
    for (const std::string& name : files.empty() ? files_matching(data_folder, {"*.mdb"}) : files) {
        try {
            if (copy)
                copy(data_folder / name, partial / name);
            else
                copy_file_bytes(data_folder / name, partial / name);
            to_disk(partial / name);
            if (!same_file_content(data_folder / name, partial / name))
                return give_up(name, "the copy differs from the data file it was made from");
        } catch (const std::exception& e) {
            return give_up(name, failure_text(e));
        }
        // Copied whole either way; one that is no sound database is named.
        if (const std::string fault = db::Database::check_file((partial / name).string()); !fault.empty())
            result.damaged.push_back(name + ": " + fault);
    }
    try {
        to_disk(partial);
    } catch (const std::exception& e) {
        return give_up("", "the folder could not be written to the disk (" + failure_text(e) + ")");
    }
    // Complete: the mark goes before the dated name comes, so a folder of that name holds
    // the copies alone.
    if (!fs::remove(partial / kUnfinishedMark, ec) || ec)
        return give_up("", "the folder could not be finished (" + (ec ? copy_failure_text(ec) : std::string("its mark is gone")) + ")");
    fs::rename(partial, target, ec);
    if (ec) return give_up("", "the folder could not be named " + target.filename().string() + " (" + copy_failure_text(ec) + ")");
    try {
        to_disk(data_folder);
    } catch (const std::exception& e) {
        // The copies are whole; only the new name may not survive a power loss. Said, and kept.
        result.failure = "the new folder name could not be written to the disk (" + failure_text(e) + ")";
    }
    result.ok = true;
    result.folder = target;
    return result;
}

BackupReport backup_report(const fs::path& data_folder, const BackupResult& result) {
    BackupReport report;
    if (!result.ok) {
        const std::string what = result.failed_file.empty()
                                     ? std::string("The backup folder could not be made")
                                     : (data_folder / result.failed_file).string() + " could not be copied";
        report.text = "No backup was made: " + what + " (" + result.failure + "). No backup folder was left behind.";
        report.warning = true;
    } else {
        report.text = "The data files were copied to the folder \"" + result.folder.filename().string() + "\"";
        if (!result.failure.empty()) {
            report.text += ", but " + result.failure + ".";
            report.warning = true;
        }
    }
    if (result.ok && !result.damaged.empty()) {
        report.text += "\n\nThese data files are damaged or are not databases; each was copied as it stands:";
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
    return report;
}

}  // namespace velmorak
