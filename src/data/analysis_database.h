#pragma once
// The analysis database "analysis.mdb" of the data folder: four tables, one per world
// view (geocentric, hermetic, heliocentric, lemnicentric), each beginning with the 28
// text columns of an event followed by position columns of the view's points. Adding an
// events table copies each event's 28 fields into one new row of every table; the
// position columns stay empty.
//
// A clear builds the new, empty file under a temporary name and puts it in place of the
// old one only when it is complete. An add is one transaction over the whole table with a
// savepoint per event: an event goes into all four tables or none (the geocentric table's
// unique name index refuses a second event of the same name, or one with an empty key
// field), and a cancel or a failure leaves the file as it was.

#include "platform/db/recordset.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

inline constexpr std::string_view kAnalysisFileName = "analysis.mdb";

// The 28 event columns every analysis table begins with, as an events table names them.
const std::array<db::FieldDef, 28>& analysis_event_fields();

// The four tables in the order they are made.
std::vector<db::TableDef> analysis_table_defs();

// The analysis database of the folder, found ignoring case; nullopt when there is none.
std::optional<std::filesystem::path> find_analysis_database(const std::filesystem::path& folder);

// Makes the analysis database anew with its four empty tables. The new file replaces the
// old one only when it is complete; a failure (raised as RuntimeError) keeps the old
// file. The caller closes its own connections to the file first.
void clear_analysis_database(const std::filesystem::path& folder);

// The events of one events table added to the analysis database.
class AnalysisAddRun {
public:
    // Opens the analysis database of the folder (RuntimeError 3024 when there is none,
    // or the engine's error) and reads the events of the recordset in the order of its
    // index Name_Event (natural order when it has none).
    AnalysisAddRun(const std::filesystem::path& folder, db::Recordset& events);
    ~AnalysisAddRun();
    AnalysisAddRun(const AnalysisAddRun&) = delete;
    AnalysisAddRun& operator=(const AnalysisAddRun&) = delete;

    // Adds up to `count` further events; true while events remain.
    bool add_events(long count);
    // Keeps what was added and closes the file.
    void finish();
    // Undoes everything this run added and closes the file.
    void cancel();

    long events_total() const { return static_cast<long>(events_.size()); }
    long events_done() const { return next_; }
    long events_added() const { return added_; }
    // "surname firstname event version" of each event the tables refused, with the reason.
    const std::vector<std::string>& refused() const { return refused_; }
    int progress() const;

private:
    std::shared_ptr<db::Database> database_;
    std::vector<std::unique_ptr<db::Recordset>> tables_;
    std::vector<std::vector<db::Value>> events_;
    long next_ = 0;
    long added_ = 0;
    std::vector<std::string> refused_;
    bool open_ = false;
};

}  // namespace velmorak
