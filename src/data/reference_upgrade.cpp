#include "data/reference_upgrade.h"

#include "data/data_backup.h"
#include "data/file_checks.h"
#include "data/reference_upgrade_internal.h"
#include "platform/db/recordset.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// The steps of an upgrade of one file and of a whole data folder: which files are due,
// which are unfit, the backup copies first, then each file merged or replaced. The rules
// are in reference_file_rules.cpp, the merge in reference_upgrade_merge.cpp, the copies in
// reference_upgrade_backups.cpp and the messages in reference_upgrade_messages.cpp.

namespace velmorak {

namespace fs = std::filesystem;

namespace upgrade {

namespace {

FileUpgrade upgrade_one_file(const fs::path& file, const fs::path& shipped, const ReferenceFileRule& rule) {
    ProgressTracker progress;
    FileUpgrade result;
    result.file = std::string(rule.file);
    try {
        result.from_version = content_version(file);
        result.to_version = content_version(shipped);
        bool due = false;
        try {
            due = needs_upgrade(file, shipped, rule, result.from_version, result.to_version);
        } catch (const SqliteFailure& error) {
            if (damage_of(error).empty()) throw;
            result.action = FileUpgrade::Action::Damaged;
            result.failure = damage_of(error);
            return result;
        }
        if (!due) return result;
        result.upgrade_due = true;
        if (rule.users_edit) {
            const FileFitness fitness = check_file(file, rule);
            if (fitness.action != FileUpgrade::Action::Current) {
                result.action = fitness.action;
                result.failure = fitness.why;
                return result;
            }
        }
    } catch (const std::exception& error) {
        result.action = FileUpgrade::Action::Failed;
        result.failure = plain_failure(error, file);
        return result;
    }
    return apply_upgrade(file, shipped, rule, result.from_version, result.to_version, progress);
}

FolderUpgrade upgrade_folder(const fs::path& data_folder, const fs::path& shipped_folder, const LocalDateTime& now,
                             bool copy_missing, const UpgradeProgressReport& report) {
    ProgressTracker progress{&report, {}};
    FolderUpgrade result;
    // The window showing the progress goes before the message comes.
    struct Done {
        ProgressTracker& progress;
        ~Done() {
            if (progress.state.step.empty()) return;
            try {
                progress.step("", kUpgradeDone);
            } catch (...) {
                // Only the report of the end failed.
            }
        }
    } done{progress};
    result.removed_working_files = remove_leftovers(data_folder);
    const BackupRecordFile record_file = read_backup_record_file(data_folder);
    const std::optional<BackupRecord>& earlier = record_file.record;
    result.backup_record_of_another_form = record_file.of_another_form;
    struct Pending {
        const ReferenceFileRule* rule;
        fs::path file, shipped;
        long from_version, to_version;
        std::string damage;  // a damaged delivered file to replace: what is wrong with it
        std::string kept_in, copy_failure;  // ... and where it was kept as it is, or why it was not
    };
    std::vector<Pending> pending;
    std::vector<std::string> to_back_up;
    // The unfit files of the kinds users edit, by their place in result.files, and the
    // damaged delivered files, by their place in pending: each is copied as it is.
    std::vector<std::size_t> unfit, damaged_delivered;
    for (const ReferenceFileRule& rule : reference_file_rules()) {
        const fs::path shipped = shipped_folder / rule.file;
        std::error_code ec;
        if (!fs::exists(shipped, ec)) continue;
        const std::string name(rule.file);
        const fs::path file = data_file_in(data_folder, name);
        FileUpgrade upgrade;
        upgrade.file = name;
        try {
            upgrade.to_version = content_version(shipped);
            if (const std::string other = what_stands_instead_of_a_file(file); !other.empty()) {
                // Not the program's: left as it is, as when the file is missing, for the
                // start-up to name. The set-up says it could not put the file there.
                if (copy_missing) {
                    upgrade.action = FileUpgrade::Action::InTheWay;
                    upgrade.failure = other;
                }
                result.files.push_back(upgrade);
                continue;
            }
            if (!fs::exists(file, ec)) {
                if (copy_missing) {
                    upgrade.failure = copy_into_place(shipped, file);
                    upgrade.action = FileUpgrade::Action::Copied;
                }
                result.files.push_back(upgrade);
                continue;
            }
            if (const std::string why = why_unreadable(file); !why.empty()) {
                // Neither damaged nor due as far as anyone can tell: it cannot be read.
                upgrade.action = FileUpgrade::Action::Failed;
                upgrade.failure = "it cannot be read: " + why;
                result.files.push_back(upgrade);
                continue;
            }
            std::string damage = size_fault(file);
            if (damage.empty()) {
                try {
                    // Opened for writing, so that an unfinished write's journal is settled first (an
                    // unfinished save of the program's own SQLite rolls back). The file is noted as
                    // the program's own when it is opened to be written (Database::open).
                    Connection connection(file, SQLITE_OPEN_READWRITE, FileChecks{data_folder}.notes());
                    if (std::optional<db::JournalMet> met = connection.journal_met()) {
                        db::journal_met_told(*met);  // named in the report: named no more
                        result.journals_met.push_back(db::journal_met_text(file.string(), *met));
                    }
                    upgrade.from_version = read_version(connection.get(), "main");
                    // The table definitions are read with the first statement naming a table,
                    // also of a file whose version alone says whether it is due.
                    Statement(connection.get(), "SELECT count(*) FROM sqlite_master").step();
                } catch (const SqliteFailure& error) {
                    damage = damage_of(error);
                    if (damage.empty()) throw;
                }
            }
            // Damage found while asking whether the file is due (its table definitions
            // read) is damage all the same, whether or not an upgrade is due.
            bool due = false;
            if (damage.empty()) {
                try {
                    due = needs_upgrade(file, shipped, rule, upgrade.from_version, upgrade.to_version);
                } catch (const SqliteFailure& error) {
                    damage = damage_of(error);
                    if (damage.empty()) throw;
                }
            }
            if (!damage.empty() && !rule.users_edit) {
                // Nothing of the user's is in it: the delivered file takes its place, once a
                // copy of it as it is has been kept.
                damaged_delivered.push_back(pending.size());
                pending.push_back({&rule, file, shipped, 0, upgrade.to_version, damage, {}, {}});
                continue;
            }
            if (!damage.empty()) {
                upgrade.action = FileUpgrade::Action::Damaged;
                upgrade.failure = damage;
                upgrade.holds_nothing = holds_nothing(file);
                unfit.push_back(result.files.size());
                result.files.push_back(upgrade);
                continue;
            }
            if (!due) {
                result.files.push_back(upgrade);
                continue;
            }
            upgrade.upgrade_due = true;
            // A file found unfit is not touched; it is copied as it is.
            if (rule.users_edit) {
                progress.step(rule.file, "checking");
                const FileFitness fitness = check_file(file, rule);
                if (fitness.action != FileUpgrade::Action::Current) {
                    upgrade.action = fitness.action;
                    upgrade.failure = fitness.why;
                    upgrade.holds_nothing = fitness.action == FileUpgrade::Action::Damaged && holds_nothing(file);
                    if (fitness.action != FileUpgrade::Action::NeedsSetUp) unfit.push_back(result.files.size());
                    result.files.push_back(upgrade);
                    continue;
                }
            }
        } catch (const std::exception& error) {
            upgrade.action = FileUpgrade::Action::Failed;
            upgrade.failure = plain_failure(error, file);
            result.files.push_back(upgrade);
            continue;
        }
        // The versions read here are the ones the upgrade works from: not read again.
        pending.push_back({&rule, file, shipped, upgrade.from_version, upgrade.to_version, {}, {}, {}});
        if (rule.users_edit) to_back_up.push_back(file.filename().string());
    }
    auto apply = [&progress](const Pending& p) {
        if (!p.damage.empty() && p.kept_in.empty()) {
            // No copy of it is kept: it stays as it is, and is named.
            FileUpgrade left;
            left.file = std::string(p.rule->file);
            left.action = FileUpgrade::Action::Damaged;
            left.from_version = p.from_version;
            left.to_version = p.to_version;
            left.failure = p.damage;
            left.copy_failure = p.copy_failure;
            return left;
        }
        FileUpgrade upgrade = apply_upgrade(p.file, p.shipped, *p.rule, p.from_version, p.to_version, progress);
        upgrade.damage = p.damage;
        upgrade.kept_in = p.kept_in;
        return upgrade;
    };
    // What an earlier upgrade that ended part-way had done: the files it meant to upgrade
    // that are current now.
    if (earlier)
        for (const FileUpgrade& f : result.files)
            if (f.action == FileUpgrade::Action::Current &&
                std::any_of(earlier->files.begin(), earlier->files.end(),
                            [&](const auto& copied) { return iequals(copied.first, f.file); }))
                result.upgraded_earlier.push_back(f.file);

    // The files copied as they are: where each was kept, or why it was not.
    struct AsItIs {
        std::string name;
        std::string* kept_in;
        std::string* copy_failure;
    };
    std::vector<AsItIs> as_it_is;
    for (const std::size_t i : unfit) {
        FileUpgrade& f = result.files[i];
        f.last_sound_copy = last_sound_backup(data_folder, f.file);
        as_it_is.push_back({f.file, &f.kept_in, &f.copy_failure});
    }
    for (const std::size_t i : damaged_delivered)
        as_it_is.push_back({std::string(pending[i].rule->file), &pending[i].kept_in, &pending[i].copy_failure});
    const std::vector<fs::path> folders =
        as_it_is.empty() && to_back_up.empty() ? std::vector<fs::path>{} : backup_folders_newest_first(data_folder);
    // Each is copied unless the newest backup folder holding it holds it so.
    std::vector<std::string> as_it_is_to_copy;
    for (AsItIs& f : as_it_is) {
        f.name = data_file_in(data_folder, f.name).filename().string();
        *f.kept_in = backup_of_files_as_they_are(folders, data_folder, {f.name}).filename().string();
        if (f.kept_in->empty()) as_it_is_to_copy.push_back(f.name);
    }
    const auto note_copies_as_they_are = [&](const std::string& kept_in, const std::string& copy_failure) {
        for (AsItIs& f : as_it_is) {
            if (!f.kept_in->empty()) continue;
            *f.kept_in = kept_in;
            *f.copy_failure = copy_failure;
        }
    };

    // The copies an earlier start made serve while the files are as they were copied, and
    // so does any backup folder holding them byte for byte as they are.
    const bool earlier_serves =
        earlier && !to_back_up.empty() && fs::is_directory(data_folder / earlier->folder) &&
        std::all_of(to_back_up.begin(), to_back_up.end(), [&](const std::string& name) {
            const auto it = earlier->files.find(name);
            return it != earlier->files.end() && !it->second.empty() && it->second == file_stamp(data_folder / name) &&
                   fs::exists(data_folder / earlier->folder / name);
        });
    if (earlier) result.earlier_backup_folder = data_folder / earlier->folder;
    std::error_code ec;
    if (earlier && !fs::is_directory(result.earlier_backup_folder, ec)) result.earlier_backup_folder.clear();
    // The backup folder holding the files found fit as they are now.
    fs::path made;
    if (earlier_serves) {
        result.backup_folder = made = result.earlier_backup_folder;
        result.earlier_backup_folder.clear();
    } else {
        made = backup_of_files_as_they_are(folders, data_folder, to_back_up);
        if (!made.empty() && made == result.earlier_backup_folder) result.earlier_backup_folder.clear();
    }
    const bool copy_fit = !to_back_up.empty() && made.empty();
    const auto note_earlier_backups = [&result](const BackupResult& b) {
        result.removed_unfinished.insert(result.removed_unfinished.end(), b.removed.begin(), b.removed.end());
        result.finished_earlier.insert(result.finished_earlier.end(), b.finished.begin(), b.finished.end());
        result.unmarked_unfinished.insert(result.unmarked_unfinished.end(), b.unmarked.begin(), b.unmarked.end());
    };
    // A backup folder made whole whose name, or the removal of its mark, could not be
    // written to the disk: it serves, and the user is told.
    const auto note_not_on_disk = [&result](const BackupResult& b) {
        if (b.ok && !b.failure.empty())
            result.folder_not_on_disk.push_back("The backup folder \"" + b.folder.filename().string() +
                                                "\" was made, but " + b.failure + ".");
    };
    std::string failure;
    if (copy_fit || !as_it_is_to_copy.empty()) {
        std::vector<std::string> copying = copy_fit ? to_back_up : std::vector<std::string>{};
        copying.insert(copying.end(), as_it_is_to_copy.begin(), as_it_is_to_copy.end());
        progress.step(names_listed(copying), "backing up");
        // The files were checked already (their fitness) and are kept as they are, byte for
        // byte; what the check of each copy would name is not asked for.
        BackupResult backup = back_up_data_files(data_folder, now, copy_as_it_stands, {}, copying, false);
        note_earlier_backups(backup);
        note_not_on_disk(backup);
        const auto failure_of = [](const BackupResult& b) {
            return (b.failed_file.empty() ? std::string() : b.failed_file + ": ") + b.failure;
        };
        if (backup.ok) {
            note_copies_as_they_are(backup.folder.filename().string(), "");
        } else {
            note_copies_as_they_are("", failure_of(backup));
            // A file copied as it is that cannot be read whole keeps no other file from its upgrade.
            const bool as_it_is_failed = std::find(as_it_is_to_copy.begin(), as_it_is_to_copy.end(),
                                                   backup.failed_file) != as_it_is_to_copy.end();
            if (copy_fit && as_it_is_failed) {
                backup = back_up_data_files(data_folder, now, copy_as_it_stands, {}, to_back_up, false);
                note_earlier_backups(backup);
                note_not_on_disk(backup);
            }
        }
        if (copy_fit) {
            if (backup.ok)
                made = backup.folder;
            else
                failure = "no backup copy could be made: " + failure_of(backup);
        }
    } else if (!made.empty() || !as_it_is.empty()) {
        // The copies of a folder made earlier serve: what a backup killed part-way left
        // (the mark of a folder that had just taken its dated name, say) is cleared and
        // named as a new backup would.
        BackupResult cleared;
        clear_earlier_backups(data_folder, cleared);
        note_earlier_backups(cleared);
    }
    if (failure.empty() && !to_back_up.empty() && !earlier_serves) {
        result.backup_folder = made;
        BackupRecord record{made.filename().string(), {}};
        for (const std::string& name : to_back_up) record.files[name] = file_stamp(data_folder / name);
        try {
            write_backup_record(data_folder, record);
        } catch (const std::exception& error) {
            failure = "the record of the backup could not be written: " + plain_failure(error);
        }
    }
    if (!failure.empty()) {
        // Without the copies nothing the user edits is touched.
        for (const Pending& p : pending) {
            FileUpgrade upgrade;
            upgrade.file = std::string(p.rule->file);
            if (!p.rule->users_edit) {
                upgrade = apply(p);
            } else {
                upgrade.action = FileUpgrade::Action::Failed;
                upgrade.from_version = p.from_version;
                upgrade.to_version = p.to_version;
                upgrade.failure = failure;
            }
            result.files.push_back(upgrade);
        }
        return result;
    }
    bool failed = false;
    for (const Pending& p : pending) {
        result.files.push_back(apply(p));
        failed = failed || (p.rule->users_edit && result.files.back().action == FileUpgrade::Action::Failed);
    }
    // Kept while a file still waits for its upgrade, so that its copy is not made again.
    if (!failed && (earlier || !result.backup_folder.empty()))
        if (const std::string not_on_disk = remove_backup_record(data_folder); !not_on_disk.empty())
            result.folder_not_on_disk.push_back(
                "The upgrade has ended, but saving the data folder to the disk failed as its record of the backup "
                "was removed (" + not_on_disk + "): after a power loss the next start may name that backup again.");
    return result;
}

}  // namespace

}  // namespace upgrade

FileUpgrade upgrade_reference_file(const fs::path& file, const fs::path& shipped, const ReferenceFileRule& rule) {
    return upgrade::upgrade_one_file(file, shipped, rule);
}

FolderUpgrade upgrade_data_folder(const fs::path& data_folder, const fs::path& shipped_folder, const LocalDateTime& now,
                                  bool copy_missing, const UpgradeProgressReport& progress) {
    FolderUpgrade result = upgrade::upgrade_folder(data_folder, shipped_folder, now, copy_missing, progress);
    // What the merge read is freed: the heap it took goes back to the system rather than
    // staying with the program for the rest of its run.
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    return result;
}

}  // namespace velmorak
