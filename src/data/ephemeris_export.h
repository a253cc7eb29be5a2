#pragma once
// The daily ephemeris export: a database in the data folder with one table per world
// view (geocentric, hermetic for the Tychonic view, heliocentric, lemnicentric) and one
// row per day at 0h UT from 1 January of the start year to 31 December of the end year.
//
// The export window's checks (check_ephemeris_entries), the four table layouts, the
// point rule that turns a list entry into its four columns, and the run itself. The run
// writes into a temporary file in the data folder, a few hundred days per transaction,
// and renames it to "<name>.MDB" only when every day is written: a cancel or a failure
// deletes the temporary file and leaves an existing file of the name untouched. As a print
// to a file does, the export keeps what the user made at the name: a link there stays and
// the file it leads to is written (made where it leads if it is not there yet; the
// temporary file is then written beside it), and a file replaced gives the new one its
// mode from the start, and its owner and group where they may be given.

#include "core/constant_tables.h"
#include "platform/db/recordset.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace velmorak {

struct CalculationState;
struct ChartCalculationContext;

// ---- the tables -----------------------------------------------------------------------

// Which position list a point is read from.
enum class EphemerisList : std::uint8_t { geo_longitudes, helio_longitudes, helio_nodes, helio_perihelia, lemni_longitudes };

struct EphemerisPoint {
    std::string_view prefix;  // "MOON_NODE": the columns MOON_NODE_Floating .. MOON_NODE_Seconds
    GlyphCode glyph;          // the glyph the calculation gives the body in its list
    EphemerisList list;
};

struct EphemerisTable {
    std::string_view name;        // "geocentric"
    std::string_view world_view;  // "GEOCENTRIC", written into World_View
    std::span<const EphemerisPoint> points;
};

// The four tables in the order they are created and written.
std::span<const EphemerisTable> ephemeris_tables();
// The table definition: the thirteen head columns, then four columns per point; no index.
db::TableDef ephemeris_table_def(const EphemerisTable& table);

// ---- the point rule -------------------------------------------------------------------

// Degrees, minutes and seconds as the export writes them: the angle reduced into
// [0, 360), degrees and minutes truncated, seconds rounded halves up without carrying,
// so 10°20'59.7" gives 10 20 60 and a hair below 360 gives 359 59 60.
struct ExportDms {
    std::int16_t degrees = 0, minutes = 0, seconds = 0;
};
ExportDms export_dms(double degrees);

// The four column values of one point; a point missing from the day's list has none.
struct PointColumns {
    float floating = 0.0f;  // the longitude as a Single reduced into 0..360 (360 only for a hair below 0)
    ExportDms dms;
};
std::optional<PointColumns> point_columns(const CalculationState& state, const EphemerisPoint& point);

// ---- the window's checks -------------------------------------------------------------

struct EphemerisEntries {
    std::string start_year;
    std::string end_year;
    bool gregorian = true;
    std::string file_name = "EPHEMERIS";
};

// The first and last Julian days (UT, 0h) the loaded outer-planet table can serve.
struct UsableDays {
    double first = 0.0;
    double last = 0.0;
};

struct TabulatedTable;
// The days the outer-planet table can serve, with a margin of two days at each end for
// the difference between Universal and dynamical time; nullopt for a table too short
// to interpolate in or one that cannot be read.
std::optional<UsableDays> usable_days(TabulatedTable& planets);

// The names of the program's own databases, which an export must never replace.
bool is_reserved_database_name(std::string_view name);

// Every fault of the entries, one line each, in the order the error window lists them;
// empty when the export may start. usable: the days the positions can be computed for
// (nullopt when no outer-planet table is loaded: every span is refused).
std::vector<std::string> check_ephemeris_entries(const EphemerisEntries& entries,
                                                 const std::optional<UsableDays>& usable);

// The span of days the export writes: [first_day, end_day), whole days + 0.5.
struct EphemerisSpan {
    std::int16_t start_year = 0;
    std::int16_t end_year = 0;
    std::string calendar = "G";
    double first_day = 0.0;
    double end_day = 0.0;  // 1 January of the year after the end year; never written
    long days() const { return static_cast<long>(end_day - first_day); }
};
// The span of entries that passed the check.
EphemerisSpan ephemeris_span(const EphemerisEntries& entries);

// ---- the file -------------------------------------------------------------------------

// "<folder>/<NAME>.MDB", the file an export of that name makes.
std::filesystem::path ephemeris_file_path(const std::filesystem::path& folder, std::string_view name);

enum class ExistingFile {
    none,        // no file of that name: the export starts without a question
    ephemeris,   // an ephemeris of an earlier export: it may be replaced after a Yes
    foreign,     // a file that is not an ephemeris database: never replaced
};
// Looks for a file of the name in the folder, ignoring case; `found` gets its path. A link
// there that leads to no file (to one not yet made) is no file: the export makes the file
// where it leads.
ExistingFile existing_ephemeris_file(const std::filesystem::path& folder, std::string_view name,
                                     std::filesystem::path* found = nullptr);

// ---- the run --------------------------------------------------------------------------

// The export of one span into one file. start() makes the temporary file with its four
// tables; each write_days() writes the next days in one transaction; finish() closes the
// file and renames it over the final name; cancel() (or destroying an unfinished run)
// deletes the temporary file. A RuntimeError from any step leaves the run to be
// cancelled by its owner; the final name is never touched before finish().
class EphemerisExportRun {
public:
    // Called before each day with its number from 0; tests make a day fail with it.
    using DayHook = std::function<void(long day)>;

    EphemerisExportRun(ChartCalculationContext& context, std::filesystem::path folder, std::string name,
                       EphemerisSpan span);
    ~EphemerisExportRun();
    EphemerisExportRun(const EphemerisExportRun&) = delete;
    EphemerisExportRun& operator=(const EphemerisExportRun&) = delete;

    void start();
    // Writes up to `days` further days; returns true while days remain.
    bool write_days(long days);
    void finish();
    void cancel();

    long days_written() const { return written_; }
    long days_total() const { return span_.days(); }
    // 0..100, the share of the days written, halves to even.
    int progress() const;
    bool finished() const { return finished_; }
    const std::filesystem::path& temporary_path() const { return temporary_; }
    const std::filesystem::path& final_path() const { return final_; }

    DayHook day_hook;
    // Time spent, for the benchmark: calculating the positions, and writing the rows.
    double calculation_seconds = 0.0;
    double writing_seconds = 0.0;

private:
    template <typename Step>
    auto naming_the_export(Step&& step);
    // Finds the file the run writes (destination_, where a link at the name leads) and
    // the temporary file beside it; a link that leads to no file is refused in words.
    void place_file();
    void open_file();
    bool write_batch(long days);
    void write_day(double jd);
    void close_database();

    ChartCalculationContext& context_;
    std::filesystem::path folder_;
    std::string name_;
    EphemerisSpan span_;
    std::filesystem::path temporary_;
    std::filesystem::path final_;
    std::filesystem::path destination_;  // the file renamed over: final_, or where a link at the name leads
    bool through_link_ = false;
    std::optional<struct stat> replaced_;  // the file at the destination, whose mode and owner the new one gets
    std::shared_ptr<db::Database> database_;
    std::vector<std::unique_ptr<db::Recordset>> recordsets_;
    // Each table's columns in the order of its definition (the thirteen head columns,
    // then four per point), found by name once per run.
    std::vector<std::vector<db::Recordset::FieldPosition>> columns_;
    long written_ = 0;
    bool finished_ = false;
    bool created_ = false;  // the file at the temporary name is this run's
};

// Runs a whole export at once (tests and the benchmark); a failure cancels it and
// passes on.
void write_ephemeris_file(ChartCalculationContext& context, const std::filesystem::path& folder,
                          const std::string& name, const EphemerisSpan& span, long days_per_transaction = 400);

}  // namespace velmorak
