#pragma once
// Import of birth records: the births of a file exported from a birth-data collection
// (a Jet database with the table "tbldatamain", one birth per record) become events of
// kind "Birth" in the active events table. Each record is mapped field by field (name
// split, date and time cut from their texts, coordinates, the collection's zone), checked
// as the entry window checks an event, and written; the whole import is one transaction,
// so a failure or a cancel leaves the table as it was. The report counts what was
// imported and names every record passed over with its reason.

#include "core/messages.h"
#include "data/event_record.h"
#include "platform/db/jet_reader.h"
#include "platform/db/recordset.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmorak {

inline constexpr const char* kBirthTable = "tbldatamain";
inline constexpr const char* kImportSource = "IMPORTED BIRTH DATA";
inline constexpr const char* kInvalidBirthFileTitle = "INVALID BIRTH DATA FILE SELECTED";
inline constexpr const char* kInvalidBirthFileText = "Select a valid birth data file";
inline constexpr const char* kInvalidPasswordTitle = "INVALID PASSWORD ENTERED";
inline constexpr const char* kInvalidPasswordText = "Enter the correct PASSWORD";
inline constexpr const char* kImportTitle = "IMPORT BIRTH DATA";
inline constexpr int kImportGroupWidth = 20;

// Opens a birth-data file and reads its table of births. A file that cannot be read as
// such (none chosen, missing, no Jet database, no "tbldatamain", a damaged table of which
// no record can be read) and a password that is not the file's are told through their
// messages; nullopt then. A damaged table read in part is returned with the number of
// records that could not be read, which the import's report gives.
std::optional<db::JetTable> read_birth_file(const std::string& path, const std::string& typed_password,
                                            Messages& messages);

// One record of the file as an event: the 53 texts of fields 1 to 53, or why it is
// passed over.
struct MappedBirth {
    std::array<std::string, event_column::last_event_field> fields{};  // field k at k - 1
    std::string passed_over;  // the reason; "" when the record is usable
    std::string label;        // how the report names the record: "Smith, John (05/11/1950)"
    // The texts cut to fit their event fields, as the report names them ("biography").
    std::vector<std::string> cut;
};
MappedBirth map_birth_record(const db::JetTable& table, std::size_t row, const std::string& group);

struct BirthImportReport {
    int imported = 0;
    std::vector<std::string> passed_over;  // "Smith, John (06/06/1966): already in the table"
    bool cancelled = false;
    std::string failure;  // an error that ended the import; "" when none
    std::size_t unread = 0;  // records of a damaged file that could not be read
    int cut_records = 0;     // imported records with a text cut to fit its field
    std::vector<std::string> cut_texts;  // which texts were cut, in the order first met
    bool changed_table() const { return imported > 0 && !cancelled && failure.empty(); }
};

// Told after each record (done of total); false cancels the import.
using ImportProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Adds the file's births to the events table `events` of `database` in one transaction.
// A record the table refuses (the same name, event and version already stored) is passed
// over; a cancel or any other failure undoes the whole import.
BirthImportReport import_birth_records(const db::JetTable& births, db::Database& database,
                                       db::Recordset& events, const std::string& group,
                                       const ImportProgress& progress = {});

// The closing message's text: the count, the table, the records whose texts were cut and
// which texts, and the records passed over (at most `listed` of them by name).
std::string import_report_text(const BirthImportReport& report, const std::string& table_name,
                               std::size_t listed = 25);

}  // namespace velmorak
