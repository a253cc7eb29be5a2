#include "data/data_backup.h"

#include "common/file_patterns.h"
#include "platform/db/recordset.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

namespace velmorak {

namespace fs = std::filesystem;

namespace {

// True when both files hold the same bytes.
bool same_content(const fs::path& a, const fs::path& b) {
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

// The copy must open as a database and hold, byte for byte, what its source file holds.
void check_copy(const fs::path& source, const fs::path& copy) {
    db::Database::open(copy.string())->close();
    if (!same_content(source, copy)) throw std::runtime_error("the copy differs from the data file it was made from");
}

}  // namespace

std::string backup_folder_name(const LocalDateTime& now) {
    std::string name = "backup";
    for (int part : {now.year, now.month, now.day}) name += " " + std::to_string(part);
    name += " ";
    for (int part : {now.hour, now.minute, now.second}) name += " " + std::to_string(part);
    return name;
}

BackupResult back_up_data_files(const fs::path& data_folder, const LocalDateTime& now, const BackupCopy& copy,
                                const std::vector<std::string>& files) {
    BackupResult result;
    std::error_code ec;
    const std::string base = backup_folder_name(now);
    fs::path target = data_folder / base;
    for (int n = 2; fs::exists(target, ec); ++n) target = data_folder / (base + " " + std::to_string(n));
    const fs::path partial = data_folder / (target.filename().string() + " (unfinished)");
    fs::remove_all(partial, ec);
    if (!fs::create_directory(partial, ec)) {
        result.failure = "the folder could not be made (" + (ec ? ec.message() : std::string("it exists")) + ")";
        return result;
    }
    for (const std::string& name : files.empty() ? files_matching(data_folder, {"*.mdb"}) : files) {
        try {
            if (copy)
                copy(data_folder / name, partial / name);
            else
                fs::copy_file(data_folder / name, partial / name);
            check_copy(data_folder / name, partial / name);
        } catch (const std::exception& e) {
            fs::remove_all(partial, ec);
            result.failed_file = name;
            result.failure = e.what();
            return result;
        }
    }
    fs::rename(partial, target, ec);
    if (ec) {
        result.failure = "the folder could not be named " + target.filename().string() + " (" + ec.message() + ")";
        fs::remove_all(partial, ec);
        return result;
    }
    result.ok = true;
    result.folder = target;
    return result;
}

}  // namespace velmorak
