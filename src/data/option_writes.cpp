#include "data/option_writes.h"

#include "core/messages.h"
#include "data/locked_files.h"
#include "data/option_database.h"
#include "data/option_values.h"
#include "data/reference_databases.h"
#include "platform/db/sqlite_support.h"

#include <algorithm>
#include <filesystem>

namespace velmorak {

namespace {

// An error of the value written rather than of the file: a field the table lacks, a value
// the field cannot take. Such a write would be refused whatever room the disk had.
bool error_of_the_value(const RuntimeError& error) {
    switch (error.number()) {
    case error_number::item_not_found:
    case error_number::field_too_small:
    case error_number::type_mismatch:
    case error_number::invalid_use_of_null:
        return true;
    default:
        return false;
    }
}

}  // namespace

std::string option_write_refused_text(const RuntimeError& error, const std::string& option_file) {
    const std::string folder = std::filesystem::path(option_file).parent_path().string();
    const std::string why = is_lock(error) ? locked_reference_database_text(kOptionDatabaseFile, folder)
                                           : std::string(kOptionDatabaseFile) + " of the data folder " + folder +
                                                 " cannot be written: " + error.description();
    return "VELMORAK cannot remember this choice for the next start: " + without_closing_stop(why) +
           ".\n\nVELMORAK goes on with it. What is chosen while " + kOptionDatabaseFile +
           " cannot be written holds until VELMORAK ends, and is remembered as soon as " + kOptionDatabaseFile +
           " takes a write again.";
}

db::Value OptionRecordWrites::read(const db::Recordset& record, std::string_view field) const {
    for (const Unwritten& kept : unwritten_) {
        if (!db::detail::iequals(kept.name, field)) continue;
        if (!kept.over) return kept.value;
        // A value stored in the file since the refusal (an editor's, another program's) is
        // newer than the one refused; a file that cannot be read now leaves the refused one.
        try {
            db::Value stored = record.get(field);
            return stored == *kept.over ? kept.value : stored;
        } catch (const RuntimeError&) {
            return kept.value;
        }
    }
    return record.get(field);
}

OptionRecordWrites::Values OptionRecordWrites::still_unwritten(db::Recordset& record) const {
    move_to_only_record(record);
    Values values;
    for (const Unwritten& kept : unwritten_)
        if (!kept.over || record.get(kept.name) == *kept.over) values.push_back(kept);
    return values;
}

void OptionRecordWrites::store(db::Recordset& record, Fields fields) {
    // The values refused before go with the new ones, but for those the file took newer
    // values for since; a field's new value replaces its old. What the record holds of each
    // field is kept with its value, where the file can be read.
    Values values = unwritten_;
    bool read = true;
    try {
        values = still_unwritten(record);
    } catch (const RuntimeError&) {
        read = false;
    }
    for (const auto& [name, value] : fields) {
        std::optional<db::Value> over;
        try {
            if (read) over = record.get(name);
        } catch (const RuntimeError& error) {
            if (error_of_the_value(error)) throw;  // a field the table lacks: nothing kept
        }
        const auto held = std::find_if(values.begin(), values.end(),
                                       [&](const Unwritten& kept) { return db::detail::iequals(kept.name, name); });
        if (held != values.end())
            *held = {held->name, value, over};
        else
            values.push_back({std::string(name), value, over});
    }
    try {
        write(record, values);
    } catch (const RuntimeError& error) {
        if (error_of_the_value(error) || refusals == nullptr || refusals->raised || !refusals->tell) {
            if (!error_of_the_value(error)) unwritten_ = std::move(values);
            throw;
        }
        unwritten_ = std::move(values);
        if (!refusals->told) {
            refusals->told = true;
            refusals->tell(option_write_refused_text(error, refusals->option_file));
        }
        return;
    }
    unwritten_.clear();
    if (refusals == nullptr) return;
    refusals->told = false;
    // The file takes writes again: what its other table could not take goes now too (a
    // refusal of it keeps the values, to go with that table's next write).
    for (const auto& [table, table_record] : refusals->tables) {
        if (table == this || table->unwritten_.empty() || !*table_record) continue;
        try {
            table->unwritten_ = table->still_unwritten(**table_record);
            write(**table_record, table->unwritten_);
            table->unwritten_.clear();
        } catch (const RuntimeError&) {
        }
    }
}

void OptionRecordWrites::write(db::Recordset& record, const Values& values) {
    try {
        move_to_only_record(record);
        record.edit();
        for (const Unwritten& kept : values) record.set(kept.name, kept.value);
        record.update();
    } catch (const RuntimeError&) {
        if (record.editing()) record.cancel_update();
        throw;
    }
}

}  // namespace velmorak
