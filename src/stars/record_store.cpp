/*
 * Writes changed fields to a record set and turns a database refusal into a message and a false
 * result. Each store first moves to its record, since the caller may have left the set elsewhere,
 * then edits, assigns and updates. Exceptions other than RuntimeError pass on to the caller.
 */
#include "stars/record_store.h"

#include "data/option_values.h"
#include "data/program_options.h"
#include "platform/runtime_error.h"

#include <optional>

namespace velmorak {

namespace {

// A failed set or update must not leave the edit open, so it is cancelled if still pending. The
// exception then goes on to the store function, which reports it.
void assign_and_update(db::Recordset& recordset, std::string_view field, const db::Value& value) {
    recordset.edit();
    try {
        recordset.set(field, value);
        recordset.update();
    } catch (...) {
        if (recordset.editing()) recordset.cancel_update();
        throw;
    }
}

void report(Messages& messages, const RuntimeError& error) {
    messages.show(std::string(kStoreRefusedTitle), error.description(), MessageIcon::Exclamation);
}

}  // namespace

bool store_record_field(db::Recordset& recordset, const db::Bookmark& record, std::string_view field,
                        const db::Value& value, Messages& messages) {
    try {
        recordset.go_to(record);
        assign_and_update(recordset, field, value);
        return true;
    } catch (const RuntimeError& error) {
        report(messages, error);
        return false;
    }
}

bool store_option(ProgramOptions& options, std::string_view field, const db::Value& value,
                        Messages& messages) {
    try {
        move_to_only_record(*options.recordset);
        assign_and_update(*options.recordset, field, value);
        return true;
    } catch (const RuntimeError& error) {
        report(messages, error);
        return false;
    }
}

bool store_options(ProgramOptions& options, const std::vector<std::pair<std::string, db::Value>>& fields,
                         Messages& messages) {
    // Declared outside the try block so that the handler can still roll it back.
    std::optional<db::Transaction> change;
    try {
        if (options.option_database) change.emplace(*options.option_database);
        for (const auto& [field, value] : fields) {
            move_to_only_record(*options.recordset);
            assign_and_update(*options.recordset, field, value);
        }
        if (change) change->commit();
        return true;
    } catch (const RuntimeError& error) {
        change.reset();  // rolls back what was stored before the refusal
        try {
            move_to_only_record(*options.recordset);  // read the record as it is stored again
        } catch (const RuntimeError&) {
        }
        // Reported last, so the transaction is closed and the record read again before the message
        // is shown.
        report(messages, error);
        return false;
    }
}

}  // namespace velmorak
