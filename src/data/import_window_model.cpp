/*
 * Turns the import window's state into labels, a file path and one import run. The import first
 * makes sure a table is open, then reads the whole birth file, and only then touches the table, so
 * an unreadable file adds nothing. Each early return sets the report's failure text.
 */
#include "data/import_window_model.h"

#include "core/legacy_numeric.h"

namespace velmorak {

void ImportWindowModel::activate(const EventsLocation& location) {
    // The ending is cut by length, not compared: "births.zod.mdb" has 14 characters, so 6 remain
    // and give "BIRTHS". The guard keeps the unsigned subtraction from wrapping on a shorter name.
    if (location.db_name.size() >= kEventsFileEnding.size()) {
        sel_db = upper_case(location.db_name.substr(0, location.db_name.size() - kEventsFileEnding.size()));
    }
    sel_table = upper_case(location.db_table);
}

std::string ImportWindowModel::file_path() const {
    if (adb_db.empty()) return {};
    if (folder.empty() || folder.back() == kFolderSeparator) return folder + adb_db;
    return folder + kFolderSeparator + adb_db;
}

BirthImportReport import_births(const ImportWindowModel& model, EventsLocation& location, Messages& messages,
                                const ImportProgress& progress) {
    BirthImportReport report;
    // Null when neither database is set, which the check below refuses.
    db::Database* database =
        location.recordset_database ? location.recordset_database.get() : location.events_database.get();
    if (!location.events_recordset || !database || location.db_table.empty()) {
        report.failure = "no events table is open";
        messages.show(kImportTitle, "No events table is open. Choose the table the births go into first.",
                      MessageIcon::Exclamation, MessageButtons::Ok);
        return report;
    }
    const auto births = read_birth_file(model.file_path(), model.adb_pwd, messages);
    if (!births) {
        report.failure = "no birth-data file";
        return report;
    }
    report = import_birth_records(*births, *database, *location.events_recordset, model.adb_group, progress);
    const MessageIcon icon = report.failure.empty() ? MessageIcon::Information : MessageIcon::Critical;
    messages.show(kImportTitle, import_report_text(report, upper_case(location.db_table)), icon, MessageButtons::Ok);
    return report;
}

}  // namespace velmorak
