/*
 * Lists the tables of an events database a user may choose, checks new names, and decides whether
 * a chosen file is the active database, with the texts that say so. The comparison runs from the
 * cheapest evidence to the dearest: the system's own answer for the paths as written, then the
 * spellings of both files' paths, then a mark on the file, and last the bytes. Each step settles
 * the question or hands it on, so their order matters. What it yields selects the wording of the
 * refusal. Nothing is kept between calls.
 */
#include "data/event_tables.h"

#include "data/event_store.h"
#include "data/event_store_internal.h"
#include "platform/db/file_systems.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace velmorak {

std::vector<std::string> event_table_names(db::Database& database) {
    std::vector<std::string> names = database.table_names();
    // Erasing in place keeps the remaining names in the order the database gave them.
    std::erase_if(names, [](const std::string& name) { return name.starts_with(kSystemTablePrefix); });
    return names;
}

bool usable_database_name(std::string_view name) {
    return !event_store_detail::trim_blanks(name).empty() && is_plain_name(name);
}

bool usable_table_name(std::string_view name) {
    // Trimmed before the prefix is compared, so " MSysNotes" is refused just as "MSysNotes" is.
    return usable_database_name(name) && !event_store_detail::trim_blanks(name).starts_with(kSystemTablePrefix);
}

bool same_file(const std::string& a, const std::string& b) {
    const auto first = db::Database::resolve_path(a);
    const auto second = db::Database::resolve_path(b);
    if (!first || !second) return false;
    // With an error code the comparison does not throw; a file that vanishes after both paths were
    // resolved gives false.
    std::error_code ec;
    const bool equivalent = std::filesystem::equivalent(*first, *second, ec);
    return !ec && equivalent;
}

namespace {

// A file's whole paths: as written, as found on the disk, and at the end of its links.
std::vector<std::string> paths_of_file(const std::string& folder, const std::string& name) {
    std::error_code ec;
    const std::filesystem::path written = std::filesystem::absolute(std::filesystem::path(folder) / name, ec);
    // The first entry is there even when nothing is on the disk. A second entry means the file was
    // found, which active_file_match relies on when it tests the size and reads index 1.
    std::vector<std::string> paths{(ec ? std::filesystem::path(folder) / name : written).lexically_normal().string()};
    const auto found = db::Database::resolve_path(paths.front());
    if (!found) return paths;
    paths.push_back(*found);
    const std::filesystem::path target = std::filesystem::weakly_canonical(*found, ec);
    if (!ec) paths.push_back(target.string());
    return paths;
}

// The file as a message names it: as found on the disk where it is there.
std::string file_as_found(const std::string& file) { return db::Database::resolve_path(file).value_or(file); }

}  // namespace

ActiveFileMatch active_file_match(const std::string& folder, const std::string& name,
                                  const std::string& active_folder, const std::string& active_name) {
    // An empty name would leave the folder itself as the path compared.
    if (name.empty() || active_name.empty()) return ActiveFileMatch::none;
    const std::vector<std::string> file = paths_of_file(folder, name);
    const std::vector<std::string> active = paths_of_file(active_folder, active_name);
    if (same_file(file.front(), active.front())) return ActiveFileMatch::the_file;
    bool other_capitals = false;
    for (const std::string& one : file)
        for (const std::string& other : active) {
            // Equal text counts even where same_file said false because neither file exists.
            if (one == other) return ActiveFileMatch::the_file;
            other_capitals = other_capitals || db::same_file_name(one, other);
        }
    // Decided after both loops, since a later pair may match exactly and that answer is the
    // stronger. It also comes before the file is asked: "/d/mine.mdb" beside an active
    // "/d/MINE.MDB" is refused even where they are two files.
    if (other_capitals) return ActiveFileMatch::path_in_other_capitals;
    // Both found on the disk: device and inode settle it on local file systems; through another
    // mount (a FUSE view, a network share of this disk) the file itself is asked.
    if (file.size() < 2 || active.size() < 2) return ActiveFileMatch::none;
    // Index 1 is the path as found on the disk, not the spelling the caller gave.
    switch (db::one_file(file[1], active[1])) {
    case db::OneFile::yes: return ActiveFileMatch::the_file;
    case db::OneFile::no: return ActiveFileMatch::none;
    case db::OneFile::cannot_tell: break;
    }
    // No mark tells: shown another only by other bytes, whatever its name.
    switch (db::same_bytes_read_afresh(file[1], active[1])) {
    case db::SameBytes::differ: return ActiveFileMatch::none;
    case db::SameBytes::same: return ActiveFileMatch::not_told_apart;
    case db::SameBytes::not_read: break;
    }
    // Bytes that could not be compared prove no difference, so the answer stays a refusal.
    return ActiveFileMatch::not_read_apart;
}

// Call it only for a match other than `none`: the last return takes whatever the tests before it
// leave, and would speak of capitals.
std::string active_file_refusal_text(ActiveFileMatch match, Deleting deleting, const std::string& active_folder,
                                     const std::string& active_name, const std::string& chosen) {
    const std::string what = deleting == Deleting::table ? "a table from " : "";
    const std::string active = (std::filesystem::path(active_folder) / active_name).string();
    // Left without a full stop, because each return ends the sentence its own way.
    const std::string files = "\n\nThe active database is " + active + "; the database chosen is " + chosen;
    if (match == ActiveFileMatch::the_file)
        return "You cannot delete " + what + "the active database." + files + ", the same file.";
    const std::string through_a_mount = "You cannot delete " + what +
                                        "a database the system cannot tell from the active database: it is reached "
                                        "through a network share or another mount, where the system does not say "
                                        "whether it is another file, ";
    if (match == ActiveFileMatch::not_told_apart)
        return through_a_mount + "and it holds the very bytes of the active database, so it may be that file. If it "
                                 "is a copy, delete it by other means, or here once it differs from the active "
                                 "database." + files + ".";
    if (match == ActiveFileMatch::not_read_apart)
        return through_a_mount + "and it could not be read whole to compare it with the active database (it cannot "
                                 "be read, its file system did not answer in time, or it changed as it was read)." +
               files + ".";
    return "You cannot delete " + what + "a database whose path is the active database's in other capitals: on a "
           "disk that ignores capitals it is the active database." + files + ".";
}

std::string table_to_delete_text(const std::string& table, const std::string& file) {
    // A file no longer on the disk is named by the path given.
    return "It is the table " + table + " of the events database " + file_as_found(file) + ".";
}

std::string database_to_delete_text(const std::string& file) {
    return "It is the events database " + file_as_found(file) + ".";
}

}  // namespace velmorak
