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

void OptionRecordWrites::store(db::Recordset& record, Fields fields) {
    // The values refused before go with the new ones; a field's new value replaces its old.
    // The same value chosen again (the main window's house system list stores its text each
    // time it loses the focus) is still the choice refused, judged by what the file held then.
    Values values = unwritten_;
    for (const auto& [name, value] : fields) {
        const auto held = std::find_if(values.begin(), values.end(),
                                       [&](const Unwritten& kept) { return db::detail::iequals(kept.name, name); });
        if (held == values.end())
            values.push_back({std::string(name), value, std::nullopt});
        else if (!(held->value == value))
            *held = {held->name, value, std::nullopt};
    }
    bool written = false;
    try {
        written = write(record, values);
    } catch (const RuntimeError& error) {
        if (error_of_the_value(error)) throw;  // a field the table lacks: nothing kept
        unwritten_ = std::move(values);
        if (refusals == nullptr || refusals->raised || !refusals->tell) throw;
        if (!refusals->told) {
            refusals->told = true;
            refusals->tell(option_write_refused_text(error, refusals->option_file));
        }
        return;
    }
    unwritten_.clear();
    if (refusals == nullptr) return;
    // A write taken: the next refusal is told again. A store of what the file holds already
    // wrote nothing, and says nothing of whether the file takes writes again.
    if (written) refusals->told = false;
    // What the file's other table could not take goes now too (a refusal of it keeps the
    // values, to go with that table's next write).
    for (const auto& [table, table_record] : refusals->tables) {
        if (table == this || table->unwritten_.empty() || !*table_record) continue;
        try {
            if (write(**table_record, table->unwritten_)) refusals->told = false;
            table->unwritten_.clear();
        } catch (const RuntimeError&) {
        }
    }
}

bool OptionRecordWrites::write(db::Recordset& record, Values& values) {
    move_to_only_record(record);
    // The record as read here is what the update writes over: it checks, in the write's own
    // transaction, that the file still holds it, and refuses the write where another program
    // changed it meanwhile. A value refused before whose field holds something else now was
    // stored over by a newer value (an editor's, another program's), and is dropped; every
    // value kept notes what its field holds, for a refusal of this write.
    Values judged;
    judged.reserve(values.size());
    bool changes = false;
    for (const Unwritten& kept : values) {
        db::Value now = record.get(kept.name);
        if (kept.over && !(now == *kept.over)) continue;
        changes = changes || !(now == kept.value);
        judged.push_back({kept.name, kept.value, std::move(now)});
    }
    values = std::move(judged);
    if (!changes) return false;
    try {
        record.edit();
        for (const Unwritten& kept : values) record.set(kept.name, kept.value);
        record.update();
    } catch (const RuntimeError&) {
        if (record.editing()) record.cancel_update();
        throw;
    }
    return true;
}

}  // namespace velmorak
