#include "data/ephemeris_export.h"

#include "core/angles.h"
#include "core/chart_points.h"
#include "core/legacy_numeric.h"
#include "core/tabulated_bodies.h"
#include "core/time_calendar.h"
#include "common/field_validators.h"
#include "data/chart_calculation.h"
#include "data/data_backup.h"
#include "data/options_state.h"
#include "platform/db/disk_full.h"
#include "platform/db/file_copies.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <limits>
#include <system_error>
#include <type_traits>

#include <fcntl.h>
#include <unistd.h>

namespace velmorak {

namespace {

using L = EphemerisList;

// The degrees per radian the export multiplies by.
constexpr double kExportDegreesPerRadian = 57.29577951308238;

constexpr GlyphCode kSun = 161, kMoon = 162, kMercury = 163, kVenus = 164, kMars = 165, kJupiter = 166,
                    kSaturn = 167, kUranus = 168, kNeptune = 169, kPluto = 170, kEarth = 171;
constexpr GlyphCode kCeres = glyph_ceres, kPallas = glyph_pallas, kVesta = glyph_vesta, kJuno = glyph_juno;

constexpr std::array kGeocentricPoints = {
    EphemerisPoint{"MOON", kMoon, L::geo_longitudes},
    EphemerisPoint{"MOON_NODE", glyph_moon_nodes[0], L::geo_longitudes},
    EphemerisPoint{"MOON_PERIGEE", glyph_moon_apsides[0], L::geo_longitudes},
    EphemerisPoint{"SUN", kSun, L::geo_longitudes},
    EphemerisPoint{"MERCURY", kMercury, L::geo_longitudes},
    EphemerisPoint{"VENUS", kVenus, L::geo_longitudes},
    EphemerisPoint{"MARS", kMars, L::geo_longitudes},
    EphemerisPoint{"JUPITER", kJupiter, L::geo_longitudes},
    EphemerisPoint{"SATURN", kSaturn, L::geo_longitudes},
    EphemerisPoint{"URANUS", kUranus, L::geo_longitudes},
    EphemerisPoint{"NEPTUNE", kNeptune, L::geo_longitudes},
    EphemerisPoint{"PLUTO", kPluto, L::geo_longitudes},
    EphemerisPoint{"CHIRON", glyph_chiron, L::geo_longitudes},
    EphemerisPoint{"VESTA", kVesta, L::geo_longitudes},
    EphemerisPoint{"JUNO", kJuno, L::geo_longitudes},
    EphemerisPoint{"CERES", kCeres, L::geo_longitudes},
    EphemerisPoint{"PALLAS", kPallas, L::geo_longitudes},
};

// The Tychonic view: the Sun, the Moon and its node and perigee seen from the Earth, the
// planets and the small bodies seen from the Sun; the same columns as the geocentric table.
constexpr std::array kHermeticPoints = {
    EphemerisPoint{"MOON", kMoon, L::geo_longitudes},
    EphemerisPoint{"MOON_NODE", glyph_moon_nodes[0], L::geo_longitudes},
    EphemerisPoint{"MOON_PERIGEE", glyph_moon_apsides[0], L::geo_longitudes},
    EphemerisPoint{"SUN", kSun, L::geo_longitudes},
    EphemerisPoint{"MERCURY", kMercury, L::helio_longitudes},
    EphemerisPoint{"VENUS", kVenus, L::helio_longitudes},
    EphemerisPoint{"MARS", kMars, L::helio_longitudes},
    EphemerisPoint{"JUPITER", kJupiter, L::helio_longitudes},
    EphemerisPoint{"SATURN", kSaturn, L::helio_longitudes},
    EphemerisPoint{"URANUS", kUranus, L::helio_longitudes},
    EphemerisPoint{"NEPTUNE", kNeptune, L::helio_longitudes},
    EphemerisPoint{"PLUTO", kPluto, L::helio_longitudes},
    EphemerisPoint{"CHIRON", glyph_chiron, L::helio_longitudes},
    EphemerisPoint{"VESTA", kVesta, L::helio_longitudes},
    EphemerisPoint{"JUNO", kJuno, L::helio_longitudes},
    EphemerisPoint{"CERES", kCeres, L::helio_longitudes},
    EphemerisPoint{"PALLAS", kPallas, L::helio_longitudes},
};

#define VELMORAK_HELIO_BODY(NAME, GLYPH)                                                     \
    EphemerisPoint{NAME, GLYPH, L::helio_longitudes}, EphemerisPoint{NAME "_NODE", GLYPH, L::helio_nodes}, \
        EphemerisPoint{NAME "_PERIHELION", GLYPH, L::helio_perihelia}

// Each body's longitude, the node and the perihelion of its orbit; the Earth has no node.
constexpr std::array kHeliocentricPoints = {
    VELMORAK_HELIO_BODY("MERCURY", kMercury),
    VELMORAK_HELIO_BODY("VENUS", kVenus),
    EphemerisPoint{"EARTH", kEarth, L::helio_longitudes},
    EphemerisPoint{"EARTH_PERIHELION", kEarth, L::helio_perihelia},
    VELMORAK_HELIO_BODY("MARS", kMars),
    VELMORAK_HELIO_BODY("JUPITER", kJupiter),
    VELMORAK_HELIO_BODY("SATURN", kSaturn),
    VELMORAK_HELIO_BODY("URANUS", kUranus),
    VELMORAK_HELIO_BODY("NEPTUNE", kNeptune),
    VELMORAK_HELIO_BODY("PLUTO", kPluto),
    VELMORAK_HELIO_BODY("CHIRON", glyph_chiron),
    VELMORAK_HELIO_BODY("VESTA", kVesta),
    VELMORAK_HELIO_BODY("JUNO", kJuno),
    VELMORAK_HELIO_BODY("CERES", kCeres),
    VELMORAK_HELIO_BODY("PALLAS", kPallas),
};
#undef VELMORAK_HELIO_BODY

constexpr std::array kLemnicentricPoints = {
    EphemerisPoint{"SUN", kSun, L::lemni_longitudes},
    EphemerisPoint{"EARTH", kEarth, L::lemni_longitudes},
    EphemerisPoint{"MERCURY", kMercury, L::lemni_longitudes},
    EphemerisPoint{"VENUS", kVenus, L::lemni_longitudes},
    EphemerisPoint{"MARS", kMars, L::lemni_longitudes},
    EphemerisPoint{"JUPITER", kJupiter, L::lemni_longitudes},
    EphemerisPoint{"SATURN", kSaturn, L::lemni_longitudes},
    EphemerisPoint{"URANUS", kUranus, L::lemni_longitudes},
    EphemerisPoint{"NEPTUNE", kNeptune, L::lemni_longitudes},
    EphemerisPoint{"PLUTO", kPluto, L::lemni_longitudes},
    EphemerisPoint{"CHIRON", glyph_chiron, L::lemni_longitudes},
    EphemerisPoint{"VESTA", kVesta, L::lemni_longitudes},
    EphemerisPoint{"JUNO", kJuno, L::lemni_longitudes},
    EphemerisPoint{"CERES", kCeres, L::lemni_longitudes},
    EphemerisPoint{"PALLAS", kPallas, L::lemni_longitudes},
};

const std::array kTables = {
    EphemerisTable{"geocentric", "GEOCENTRIC", kGeocentricPoints},
    EphemerisTable{"hermetic", "TYCHONIC", kHermeticPoints},
    EphemerisTable{"heliocentric", "HELIOCENTRIC", kHeliocentricPoints},
    EphemerisTable{"lemnicentric", "LEMNICENTRIC", kLemnicentricPoints},
};

constexpr std::array<std::string_view, 4> kPointSuffixes = {"_Floating", "_Degrees", "_Minutes", "_Seconds"};

// The head columns every table begins with.
const std::array<db::FieldDef, 13>& head_fields() {
    using T = db::FieldType;
    static const std::array<db::FieldDef, 13> fields = {{
        {"Julian_Date", T::Double, 0},
        {"Day_of_Week", T::Text, 9},
        {"Day", T::Integer, 0},
        {"Month", T::Integer, 0},
        {"Year", T::Integer, 0},
        {"Time_Zone", T::Text, 3},
        {"Calender", T::Text, 1},
        // As wide as the names of the zodiacs.
        {"Zodiac", T::Text, 50},
        {"World_View", T::Text, 12},
        {"VP_Floating", T::Single, 0},
        {"VP_Degrees", T::Integer, 0},
        {"VP_Minutes", T::Integer, 0},
        {"VP_Seconds", T::Integer, 0},
    }};
    return fields;
}

constexpr std::array<std::string_view, 8> kDayNames = {"Sunday",   "Monday", "Tuesday",  "Wednesday",
                                                       "Thursday", "Friday", "Saturday", "Sunday"};

constexpr std::array<std::string_view, 6> kReservedNames = {"option", "place", "stars", "outer3", "asteroid", "analysis"};

std::string_view view_of(EphemerisList list) {
    switch (list) {
        case L::geo_longitudes: return "Geocentric";
        case L::helio_longitudes:
        case L::helio_nodes:
        case L::helio_perihelia: return "Heliocentric";
        case L::lemni_longitudes: return "Lemnicentric";
    }
    return "";
}

double list_entry(const PositionLists& lists, EphemerisList list, int index) {
    const auto i = static_cast<std::size_t>(index);
    switch (list) {
        case L::geo_longitudes: return lists.geo_longitudes[i];
        case L::helio_longitudes: return lists.helio_longitudes[i];
        case L::helio_nodes: return lists.helio_nodes[i];
        case L::helio_perihelia: return lists.helio_perihelia[i];
        case L::lemni_longitudes: return lists.lemni_longitudes[i];
    }
    return 0.0;
}

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

bool letters_and_digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// A year as a whole number, or nullopt when it does not fit the years the calendar
// arithmetic holds (the end year plus one included).
std::optional<std::int16_t> whole_year(double value) {
    const double year = round_half_even(value);
    if (!(year >= -4712.0 && year <= 28050.0)) return std::nullopt;
    return static_cast<std::int16_t>(year);
}

// A year box's text read by the box's own rule first: 0 for a blank one, nullopt for one
// the box refuses or that holds no digit ("-"), else its value. Never raises: a digit
// string too long for any number is out of every span.
std::optional<double> year_entry(std::string_view text) {
    if (blank(text)) return 0.0;
    if (!field_accepts(field_rule::number, text) || text.find_first_of("0123456789") == std::string_view::npos)
        return std::nullopt;
    try {
        return val(text);
    } catch (const RuntimeError&) {
        return std::numeric_limits<double>::infinity();
    }
}

// The database layer's number for a disk or input/output error.
constexpr int kDiskOrIoError = 3043;

// Writes the file being exported to the disk (data_backup's sync_to_disk). A failure
// to sync it is a failure to write it.
void sync_file_to_disk(const std::filesystem::path& file) {
    try {
        sync_to_disk(file);
    } catch (const std::system_error& e) {
        // A disk that finds no room only as the data is put on it is told as the want of room
        // it is, in the words of every other refusal for room.
        if (const int error = e.code().value(); db::is_no_room(error)) {
            std::string said = db::no_room_text(error, 0, file.parent_path().string());
            said.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(said.front())));
            throw RuntimeError(kDiskOrIoError, said + ": '" + file.string() + "' could not be put on the disk whole.");
        }
        throw RuntimeError(kDiskOrIoError, "Disk or input/output error on '" + file.string() + "'.");
    }
}

// A folder's sync is only asked for: a failure there leaves the file complete.
void ask_folder_sync(const std::filesystem::path& folder) {
    try {
        sync_to_disk(folder);
    } catch (const std::system_error&) {
    }
}

}  // namespace

std::span<const EphemerisTable> ephemeris_tables() { return kTables; }

db::TableDef ephemeris_table_def(const EphemerisTable& table) {
    db::TableDef def;
    def.name = std::string(table.name);
    def.fields.assign(head_fields().begin(), head_fields().end());
    for (const EphemerisPoint& point : table.points) {
        for (std::size_t k = 0; k < kPointSuffixes.size(); ++k) {
            def.fields.push_back({std::string(point.prefix) + std::string(kPointSuffixes[k]),
                                  k == 0 ? db::FieldType::Single : db::FieldType::Integer, 0});
        }
    }
    return def;
}

ExportDms export_dms(double angle) {
    angle -= 360.0 * std::floor(angle / 360.0);
    if (angle >= 360.0 || angle < 0.0) angle = 0.0;
    const double total_minutes = std::floor(angle * 60.0);
    ExportDms dms;
    dms.seconds = static_cast<std::int16_t>(std::floor((angle * 60.0 - total_minutes) * 60.0 + 0.5));
    dms.degrees = static_cast<std::int16_t>(std::floor(total_minutes / 60.0));
    dms.minutes = static_cast<std::int16_t>(total_minutes - 60.0 * dms.degrees);
    return dms;
}

std::optional<PointColumns> point_columns(const CalculationState& state, const EphemerisPoint& point) {
    std::int16_t index = 0;
    find_body_index(state, view_of(point.list), glyph_text(point.glyph), index);
    if (index == 0) return std::nullopt;
    const double degrees = list_entry(state.position_lists, point.list, index) * kExportDegreesPerRadian;
    PointColumns columns;
    columns.dms = export_dms(degrees);
    columns.floating = modulo_360_single(to_single(degrees));
    return columns;
}

std::optional<UsableDays> usable_days(TabulatedTable& planets) {
    try {
        const TabulatedTable& table = loaded_table(planets);
        // An interpolation reads two records before and three after the last one
        // before the instant.
        if (table.size() < 7 || std::isnan(table.days[2])) return std::nullopt;
        return UsableDays{table.days[2] + 2.0, table.days[table.size() - 4] - 2.0};
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

bool is_reserved_database_name(std::string_view name) {
    const std::string folded = lower(name);
    return std::find(kReservedNames.begin(), kReservedNames.end(), folded) != kReservedNames.end();
}

std::vector<std::string> check_ephemeris_entries(const EphemerisEntries& entries,
                                                 const std::optional<UsableDays>& usable) {
    std::vector<std::string> lines;
    // Each year's lines together: blank, or refused by its box.
    const std::optional<double> start = year_entry(entries.start_year);
    const std::optional<double> end = year_entry(entries.end_year);
    const char* const not_whole = " - Invalid entry - Must be a whole number, 0 and negative years are allowed";
    if (blank(entries.start_year)) {
        lines.emplace_back("START YEAR - Cannot be left blank or with only spaces ");
        lines.emplace_back("             0 and negative years are allowed");
        lines.emplace_back("             NOTE: enter for example year -35 for 36BC");
    }
    if (!start) lines.push_back(std::string("START YEAR") + not_whole);
    if (blank(entries.end_year)) {
        lines.emplace_back("END YEAR - Cannot be left blank or with only spaces ");
        lines.emplace_back("           0 and negative years are allowed");
        lines.emplace_back("           NOTE: enter for example year -35 for 36BC");
    }
    if (!end) lines.push_back(std::string("END YEAR") + not_whole);
    if (start && end && *start > *end) lines.emplace_back("START YEAR must be less than the END YEAR");
    if (start && end && !blank(entries.start_year) && !blank(entries.end_year) && *start <= *end) {
        const auto first = whole_year(*start);
        const auto last = whole_year(*end);
        const std::string calendar = entries.gregorian ? "G" : "J";
        if (!first || !last) {
            lines.emplace_back("YEARS - the calendar holds the years -4712 to 28050 only");
        } else if (!usable) {
            lines.emplace_back("YEARS - the table of the outer planets is not loaded");
        } else {
            const double first_day = julian_day(1, 1, *first, calendar, 0.0);
            const double last_day = julian_day(31, 12, *last, calendar, 0.0);
            if (first_day < usable->first || last_day > usable->last) {
                const CalendarDate from = jd_to_date(std::ceil(usable->first - 0.5) + 0.5, calendar);
                const CalendarDate to = jd_to_date(std::floor(usable->last - 0.5) + 0.5, calendar);
                // Whole years inside the table's days.
                const int from_year = from.month == 1 && from.day == 1.0 ? from.year : from.year + 1;
                const int to_year = to.month == 12 && to.day == 31.0 ? to.year : to.year - 1;
                lines.push_back("YEARS - positions can be computed for the years " + std::to_string(from_year) +
                                " to " + std::to_string(to_year) + " only");
            }
        }
    }
    if (blank(entries.file_name)) lines.emplace_back("FILE NAME - Cannot be left blank or with only spaces ");
    if (!entries.file_name.empty() && !letters_and_digits(entries.file_name)) {
        lines.emplace_back("FILE NAME - only letters and digits are accepted");
    }
    if (is_reserved_database_name(entries.file_name)) {
        lines.push_back("FILE NAME - " + upper_case(entries.file_name) +
                        " is a database of the program and cannot be used");
    }
    return lines;
}

EphemerisSpan ephemeris_span(const EphemerisEntries& entries) {
    EphemerisSpan span;
    span.calendar = entries.gregorian ? "G" : "J";
    span.start_year = to_int16(val(entries.start_year));
    span.end_year = to_int16(val(entries.end_year));
    span.first_day = julian_day(1, 1, span.start_year, span.calendar, 0.0);
    span.end_day = julian_day(1, 1, static_cast<std::int16_t>(span.end_year + 1), span.calendar, 0.0);
    return span;
}

std::filesystem::path ephemeris_file_path(const std::filesystem::path& folder, std::string_view name) {
    return folder / (std::string(name) + ".MDB");
}

ExistingFile existing_ephemeris_file(const std::filesystem::path& folder, std::string_view name,
                                     std::filesystem::path* found) {
    const auto resolved = db::Database::resolve_path((folder / (std::string(name) + ".mdb")).string());
    if (!resolved) return ExistingFile::none;
    if (found) *found = *resolved;
    // A link that leads to no file (to one not yet made, or round in a circle) leads to
    // nothing to replace: the export makes the file where it leads, or tells why it cannot.
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(*resolved, ec)) &&
        !std::filesystem::exists(*resolved, ec))
        return ExistingFile::none;
    try {
        const auto database = db::Database::open(*resolved);
        bool all = true;
        for (const EphemerisTable& table : ephemeris_tables()) all = all && database->has_table(table.name);
        database->close();
        return all ? ExistingFile::ephemeris : ExistingFile::foreign;
    } catch (const RuntimeError&) {
        return ExistingFile::foreign;
    }
}

// ---- the run --------------------------------------------------------------------------

EphemerisExportRun::EphemerisExportRun(ChartCalculationContext& context, std::filesystem::path folder,
                                       std::string name, EphemerisSpan span)
    : context_(context), folder_(std::move(folder)), name_(std::move(name)), span_(std::move(span)) {
    final_ = ephemeris_file_path(folder_, name_);
    // A name of letters and digits with a lower-case ending the program never gives a
    // database of its own.
    temporary_ = folder_ / (name_ + ".mdb.writing");
}

EphemerisExportRun::~EphemerisExportRun() {
    if (!finished_) {
        try {
            cancel();
        } catch (...) {
        }
    }
}

// A failure of the file being written is told with the name the user chose: the
// temporary name means nothing to them.
template <typename Step>
auto EphemerisExportRun::naming_the_export(Step&& step) {
    try {
        return step();
    } catch (const RuntimeError& error) {
        std::string text = error.description();
        const std::string temporary = temporary_.string();
        for (std::size_t at = text.find(temporary); at != std::string::npos;
             at = text.find(temporary, at + final_.string().size())) {
            text.replace(at, temporary.size(), final_.string());
        }
        throw RuntimeError(error.number(), text);
    }
}

void EphemerisExportRun::start() {
    naming_the_export([this] { open_file(); });
}

void EphemerisExportRun::place_file() {
    namespace fs = std::filesystem;
    // The name as the folder holds it (in its own capitals), else as the export gives it.
    const auto found = db::Database::resolve_path((folder_ / (name_ + ".mdb")).string());
    const fs::path at_name = found ? fs::path(*found) : final_;
    if (const auto refusal = db::FileWrittenWhole::refusal_before_writing(at_name)) {
        throw RuntimeError(3044, at_name.filename().string() + " cannot be written: " +
                                     db::file_not_written_cause(at_name, *refusal) + ".");
    }
    const fs::path led_to = db::file_led_to(at_name).file;
    through_link_ = led_to != at_name;
    // A file of the name in other capitals is replaced by the file of the export's name.
    destination_ = through_link_ ? led_to : final_;
    struct stat older {};
    if (::stat(led_to.c_str(), &older) == 0 && S_ISREG(older.st_mode)) replaced_ = older;
    else replaced_.reset();
    temporary_ = destination_.parent_path() / (destination_.stem().string() + ".mdb.writing");
}

void EphemerisExportRun::open_file() {
    place_file();
    // A file a run the machine did not finish left goes; anything else there is the user's.
    if (const std::string in_the_way = clear_working_name(temporary_); !in_the_way.empty()) {
        throw RuntimeError(3204, "\"" + temporary_.filename().string() + "\" is in the way: the export writes the new file "
                                 "under that name until it is complete, and " + in_the_way +
                                 " of that name is there. It was left as it is; move or rename it, then export again.");
    }
    if (replaced_) {
        // Made with the replaced file's mode from the start, so that it is never more open
        // than that file, whatever the file system answers to the mode and owner given next.
        const int made = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, db::replacing_mode(*replaced_));
        if (made < 0) {
            const db::FileWrittenWhole::Failure failure{db::FileWrittenWhole::Step::make, errno, destination_, {},
                                                        db::FileWrittenWhole::Finding::none};
            throw RuntimeError(3044, final_.filename().string() + " cannot be written: " +
                                         db::file_not_written_cause(destination_, failure) + ".");
        }
        created_ = true;
        db::give_mode_and_owner(made, *replaced_);
        ::close(made);
        database_ = db::Database::create_in_empty_file(temporary_.string());
    } else {
        created_ = true;
        database_ = db::Database::create(temporary_.string());
    }
    for (const EphemerisTable& table : ephemeris_tables()) database_->create_table(ephemeris_table_def(table));
    for (const EphemerisTable& table : ephemeris_tables()) {
        const db::Recordset& rs = *recordsets_.emplace_back(database_->open_table(table.name));
        auto& columns = columns_.emplace_back();
        for (const db::FieldDef& field : ephemeris_table_def(table).fields) columns.push_back(rs.field_position(field.name));
    }

    context_.world_view = "Geocentric";
    CalculationSwitches& switches = context_.state.calculation_switches;
    switches.planets = -1;
    switches.sun = -1;
    switches.moon_longitude = -1;
    switches.moon_latitude = -1;
    switches.moon_distance = 0;  // no column needs the Moon's distance
    switches.moon_node = -1;
    switches.series_level = 1;
}

int EphemerisExportRun::progress() const {
    const long total = days_total();
    if (total <= 0) return 100;
    return static_cast<int>(round_half_even(100.0 * static_cast<double>(written_) / static_cast<double>(total)));
}

bool EphemerisExportRun::write_days(long days) {
    return naming_the_export([this, days] { return write_batch(days); });
}

bool EphemerisExportRun::write_batch(long days) {
    if (!database_) throw RuntimeError(3420, "The export's database is not open");
    const long total = days_total();
    const long until = std::min(total, written_ + std::max(days, 1L));
    db::Transaction transaction(*database_);
    long day = written_;
    for (; day < until; ++day) {
        if (day_hook) day_hook(day);
        write_day(span_.first_day + static_cast<double>(day));
    }
    transaction.commit();
    written_ = day;
    return written_ < total;
}

void EphemerisExportRun::write_day(double jd) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    const CalendarDate date = jd_to_date(jd, span_.calendar);
    const std::string_view day_name = kDayNames[static_cast<std::size_t>(day_of_week(jd))];
    double instant = jd;
    calculate_positions(context_, instant);
    const CalculationState& state = context_.state;
    double vernal_point = state.chart.zodiac_offset_deg;
    const ExportDms vp = export_dms(vernal_point);
    vernal_point -= 360.0 * std::floor(vernal_point / 360.0);
    const auto t1 = Clock::now();

    const std::string& zodiac = context_.current_option_set.current_zodiac;
    for (std::size_t t = 0; t < kTables.size(); ++t) {
        db::Recordset& rs = *recordsets_[t];
        rs.add_new();
        const std::vector<db::Recordset::FieldPosition>& column = columns_[t];
        const db::Value head[] = {jd,
                                  day_name,
                                  static_cast<int>(date.day),
                                  static_cast<int>(date.month),
                                  static_cast<int>(date.year),
                                  "GMT",
                                  span_.calendar,
                                  zodiac,
                                  kTables[t].world_view,
                                  static_cast<double>(to_single(vernal_point)),
                                  static_cast<int>(vp.degrees),
                                  static_cast<int>(vp.minutes),
                                  static_cast<int>(vp.seconds)};
        static_assert(std::size(head) == std::tuple_size_v<std::remove_cvref_t<decltype(head_fields())>>,
                      "one value for each head column");
        for (std::size_t c = 0; c < std::size(head); ++c) rs.set(column[c], head[c]);
        for (std::size_t k = 0; k < kTables[t].points.size(); ++k) {
            const auto values = point_columns(state, kTables[t].points[k]);
            if (!values) continue;
            const std::size_t first = std::size(head) + kPointSuffixes.size() * k;
            rs.set(column[first], static_cast<double>(values->floating));
            rs.set(column[first + 1], static_cast<int>(values->dms.degrees));
            rs.set(column[first + 2], static_cast<int>(values->dms.minutes));
            rs.set(column[first + 3], static_cast<int>(values->dms.seconds));
        }
        rs.update();
    }
    const auto t2 = Clock::now();
    calculation_seconds += std::chrono::duration<double>(t1 - t0).count();
    writing_seconds += std::chrono::duration<double>(t2 - t1).count();
}

void EphemerisExportRun::close_database() {
    recordsets_.clear();
    if (database_) database_->close();
    database_.reset();
}

void EphemerisExportRun::finish() {
    if (written_ < days_total()) throw RuntimeError(3001, "The export has days left to write");
    naming_the_export([this] {
        close_database();
        // The whole file is on the disk before it takes the final name, so that no
        // crash or power cut leaves a short file under that name.
        sync_file_to_disk(temporary_);
    });
    // The older file of the name goes only now, when the new one is complete.
    std::filesystem::path older;
    const ExistingFile existing = existing_ephemeris_file(folder_, name_, &older);
    if (existing == ExistingFile::foreign) {
        throw RuntimeError(3204, "The file " + older.filename().string() + " is not an ephemeris and is kept");
    }
    const bool replaces = existing == ExistingFile::ephemeris;
    std::filesystem::rename(temporary_, destination_);
    std::error_code ignored;
    // An older file of the name in other capitals goes; a link at the name stays.
    if (replaces && !through_link_ && older != final_ &&
        !std::filesystem::is_symlink(std::filesystem::symlink_status(older, ignored)))
        std::filesystem::remove(older, ignored);
    // The rename itself is kept by the folder.
    ask_folder_sync(destination_.parent_path());
    finished_ = true;
}

void EphemerisExportRun::cancel() {
    close_database();
    if (!created_) return;  // what stands at the temporary name is not this run's
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
    // SQLite's journal of an interrupted transaction, when one was left.
    std::filesystem::remove(temporary_.string() + "-journal", ignored);
}

void write_ephemeris_file(ChartCalculationContext& context, const std::filesystem::path& folder,
                          const std::string& name, const EphemerisSpan& span, long days_per_transaction) {
    EphemerisExportRun run(context, folder, name, span);
    try {
        run.start();
        while (run.write_days(days_per_transaction)) {
        }
        run.finish();
    } catch (...) {
        run.cancel();
        throw;
    }
}

}  // namespace velmorak
