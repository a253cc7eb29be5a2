/*
 * Builds the empty analysis database and copies events into it. analysis_table_defs is the schema
 * both jobs share: the clear creates the tables from it, and an add run opens them by its names.
 * AnalysisAddRun first reads the events into memory and opens an outer transaction, then
 * add_events is called repeatedly until it returns false. finish must follow to keep the rows;
 * cancel, or the destructor of a run still open, undoes them.
 */
#include "data/analysis_database.h"

#include "data/data_backup.h"

#include "core/legacy_numeric.h"
#include "platform/runtime_error.h"

#include <algorithm>
#include <span>
#include <system_error>

namespace velmorak {

namespace {

using T = db::FieldType;

// The order matters: event values are read and written by position in this array, and the label of
// a refused event is put together from positions 3, 4, 0 and 1.
const std::array<db::FieldDef, 28> kEventFields = {{
    {"F_Event", T::Text, 30},    {"F_Version", T::Text, 3},    {"F_Title", T::Text, 30},
    {"F_Surname", T::Text, 40},  {"F_Firstname", T::Text, 40}, {"F_Place", T::Text, 40},
    {"F_Lat_deg", T::Text, 2},   {"F_Lat_ns", T::Text, 1},     {"F_lat_min", T::Text, 2},
    {"F_lat_sec", T::Text, 2},   {"F_long_deg", T::Text, 3},   {"F_long_ew", T::Text, 1},
    {"F_long_min", T::Text, 2},  {"F_long_sec", T::Text, 2},   {"F_day", T::Text, 2},
    {"F_month", T::Text, 2},     {"F_year", T::Text, 6},       {"F_gj", T::Text, 1},
    {"F_hours", T::Text, 2},     {"F_mins", T::Text, 2},       {"F_secs", T::Text, 2},
    {"F_msecs", T::Text, 3},     {"F_time_zone", T::Text, 3},  {"F_lz", T::Text, 1},
    {"F_med_deg", T::Text, 3},   {"F_med_ew", T::Text, 1},     {"F_med_min", T::Text, 2},
    {"F_dst", T::Text, 3},
}};

constexpr std::array<std::string_view, 18> kGeocentricPoints = {
    "VP",      "MOON",   "MOON_NODE", "MOON_PERIGEE", "SUN",   "MERCURY", "VENUS", "MARS",  "JUPITER",
    "SATURN",  "URANUS", "NEPTUNE",   "PLUTO",        "CHIRON", "VESTA",  "JUNO",  "CERES", "PALLAS"};

constexpr std::array<std::string_view, 42> kHeliocentricPoints = {
    "VP",
    "MERCURY", "MERCURY_NODE", "MERCURY_PERIHELION",
    "VENUS",   "VENUS_NODE",   "VENUS_PERIHELION",
    "EARTH",   "EARTH_PERIHELION",
    "MARS",    "MARS_NODE",    "MARS_PERIHELION",
    "JUPITER", "JUPITER_NODE", "JUPITER_PERIHELION",
    "SATURN",  "SATURN_NODE",  "SATURN_PERIHELION",
    "URANUS",  "URANUS_NODE",  "URANUS_PERIHELION",
    "NEPTUNE", "NEPTUNE_NODE", "NEPTUNE_PERIHELION",
    "PLUTO",   "PLUTO_NODE",   "PLUTO_PERIHELION",
    "CHIRON",  "CHIRON_NODE",  "CHIRON_PERIHELION",
    "VESTA",   "VESTA_NODE",   "VESTA_PERIHELION",
    "JUNO",    "JUNO_NODE",    "JUNO_PERIHELION",
    "CERES",   "CERES_NODE",   "CERES_PERIHELION",
    "PALLAS",  "PALLAS_NODE",  "PALLAS_PERIHELION"};

constexpr std::array<std::string_view, 16> kLemnicentricPoints = {
    "VP",     "SUN",     "EARTH", "MERCURY", "VENUS", "MARS",  "JUPITER", "SATURN",
    "URANUS", "NEPTUNE", "PLUTO", "CHIRON",  "VESTA", "JUNO",  "CERES",   "PALLAS"};

db::TableDef with_event_fields(std::string name) {
    db::TableDef def;
    def.name = std::move(name);
    def.fields.assign(kEventFields.begin(), kEventFields.end());
    return def;
}

// Four columns per point: the value as one number, and as degrees, minutes and seconds.
template <std::size_t N>
void add_point_groups(db::TableDef& def, const std::array<std::string_view, N>& points) {
    // Each point adds four columns, so the heliocentric table, the widest, has 28 + 42 * 4 = 196.
    for (std::string_view point : points) {
        const std::string prefix(point);
        def.fields.push_back({prefix + "_Floating", T::Single, 0});
        def.fields.push_back({prefix + "_Degrees", T::Integer, 0});
        def.fields.push_back({prefix + "_Minutes", T::Integer, 0});
        def.fields.push_back({prefix + "_Seconds", T::Integer, 0});
    }
}

void remove_quietly(const std::filesystem::path& path) {
    // The error_code form of remove reports failure without throwing. In the catch block of the
    // clear, a second exception would hide the one being passed on.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::filesystem::remove(path.string() + "-journal", ignored);
}

}  // namespace

const std::array<db::FieldDef, 28>& analysis_event_fields() { return kEventFields; }

std::vector<db::TableDef> analysis_table_defs() {
    db::TableDef geocentric = with_event_fields("geocentric");
    geocentric.fields.push_back({"F_search_date", T::Text, 30});
    for (std::string_view point : kGeocentricPoints) geocentric.fields.push_back({std::string(point) + "_Floating", T::Single, 0});
    // No other table has indexes, so the geocentric row alone decides whether an event is a
    // duplicate.
    geocentric.indexes = {
        {"Name_Event", "F_surname;F_firstname;F_event;[f_version]", true, true},
        {"Event_Name", "f_event;f_version;f_surname;f_firstname", false, true},
        {"Place_Name", "f_place;f_surname;f_firstname", false, false},
        {"Date_Name", "F_search_date;f_surname;f_firstname", false, false},
        {"Sun", "SUN_Floating", false, false},
    };
    db::TableDef hermetic = with_event_fields("hermetic");
    add_point_groups(hermetic, kGeocentricPoints);
    db::TableDef heliocentric = with_event_fields("heliocentric");
    add_point_groups(heliocentric, kHeliocentricPoints);
    db::TableDef lemnicentric = with_event_fields("lemnicentric");
    add_point_groups(lemnicentric, kLemnicentricPoints);
    // Geocentric stands first, so an add meets the unique index before it has written the event to
    // the other three tables.
    return {geocentric, hermetic, heliocentric, lemnicentric};
}

std::optional<std::filesystem::path> find_analysis_database(const std::filesystem::path& folder) {
    const auto found = db::Database::resolve_path((folder / std::string(kAnalysisFileName)).string());
    if (!found) return std::nullopt;
    return std::filesystem::path(*found);
}

void clear_analysis_database(const std::filesystem::path& folder) {
    const std::filesystem::path building = folder / "analysis.mdb.building";
    // A file a clear the machine did not finish left goes; anything else there is the user's.
    if (const std::string in_the_way = clear_working_name(building); !in_the_way.empty()) {
        throw RuntimeError(3204, "\"analysis.mdb.building\" is in the way: the analysis database is made anew under "
                                 "that name, and " + in_the_way +
                                 " of that name is there. It was left as it is; move or rename it, then try again.");
    }
    try {
        auto database = db::Database::create(building.string());
        for (const db::TableDef& def : analysis_table_defs()) {
            // Only the copy loses its indexes; the loop below still needs def.indexes to create
            // them one by one.
            db::TableDef table = def;
            table.indexes.clear();
            database->create_table(table);
            for (const db::IndexDef& index : def.indexes) database->create_index(def.name, index);
        }
        // Closing inside the try makes a failed close count as a failed build, and it releases the
        // new file before the rename.
        database->close();
    } catch (...) {
        remove_quietly(building);
        throw;
    }
    // Looked up before the rename, since afterwards the search could find the new file instead of
    // the old one.
    const auto older = find_analysis_database(folder);
    const std::filesystem::path final_path = folder / "analysis.MDB";
    std::error_code error;
    std::filesystem::rename(building, final_path, error);
    if (error) {
        remove_quietly(building);
        throw RuntimeError(3043, "The analysis database could not be replaced: " + error.message());
    }
    if (older && *older != final_path) remove_quietly(*older);
}

AnalysisAddRun::AnalysisAddRun(const std::filesystem::path& folder, db::Recordset& events) {
    const auto path = find_analysis_database(folder);
    if (!path) throw RuntimeError(3024, "There is no analysis database in " + folder.string());
    database_ = db::Database::open(path->string());
    for (const db::TableDef& def : analysis_table_defs()) tables_.push_back(database_->open_table(def.name));
    std::vector<std::string> names;
    for (const db::FieldDef& field : kEventFields) names.push_back(field.name);
    // A span does not own its values, so each row is copied into events_ to outlive the callback.
    const auto keep = [this](std::span<const db::Value> values) { events_.emplace_back(values.begin(), values.end()); };
    try {
        events.read_all("Name_Event", names, keep);
    } catch (const RuntimeError& e) {
        if (e.number() != 3011) throw;
        // Drops rows the first attempt may have delivered before it failed, so that the second
        // reading cannot list them twice.
        events_.clear();
        events.read_all("", names, keep);
    }
    database_->begin_transaction();
    // Set last, once the transaction is running: finish and cancel do nothing while open_ is
    // false.
    open_ = true;
}

AnalysisAddRun::~AnalysisAddRun() {
    if (open_) {
        // cancel can still throw when it closes the database, and an exception leaving a
        // destructor would end the program.
        try {
            cancel();
        } catch (...) {
        }
    }
}

bool AnalysisAddRun::add_events(long count) {
    // A count below 1 is taken as 1, so a caller looping until false still advances. With 10
    // events, 8 done and a count of 5, until is min(10, 13) = 10 and the call returns false.
    const long until = std::min(events_total(), next_ + std::max(count, 1L));
    for (; next_ < until; ++next_) {
        const std::vector<db::Value>& event = events_[static_cast<std::size_t>(next_)];
        database_->begin_transaction();  // a savepoint: the event goes into all four tables or none
        try {
            for (auto& table : tables_) {
                table->add_new();
                for (std::size_t k = 0; k < kEventFields.size(); ++k) table->set(kEventFields[k].name, event[k]);
                table->update();
            }
            database_->commit_transaction();
            ++added_;
        } catch (const RuntimeError& e) {
            // The error may strike between add_new and update. That pending row is given up first,
            // so the table is not still editing when the next event arrives.
            for (auto& table : tables_) {
                if (table->editing()) table->cancel_update();
            }
            // Ends only this event's savepoint; earlier events stay in the outer transaction. An
            // error that is not one of the three refusals is then rethrown with next_ still on the
            // failing event and the run still open.
            database_->rollback_transaction();
            // Refused by the unique name index or an empty key: named to the user.
            if (e.number() != 3022 && e.number() != 3058 && e.number() != 3163) throw;
            std::string name;
            // The order is surname, first name, event, version. The separator depends on the text
            // so far, so an empty surname leaves no leading blank.
            for (std::size_t k : {3u, 4u, 0u, 1u}) name += (name.empty() ? "" : " ") + event[k].text_or_empty();
            refused_.push_back(name + (e.number() == 3022   ? " (already in the analysis database)"
                                       : e.number() == 3058 ? " (surname, first name, event or version empty)"
                                                            : " (a field too long)"));
        }
    }
    return next_ < events_total();
}

void AnalysisAddRun::finish() {
    if (!open_) return;
    database_->commit_transaction();
    // Cleared only after the commit has succeeded: if the commit throws, the run still counts as
    // open and the destructor cancels it.
    open_ = false;
    tables_.clear();
    database_->close();
}

void AnalysisAddRun::cancel() {
    if (!open_) return;
    // Cleared before the work, unlike in finish, so that a failure here is not tried again by the
    // destructor. A rollback error is swallowed so that the file is still closed.
    open_ = false;
    try {
        database_->rollback_transaction();
    } catch (...) {
    }
    tables_.clear();
    database_->close();
    // Only the count of added events goes back to 0; next_ and refused_ keep their values, so
    // progress still shows how far the run came.
    added_ = 0;
}

int AnalysisAddRun::progress() const {
    // Avoids dividing by zero when there are no events. Refused events count as done too. 299 of
    // 300 gives 99.67, shown as 100 with one event left, so the end is told by add_events and not
    // by this figure.
    if (events_.empty()) return 100;
    return static_cast<int>(round_half_even(100.0 * static_cast<double>(next_) / static_cast<double>(events_.size())));
}

}  // namespace velmorak
