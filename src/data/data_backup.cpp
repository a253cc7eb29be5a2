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
#include <system_error>
#include <unistd.h>

namespace velmorak {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUnfinished = " (unfinished)";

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
// folder; returns those that could not be removed.
std::vector<std::string> remove_unfinished_folders(const fs::path& data_folder) {
    std::vector<std::string> left;
    std::error_code ec;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(data_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("backup ") && name.ends_with(kUnfinished) && it->is_directory(ec)) found.push_back(it->path());
    }
    for (const fs::path& folder : found) {
        std::error_code removing;
        fs::remove_all(folder, removing);
        if (removing) left.push_back(folder.filename().string());
    }
    return left;
}

}  // namespace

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
    result.leftovers = remove_unfinished_folders(data_folder);
    const std::string base = backup_folder_name(now);
    fs::path target = data_folder / base;
    for (int n = 2; fs::exists(target, ec); ++n) target = data_folder / (base + " " + std::to_string(n));
    const fs::path partial = data_folder / (target.filename().string() + std::string(kUnfinished));
    fs::remove_all(partial, ec);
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
    if (!result.leftovers.empty()) {
        report.text += "\n\nThe unfinished folders of earlier backups could not be removed; delete them:";
        for (const std::string& folder : result.leftovers) report.text += "\n    " + (data_folder / folder).string();
        report.warning = true;
    }
    return report;
}

}  // namespace velmorak
