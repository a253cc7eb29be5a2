#include "data/reference_databases.h"

#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "data/data_backup.h"
#include "data/file_checks.h"
#include "data/locked_files.h"
#include "data/reference_upgrade.h"
#include "data/row_faults.h"
#include "platform/db/sqlite_support.h"
#include "platform/runtime_error.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace velmorak {

namespace {

// The error of a file whose pages are damaged (or a disk error reading it).
constexpr int kDamagedFileError = 3043;

std::string describe_database(std::string_view file_name) {
    if (file_name == kStarsDatabaseFile) return "The star database";
    if (file_name == kOuter3DatabaseFile) return "The outer-planet database";
    if (file_name == kAsteroidDatabaseFile) return "The asteroid database";
    if (file_name == kPlaceDatabaseFile) return "The place database";
    if (file_name == "option.mdb") return "The option database";
    return "The database";
}

// How the messages name a database: what it is, and its file ("The star database \"stars.mdb\"").
std::string named_database(std::string_view file_name) {
    return describe_database(file_name) + " \"" + std::string(file_name) + "\"";
}

// How the data files are built: the closing part of the missing and damaged messages.
std::string build_command_text(std::string_view data_folder) {
    std::string text = "run\n    ./run.sh \"";
    text += data_folder;
    text += "\"\nin the VELMORAK source folder (or tools/prepare_data_folder.sh \"";
    text += data_folder;
    text += "\" BUILD_FOLDER), then start VELMORAK again.";
    return text;
}

// The file a path names, its name matched ignoring case as the databases open it.
std::string resolved_path(const std::string& path) {
    const auto found = db::Database::resolve_path(path);
    return found ? *found : path;
}

// The closing words of a replacement's message where the backup folder holding the file as
// it was could not be saved to the disk ("" where it was).
std::string unsaved_folder_text(const FileUpgrade& replaced) {
    return replaced.failure.empty() ? std::string()
                                    : " (Saving the folder to the disk failed: " + replaced.failure + ".)";
}

// The message of a damaged file nobody edits that was replaced by the delivered one.
std::string replaced_database_text(std::string_view file_name, std::string_view data_folder,
                                   const FileUpgrade& replaced) {
    return named_database(file_name) + " in the data folder " + std::string(data_folder) + " was damaged: " +
           replaced.damage +
           ".\n\nIt holds nothing of yours, so VELMORAK put the delivered file in its place. The damaged file was "
           "kept as it was in \"" + replaced.kept_in + "\"." + unsaved_folder_text(replaced);
}

// The opening of the messages of a sound delivered file nobody edits that holds a value no
// calculation can use: the file, and `line`, which names the value.
std::string holds_unusable_text(std::string_view file_name, std::string_view data_folder, const std::string& line) {
    return named_database(file_name) + " in the data folder " + std::string(data_folder) +
           " holds what VELMORAK cannot use (another program wrote it; SQLite finds the file sound):\n\n    " + line;
}

// The message of such a file replaced by the delivered one.
std::string values_replaced_text(std::string_view file_name, std::string_view data_folder,
                                 const FileUpgrade& replaced) {
    return holds_unusable_text(file_name, data_folder, replaced.damage) +
           "\n\nIt holds nothing of yours, so VELMORAK put the delivered file in its place. The file as it was is "
           "kept in \"" +
           replaced.kept_in + "\"." + unsaved_folder_text(replaced);
}

// The message of such a file that could not be replaced: what it holds, why it was not
// replaced, and how it is built again. The program ends after it.
std::string values_not_replaced_text(std::string_view file_name, std::string_view data_folder,
                                     const DamagedDatabase& found) {
    std::string text =
        holds_unusable_text(file_name, data_folder, found.fault) + "\n\nIt could not be replaced by the delivered file";
    text += " (" + (found.copy_failure.empty() ? std::string("there is none") : found.copy_failure) + ")";
    if (!found.kept_in.empty()) text += ". A copy of it as it is was kept in \"" + found.kept_in + "\"";
    text += ".\n\nIt is built again with the program: delete it, then ";
    return text + build_command_text(data_folder);
}

// Shows a fatal message; the program ends there.
[[noreturn]] void end_with(Messages& messages, std::string_view title, std::string text) {
    Message message{std::string(title), std::move(text), MessageIcon::Critical, MessageButtons::Ok};
    messages.show(message);
    messages.end_program(message);
    std::abort();  // end_program never returns
}

// Ends the start naming a reference file another program holds locked, the program and what
// its lock does: for place.mdb in the words of its fatal message (QZ5), for the others in a
// box that gives the error's number. A lock is no damage: the file is left as it is.
[[noreturn]] void end_as_locked(Messages& messages, std::string_view data_folder, std::string_view file_name) {
    const std::string locked = locked_reference_database_text(file_name, data_folder);
    if (file_name == kPlaceDatabaseFile)
        fatal_error(messages, "OPEN TIME CHANGE",
                    fatal_error_number_text("QZ5-Error opening TIME CHANGE DATABASE", db::detail::record_locked,
                                            without_closing_stop(locked + " " + std::string(kLockedReferenceAdvice))));
    end_with(messages, kDatabaseNotAFileTitle,
             without_closing_stop(locked) + " (error " + std::to_string(db::detail::record_locked) +
                 "). VELMORAK leaves it as it is.\n\n" + std::string(kLockedReferenceAdvice));
}

// A tabulated table's fields as the calculation reads them: the day, then each body's x, y, z.
std::vector<std::string> tabulated_fields(TabulatedTableKind kind) {
    std::vector<std::string> fields{std::string(kDayNumberField)};
    for (int c = 1; c <= tabulated_column_count(kind); ++c)
        for (int a = 0; a < 3; ++a) fields.push_back(tabulated_field_name(kind, c, a));
    return fields;
}

// The first value of the tables a calculation cannot use (another program's: no value, a
// text, a BLOB, an infinity where a number is wanted), as a line naming the file, table,
// row and field; "" where every value is a number. A table lacking a field is the check's
// above to tell.
std::string tabulated_value_fault(db::Database& database, std::string_view file_name,
                                  std::initializer_list<TabulatedTableKind> tables) {
    struct Met {
        RowFault fault;
    };
    try {
        for (const TabulatedTableKind kind : tables) {
            const std::string table(tabulated_table_name(kind));
            const std::vector<std::string> fields = tabulated_fields(kind);
            auto rs = database.open_table(table);
            rs->read_all(kDayNumberIndex, fields, [&](std::span<const db::Value> values, const db::Bookmark& mark) {
                for (std::size_t i = 0; i < values.size(); ++i) {
                    // A position is a body's distance from the Sun along an axis: a number far
                    // beyond the solar system's makes every calculation of it fail. The
                    // interpolations hold what they read to the same rule.
                    const bool position = i > 0;
                    if (!tabulated_number(values[i], position))
                        throw Met{{std::string(file_name), table, mark.row, "", fields[i], values[i],
                                   std::string(tabulated_number_wanted(position))}};
                }
            });
        }
    } catch (const Met& met) {
        return row_fault_line(met.fault);
    }
    return "";
}

// What is wrong with a tabulated database, or nothing found: each table there with its
// day-number index and at least five records, equally spaced from the first day to the
// last, SQLite's quick check of the whole file, and then every value a number. `values`:
// the file is sound, but its days are not equally spaced or it holds a value no
// calculation can use (what another program wrote there), which is no damage.
struct TabulatedFault {
    std::string text;
    bool values = false;
};

TabulatedFault tabulated_fault(db::Database& database, std::string_view file_name,
                               std::initializer_list<TabulatedTableKind> tables) {
    const std::string day(kDayNumberField);
    const auto day_of = [&](const db::Recordset& rs) { return usable_number(rs.get(day)); };
    try {
        for (const TabulatedTableKind kind : tables) {
            const std::string table(tabulated_table_name(kind));
            const std::string name = std::string("the table \"") + table + "\"";
            if (!database.has_table(table)) return {name + " is missing"};
            auto rs = database.open_table(table);
            rs->set_index(kDayNumberIndex);
            const long count = rs->record_count();
            if (count < 5)
                return {name + " holds " + counted(count, "record", "records") + "; the positions need at least 5"};
            rs->move_first();
            const std::optional<double> first_read = day_of(*rs);
            rs->move_next();
            const std::optional<double> second_read = day_of(*rs);
            rs->move_last();
            const std::optional<double> last_read = day_of(*rs);
            // A day that is no number is told by the check of the values below.
            if (!first_read || !second_read || !last_read) continue;
            const double first = *first_read, step = *second_read - first, last = *last_read;
            const double expected = step > 0 ? (last - first) / step + 1.0 : 0.0;
            auto number = [](double x) {
                std::string text = str(x);
                return text[0] == ' ' ? text.substr(1) : text;
            };
            // Days another program wrote or took out: the file is sound, its days are not.
            if (!(std::fabs(expected - static_cast<double>(count)) < 0.5))
                return {name + " holds " + std::to_string(count) + " records where its days, " + number(first) +
                            " to " + number(last) + " every " + number(step) + ", call for " +
                            number(std::round(expected)),
                        true};
        }
        const std::string check = database.quick_check_through_map();
        if (check != "ok") return {"SQLite's check of the file reports \"" + check + "\""};
        if (std::string values = tabulated_value_fault(database, file_name, tables); !values.empty())
            return {std::move(values), true};
    } catch (const RuntimeError& error) {
        if (is_lock(error)) throw;  // another program's lock: told as such, never as damage
        return {error.description()};
    }
    return {};
}

// Whether a failure of a reading of a reference file is damage of the file (or a disk
// error reading it): a file of another kind, a page that cannot be read, or a file shorter
// than its header says (cut short since its check).
bool is_damage(const RuntimeError& error) {
    return error.number() == error_number::unrecognized_database_format || error.number() == kDamagedFileError;
}

// Reads a reference file: what the start reads of it as it opens it (its tables, their
// first records). `read` is given the database opened.
using FileReading = std::function<void(db::Database&)>;

// Opens a tabulated database, checks it and reads it (`read`); nullptr with what is wrong
// in `fault`. Damage met by the reading after the check (the file cut short since) is a
// fault as the check's.
std::shared_ptr<db::Database> open_checked_tabulated(const std::string& path, std::string_view data_folder,
                                                     std::string_view file_name,
                                                     std::initializer_list<TabulatedTableKind> tables,
                                                     const FileReading& read, std::string& fault, bool& values_only) {
    std::shared_ptr<db::Database> database;
    fault.clear();
    values_only = false;
    try {
        const FileChecks checks{std::string(data_folder)};
        database = db::Database::open(path, checks.notes());
        checks.check_when_changed(path, [&] {
            const TabulatedFault found = tabulated_fault(*database, file_name, tables);
            fault = found.text;
            values_only = found.values;
            return fault.empty();
        });
    } catch (const RuntimeError& error) {
        if (is_lock(error)) {
            if (database) database->close();
            throw;
        }
        fault = error.description();
    }
    if (fault.empty()) {
        try {
            read(*database);
            return database;
        } catch (const RuntimeError& error) {
            if (!is_damage(error)) {  // not damage: the caller's to tell
                database->close();
                throw;
            }
            fault = error.description();
        }
    }
    if (database) database->close();
    return nullptr;
}

// Opens a tabulated database, checks it and reads it. A damaged one holds nothing of the
// user's: it is kept as it is and replaced by the delivered file, which is checked and read
// in its turn, and a message says so; one that cannot be replaced ends the program with a
// message that names it and says how to build it again. One another program holds locked is
// no damage: it is named with that program, left as it is, and the program ends.
std::shared_ptr<db::Database> open_tabulated(ReferenceDatabases& databases, Messages& messages,
                                             std::string_view data_folder, std::string_view file_name,
                                             std::initializer_list<TabulatedTableKind> tables,
                                             const FileReading& read) {
    const std::string path = resolved_path(require_reference_file(messages, data_folder, file_name));
    std::string fault;
    bool values_only = false;
    const auto opened = [&] {
        try {
            return open_checked_tabulated(path, data_folder, file_name, tables, read, fault, values_only);
        } catch (const RuntimeError& error) {
            if (is_lock(error)) end_as_locked(messages, data_folder, file_name);
            throw;
        }
    };
    if (auto database = opened()) return database;
    // A sound file holding a value no calculation can use is no damage: it is replaced all
    // the same (nothing in it is the user's), and told in its own words.
    const bool replaced_for_values = values_only;
    DamagedDatabase damaged{fault, {}, {}, {}, false};
    if (!databases.shipped_folder.empty()) {
        const FileUpgrade replaced = replace_damaged_delivered_file(std::filesystem::path(data_folder),
                                                                    databases.shipped_folder, file_name,
                                                                    without_closing_stop(fault), local_date_time_now());
        damaged.kept_in = replaced.kept_in;
        damaged.copy_failure = replaced.copy_failure;
        if (replaced.action == FileUpgrade::Action::Replaced) {
            if (auto database = opened()) {
                if (replaced_for_values)
                    messages.show(std::string(kValuesReplacedTitle),
                                  values_replaced_text(file_name, data_folder, replaced), MessageIcon::Exclamation);
                else
                    messages.show(std::string(kReferenceDamagedTitle),
                                  replaced_database_text(file_name, data_folder, replaced), MessageIcon::Exclamation);
                return database;
            }
            damaged.fault = fault;
            damaged.copy_failure =
                values_only ? "the delivered file holds such a value too" : "the delivered file is damaged too";
        }
    }
    // Sound, and no delivered file to take its place: named as it is, not as damaged.
    if (values_only)
        end_with(messages, kDatabaseNotAFileTitle, values_not_replaced_text(file_name, data_folder, damaged));
    end_with(messages, kDamagedDatabaseTitle, damaged_database_text(file_name, data_folder, damaged));
}

// What is wrong with a reference database that holds tables the program reads row by
// row: a table missing, or SQLite's quick check finding a damaged page. "" when whole.
std::string tables_fault(db::Database& database, std::initializer_list<const char*> tables) {
    try {
        for (const char* table : tables)
            if (!database.has_table(table)) return std::string("the table \"") + table + "\" is missing";
        const std::string check = database.quick_check_through_map();
        if (check != "ok") return "SQLite's check of the file reports \"" + check + "\"";
    } catch (const RuntimeError& error) {
        if (is_lock(error)) throw;  // another program's lock: told as such, never as damage
        return error.description();
    }
    return "";
}

// Ends the program naming a damaged reference file (at `path`) and the command that builds
// it. A file users edit still holds their entries: a copy of it as it is is kept (once),
// and the message names it and its last sound copy.
[[noreturn]] void end_as_damaged(Messages& messages, std::string_view data_folder, std::string_view file_name,
                                 const std::string& path, const std::string& fault) {
    DamagedDatabase damaged{fault, {}, {}, {}, false};
    const ReferenceFileRule* rule = reference_file_rule(file_name);
    if (rule && rule->users_edit) {
        const std::filesystem::path folder(data_folder);
        const KeptCopy kept = keep_copy_of_damaged_file(folder, file_name, local_date_time_now());
        damaged.kept_in = kept.folder;
        damaged.copy_failure = kept.failure;
        damaged.last_sound_backup = last_sound_backup(folder, file_name);
        damaged.holds_nothing = holds_nothing(path);
    }
    end_with(messages, kDamagedDatabaseTitle, damaged_database_text(file_name, data_folder, damaged));
}

// Ends the program naming the file and the command that builds it when the file does
// not open as a database, is damaged or lacks one of its tables.
void require_whole(Messages& messages, std::string_view data_folder, std::string_view file_name,
                   std::initializer_list<const char*> tables) {
    const std::string path = resolved_path(require_reference_file(messages, data_folder, file_name));
    std::string fault;
    const FileChecks checks{std::string(data_folder)};
    checks.check_when_changed(path, [&] {
        try {
            auto database = db::Database::open(path, checks.notes());
            fault = tables_fault(*database, tables);
            database->close();
        } catch (const RuntimeError& error) {
            if (is_lock(error)) end_as_locked(messages, data_folder, file_name);
            // A file of another kind or cut short; other failures are the caller's to tell.
            if (error.number() == error_number::unrecognized_database_format || error.number() == kDamagedFileError)
                fault = error.description();
            return false;
        }
        return fault.empty();
    });
    if (!fault.empty()) end_as_damaged(messages, data_folder, file_name, path, fault);
}

}  // namespace

void read_checked_reference_file(Messages& messages, std::string_view data_folder, std::string_view file_name,
                                 const std::function<void()>& read) {
    try {
        read();
    } catch (const RuntimeError& error) {
        if (is_lock(error)) end_as_locked(messages, data_folder, file_name);
        if (!is_damage(error)) throw;
        end_as_damaged(messages, data_folder, file_name, resolved_path(data_file_path(data_folder, file_name)),
                       error.description());
    }
}

std::string require_reference_file(Messages& messages, std::string_view data_folder, std::string_view file_name) {
    const std::string path = data_file_path(data_folder, file_name);
    const std::optional<std::string> found = db::Database::resolve_path(path);
    // A link that leads nowhere is found by its name; anything but a file is in the way.
    const std::string other = what_stands_instead_of_a_file(found.value_or(path));
    if (!other.empty())
        end_with(messages, kDatabaseNotAFileTitle, in_the_way_text(file_name, data_folder, other));
    if (!found) end_with(messages, kMissingDatabaseTitle, missing_database_text(file_name, data_folder));
    // One the program may not read is neither damaged nor of another kind: it is told so,
    // with the system's reason, and left as it is.
    if (const std::string why = db::unreadable_reason(*found); !why.empty())
        end_with(messages, kDatabaseNotAFileTitle, unreadable_database_text(file_name, data_folder, why));
    return path;
}

void tell_what_stands_in_place_of_own_files(Messages& messages, const std::filesystem::path& data_folder) {
    struct OwnFile {
        const char* name;
        const char* without;  // what the program does without it
    };
    static constexpr OwnFile kOwnFiles[] = {
        {kFileChecksRecord, "the record of the databases found sound: without it each database is checked whole "
                            "whenever it is opened, which makes the start slower"},
        {kUpgradeBackupRecord, "the record of an upgrade's backup: without it no data file can be upgraded"},
    };
    std::string lines;
    for (const OwnFile& own : kOwnFiles)
        if (const std::string other = what_stands_instead_of_a_file(data_folder / own.name); !other.empty())
            lines += "\n    \"" + std::string(own.name) + "\" is " + other + "; VELMORAK keeps " + own.without + ".";
    if (lines.empty()) return;
    messages.show("VELMORAK",
                  "Where VELMORAK keeps files of its own in the data folder " + data_folder.string() +
                      ", something other than a file stands:" + lines +
                      "\n\nVELMORAK leaves each as it is and goes on without the file. Move or rename them to let "
                      "VELMORAK keep its files there again.",
                  MessageIcon::Exclamation);
}

void ReferenceDatabases::close() {
    tabulated_tables = TabulatedTables{};
    places_recordset.reset();
    countries_recordset.reset();
    time_changes_recordset.reset();
    number_of_countries_recordset.reset();
    outer3_recordset.reset();
    asteroids_recordset.reset();
    chiron_recordset.reset();
    stars_recordset.reset();
    fixed_points_recordset.reset();
    for (auto* database : {&place_database, &outer3_database, &asteroid_database, &stars_database}) {
        if (*database) (*database)->close();
        database->reset();
    }
}

void upgrade_reference_databases(Messages& messages, const std::filesystem::path& data_folder,
                                 const std::filesystem::path& shipped_folder, const UpgradeProgressReport& progress) {
    std::error_code ec;
    if (shipped_folder.empty() || !std::filesystem::is_directory(shipped_folder, ec)) return;
    const FolderUpgrade upgrade = upgrade_data_folder(data_folder, shipped_folder, local_date_time_now(), false, progress);
    if (!upgrade.anything_to_say()) return;
    long done = 0, failed = 0, damaged = 0;
    for (const FileUpgrade& file : upgrade.files) {
        // A damaged delivered file replaced by the delivered one was damage, not an upgrade.
        if (file.damaged_only() || (file.action == FileUpgrade::Action::Replaced && !file.damage.empty()))
            ++damaged;
        else if (file.failed())
            ++failed;
        else if (file.action != FileUpgrade::Action::Current)
            ++done;
    }
    if (done + failed + damaged == 0) {
        // No file changed: only what an earlier upgrade or backup left was cleared or found.
        messages.show(std::string(kReferenceFolderTitle),
                      "Every data file of this folder is up to date.\n\n" + upgrade.summary(),
                      upgrade.backup_record_of_another_form || !upgrade.unmarked_unfinished.empty() ||
                              !upgrade.journals_met.empty()
                          ? MessageIcon::Exclamation
                          : MessageIcon::Information);
        return;
    }
    if (failed == 0 && damaged > 0) {
        // It needed no upgrade: said as damaged, not as a failed upgrade.
        const bool one = damaged == 1;
        messages.show(std::string(kReferenceDamagedTitle),
                      std::string(done ? "The data files of this folder were brought up to this version of VELMORAK, "
                                         "but "
                                       : "") +
                          (done ? (one ? "a data file is damaged" : "some data files are damaged")
                                : (one ? "A data file of this folder is damaged" : "Some data files of this folder are damaged")) +
                          ":\n\n" + upgrade.summary(),
                      MessageIcon::Exclamation);
        return;
    }
    if (failed == 0) {
        messages.show(std::string(kReferenceUpgradeTitle),
                      "The data files of this folder were brought up to this version of VELMORAK:\n\n" + upgrade.summary(),
                      MessageIcon::Information);
        return;
    }
    messages.show(std::string(done ? kReferencePartlyUpgradedTitle : kReferenceNotUpgradedTitle),
                  std::string(done ? "Some data files of this folder could not be brought up to this version of VELMORAK:\n\n"
                                   : "The data files of this folder could not be brought up to this version of VELMORAK:\n\n") +
                      upgrade.summary(),
                  MessageIcon::Exclamation);
}

std::string data_file_path(std::string_view data_folder, std::string_view file_name) {
    std::string path(data_folder);
    if (!path.empty() && path.back() != '/') path += '/';
    path += file_name;
    return path;
}

std::string locked_reference_database_text(std::string_view file_name, std::string_view data_folder) {
    return locked_database_text(named_database(file_name) + " in the data folder " + std::string(data_folder),
                                resolved_path(data_file_path(data_folder, file_name)));
}

std::string missing_database_text(std::string_view file_name, std::string_view data_folder) {
    std::string text = named_database(file_name);
    text += " is not in the data folder ";
    text += data_folder;
    text += ".\n\nIt is built with the program: ";
    return text + build_command_text(data_folder);
}

std::string in_the_way_text(std::string_view file_name, std::string_view data_folder, std::string_view what) {
    std::string text = named_database(file_name);
    text += " cannot be opened: where it goes in the data folder ";
    text += data_folder;
    text += " stands ";
    text += what;
    text += ", not a file. VELMORAK leaves it as it is.\n\nMove it out of the data folder or rename it; then put the "
            "file back, or, to have a new ";
    text += file_name;
    text += " as delivered, ";
    return text + build_command_text(data_folder);
}

std::string unreadable_database_text(std::string_view file_name, std::string_view data_folder, std::string_view why) {
    std::string text = named_database(file_name);
    text += " in the data folder ";
    text += data_folder;
    text += " cannot be read (";
    text += why;
    return text + "): its permissions, or its owner, do not let VELMORAK read it. VELMORAK leaves it as it is.\n\n"
                  "Give it permissions that let you read and write it, then start VELMORAK again.";
}

std::string damaged_database_text(std::string_view file_name, std::string_view data_folder,
                                  const DamagedDatabase& damaged) {
    std::string text = named_database(file_name);
    text += " in the data folder ";
    text += data_folder;
    text += " is damaged: ";
    text += without_closing_stop(damaged.fault);
    const ReferenceFileRule* rule = reference_file_rule(file_name);
    if (!rule || !rule->users_edit) {
        // Nothing of the user's is in it.
        if (!damaged.copy_failure.empty()) text += ".\n\nIt could not be replaced by the delivered file (" + damaged.copy_failure + ")";
        if (!damaged.kept_in.empty()) text += ". The damaged file was kept as it was in \"" + damaged.kept_in + "\"";
        text += ".\n\nIt is built again with the program: delete it, then ";
        return text + build_command_text(data_folder);
    }
    text += ".";
    text += kept_copy_text(damaged.kept_in, damaged.copy_failure);
    if (damaged.holds_nothing) {
        text += "\n\nIt holds nothing: no entry of yours is in it. Delete it, or move it out of the data folder, then ";
        text += build_command_text(data_folder);
        text += " The set-up makes a new ";
        text += file_name;
        text += " as delivered.\n\n";
        return text + last_sound_copy_text(damaged.last_sound_backup);
    }
    text += "\n\nIt still holds " + user_entries_of(file_name) +
            ": do not delete it. Move it out of the data folder (keep it), then ";
    text += build_command_text(data_folder);
    text += " The set-up makes a new ";
    text += file_name;
    text += " as delivered, without your entries.\n\n";
    return text + last_sound_copy_text(damaged.last_sound_backup);
}

void open_time_change(ReferenceDatabases& databases, Messages& messages,
                      std::string_view data_folder) {
    // A missing or damaged file is named with the command that builds it; any other
    // failure is QZ5.
    require_whole(messages, data_folder, kPlaceDatabaseFile, {});
    const std::string path = require_reference_file(messages, data_folder, kPlaceDatabaseFile);
    long long number = 0;
    std::string description;
    try {
        auto& d = databases;
        d.place_database = db::Database::open(path, FileChecks{std::string(data_folder)}.notes());
        d.places_recordset = d.place_database->open_table("places");
        d.countries_recordset = d.place_database->open_table("countries");
        d.time_changes_recordset = d.place_database->open_table("time_changes");
        d.number_of_countries_recordset = d.place_database->open_table("number_of_countries");
        d.number_of_countries_recordset->move_first();
        // The engine moves to a first record of an empty table without complaint; the
        // program's step relies on it finding one.
        if (d.number_of_countries_recordset->eof()) {
            throw RuntimeError(error_number::no_current_record, "No current record.");
        }
        d.places_recordset->set_index("place");
        d.places_index = "Place";
        d.countries_recordset->set_index("country");
        d.time_changes_recordset->set_index("time_change_date");
        return;
    } catch (const RuntimeError& error) {
        // Damage met as it is opened (the file cut short since its check) is told as the
        // check tells it; another program's lock with that program named.
        if (is_lock(error)) end_as_locked(messages, data_folder, kPlaceDatabaseFile);
        if (is_damage(error)) end_as_damaged(messages, data_folder, kPlaceDatabaseFile, resolved_path(path),
                                             error.description());
        number = error.number();
        description = error.description();
    } catch (const std::exception& error) {
        number = error_number::database_error;
        description = error.what();
    }
    fatal_error(messages, "OPEN TIME CHANGE",
                fatal_error_number_text("QZ5-Error opening TIME CHANGE DATABASE", number,
                                        description));
}

namespace {

// What a table does when an interpolation refuses a chart for what the file holds: the file
// changed since its check (or was found sound by a check that did not read its values), so
// its record of a sound check goes, once, and the next start checks it whole, replacing it.
std::function<void()> forget_check_when_refused(std::string_view data_folder, std::string_view file_name) {
    const std::string folder(data_folder);
    const std::string path = resolved_path(data_file_path(data_folder, file_name));
    return [folder, path, forgotten = false]() mutable {
        if (forgotten) return;
        forgotten = true;
        try {
            FileChecks{folder}.forget_sound(path);
        } catch (const std::exception&) {
            // Not forgotten: the file is only not checked again.
        }
    };
}

}  // namespace

void open_outer3_database(ReferenceDatabases& databases, Messages& messages,
                          std::string_view data_folder) {
    databases.outer3_database =
        open_tabulated(databases, messages, data_folder, kOuter3DatabaseFile, {TabulatedTableKind::Planets}, [&](db::Database& database) {
            databases.outer3_recordset = database.open_table("planets");
            databases.outer3_recordset->set_index("day_number");
        });
    attach_tabulated_table(databases.tabulated_tables.planets, databases.outer3_recordset.get());
    databases.tabulated_tables.planets.fault_met = forget_check_when_refused(data_folder, kOuter3DatabaseFile);
}

void open_asteroid_database(ReferenceDatabases& databases, Messages& messages,
                            std::string_view data_folder) {
    databases.asteroid_database = open_tabulated(
        databases, messages, data_folder, kAsteroidDatabaseFile,
        {TabulatedTableKind::Asteroids, TabulatedTableKind::Chiron}, [&](db::Database& database) {
            databases.asteroids_recordset = database.open_table("asteroids");
            databases.asteroids_recordset->set_index("day_number");
            databases.chiron_recordset = database.open_table("chiron");
            databases.chiron_recordset->set_index("day_number");
        });
    attach_tabulated_table(databases.tabulated_tables.asteroids, databases.asteroids_recordset.get());
    attach_tabulated_table(databases.tabulated_tables.chiron, databases.chiron_recordset.get());
    const std::function<void()> forget = forget_check_when_refused(data_folder, kAsteroidDatabaseFile);
    databases.tabulated_tables.asteroids.fault_met = forget;
    databases.tabulated_tables.chiron.fault_met = forget;
}

void open_stars_database(ReferenceDatabases& databases, Messages& messages,
                         std::string_view data_folder) {
    require_whole(messages, data_folder, kStarsDatabaseFile, {"stars"});
    const std::string path = require_reference_file(messages, data_folder, kStarsDatabaseFile);
    read_checked_reference_file(messages, data_folder, kStarsDatabaseFile, [&] {
        databases.stars_database = db::Database::open(path, FileChecks{std::string(data_folder)}.notes());
        databases.stars_recordset = databases.stars_database->open_table("stars");
        databases.stars_recordset->set_index("star");
        databases.fixed_points_recordset = databases.stars_database->open_table("fixed");
    });
}

}  // namespace velmorak
