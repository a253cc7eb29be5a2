/*
 * Makes synthetic event records and stores them in a database. Places are read and thinned out
 * first, generate_events then builds each event as an array of texts in column order, and
 * write_events copies the arrays into a table by the same numbering. All random choices come from
 * one seeded engine, so adding, removing or reordering a draw changes the values that follow it.
 * Within an event later fields are derived from earlier ones, so the order of the steps matters
 * too.
 */
#include "event_generator.h"

#include "core/plain_text.h"
#include "common/time_zones.h"
#include "core/time_calendar.h"
#include "data/entry_window_model.h"
#include "data/event_record.h"
#include "platform/db/recordset.h"
#include "platform/runtime_error.h"

#include <cmath>
#include <filesystem>
#include <random>
#include <set>
#include <string_view>

namespace velmorak {

namespace {

constexpr std::string_view kSurnames[] = {
    "Müller",   "Schmidt",  "Smith",     "Dvořák",   "García",   "Núñez",     "Østergaard", "Ångström",
    "Lefèvre",  "Çelik",    "Kowalski",  "Łukasiewicz", "Rossi", "Johansson", "O'Brien",    "Nguyen",
    "Papadopoulos", "Jansen", "Dubois",  "Fernández", "Novák",  "Horváth",   "Kerr",       "Wagner",
    "Brontë",   "Søndergaard", "Gonçalves", "Zähringer", "Petrović", "Hakkinen", "Larsson", "Mac Lean",
    "Weiß",     "Abbott",   "Ibáñez",    "Kühn",     "Moreau",   "Duarte",    "Yilmaz",     "Andersen",
    "Bianchi",  "Chopin",   "Eriksson",  "Fischer",  "Grünewald", "Hoffmann", "Jiménez",    "Keller"};
// Repeated entries act as weights: 5 of the 15 are empty, so one surname in three stays single on
// average.
constexpr std::string_view kSecondSurnames[] = {"", "", "", "", "", "-Weber", "-Martin", "-Byrne", "-Šimek",
                                               "-Lund", "-Pérez", "-Vogel", "-Hill", "-Åberg", "-Costa"};
constexpr std::string_view kFirstNames[] = {
    "Anna",   "Zoë",     "José",    "François", "Søren",   "Jürgen",  "Małgorzata", "Chloé",  "Ingrid",
    "Björn",  "Mary",    "John",    "Ana",      "Renée",   "Noël",    "Ágnes",      "Miloš",  "Élodie",
    "Peter",  "Sarah",   "Giulia",  "Hélène",   "Ömer",    "Lars",    "Katarzyna",  "Luís",   "Yvonne",
    "Thomas", "Emily",   "Andrés",  "Mathilde", "Håkon",   "Irène",   "Jiří",       "Nils",   "Aoife",
    "Oskar",  "Ramón",   "Siobhán", "Wilhelm",  "Dagný",   "Émile",   "Frieda",     "Gösta",  "Inés"};
constexpr std::string_view kTitles[] = {"Dr", "Mr", "Mrs", "Prof.", "Sir", "Ms"};
// Weighted by repetition: 7 of the 13 entries are births.
constexpr std::string_view kEvents[] = {"Birth",    "Birth",    "Birth",          "Birth",
                                       "Birth",    "Birth",    "Birth",          "Marriage",
                                       "Accident", "Death",    "Company founded", "Coronation of the king",
                                       "Move to a new country"};
constexpr std::string_view kVersionMarks[] = {"*", "?", "!", "+", "=", "#"};

// Reduces the engine's output itself instead of using the standard distributions, whose algorithms
// differ between libraries, while the sequence of mt19937_64 is fixed by the standard.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // lo .. hi, both included.
    long long between(long long lo, long long hi) {
        // The remainder picks one of hi - lo + 1 values, 24 for between(0, 23). hi must not be
        // less than lo, or the divisor could become zero.
        return lo + static_cast<long long>(engine_() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // With p = 0.03, remainders below 30000 out of a million count as a hit. A draw is used up
    // whatever p is.
    bool chance(double p) { return static_cast<double>(engine_() % 1000000) < p * 1000000.0; }
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[static_cast<std::size_t>(between(0, static_cast<long long>(N) - 1))];
    }

private:
    std::mt19937_64 engine_;
};

std::string n(long long value) { return std::to_string(value); }

// Gives a size without a sign, so 51, 30, 0 is 51.5; the caller applies the hemisphere. std::stod
// throws on blank text, which is why read_generator_places turns blanks into "0".
double degrees(const std::string& d, const std::string& m, const std::string& s) {
    return std::stod(d) + std::stod(m) / 60.0 + std::stod(s) / 3600.0;
}

// The standard zone whose meridian lies nearest to a longitude (degrees, west positive).
const TimeZoneEntry& nearest_zone(double longitude_west) {
    const TimeZoneEntry* best = &time_zone_table[0];
    for (const TimeZoneEntry& zone : time_zone_table) {
        // One hour is 15 degrees, so an entry 5 hours west has its meridian at 75 and lies 1
        // degree from longitude 74. The strict comparison keeps the earlier entry of the table on
        // a tie.
        if (std::fabs(zone.hours_west * 15.0 - longitude_west) < std::fabs(best->hours_west * 15.0 - longitude_west))
            best = &zone;
    }
    return *best;
}

}  // namespace

std::vector<GeneratorPlace> read_generator_places(const std::string& place_database, std::size_t limit) {
    auto database = db::Database::open(place_database);
    auto places = database->open_table("places");
    // The callback reads its values by position, v[0] to v[9], so this order must change together
    // with it.
    const std::string fields[] = {"tpl_place",   "tpl_country", "tpl_lat_deg",  "tpl_lat_ns",  "tpl_lat_min",
                                  "tpl_lat_sec", "tpl_long_deg", "tpl_long_ew", "tpl_long_min", "tpl_long_sec"};
    std::vector<GeneratorPlace> all;
    places->read_all("place", fields, [&](std::span<const db::Value> v) {
        GeneratorPlace p;
        const std::string country = trim_blanks(v[1].text_or_empty());
        p.name = first_characters(trim_blanks(v[0].text_or_empty()) + (country.empty() ? "" : ", " + country), 40);
        p.lat_deg = v[2].text_or_empty();
        p.lat_ns = v[3].text_or_empty();
        p.lat_min = v[4].text_or_empty();
        p.lat_sec = v[5].text_or_empty();
        p.long_deg = v[6].text_or_empty();
        p.long_ew = v[7].text_or_empty();
        p.long_min = v[8].text_or_empty();
        p.long_sec = v[9].text_or_empty();
        for (std::string* s : {&p.lat_deg, &p.lat_min, &p.lat_sec, &p.long_deg, &p.long_min, &p.long_sec}) {
            if (trim_blanks(*s).empty()) *s = "0";
        }
        // Leaves only the callback: a place without a clear hemisphere is dropped and reading goes
        // on with the next one.
        if (p.lat_ns != "N" && p.lat_ns != "S") return;
        if (p.long_ew != "E" && p.long_ew != "W") return;
        all.push_back(std::move(p));
    });
    if (all.size() <= limit) return all;
    // An even spread over the whole table.
    std::vector<GeneratorPlace> spread;
    spread.reserve(limit);
    // Multiplying before dividing spreads the picks: 10 places with a limit of 4 give indexes 0,
    // 2, 5 and 7. None repeats, because there are more places than picks.
    for (std::size_t k = 0; k < limit; ++k) spread.push_back(all[k * all.size() / limit]);
    return spread;
}

std::vector<GeneratedEvent> generate_events(const std::vector<GeneratorPlace>& places,
                                            const EventGeneratorOptions& options) {
    Random random(options.seed);
    std::vector<GeneratedEvent> events;
    events.reserve(static_cast<std::size_t>(options.count));
    std::set<std::string> keys;
    for (std::int64_t e = 0; e < options.count; ++e) {
        GeneratedEvent f;
        // Field numbers count from 1 like the table's columns, while the array counts from 0.
        auto field = [&f](int k) -> std::string& { return f[static_cast<std::size_t>(k - 1)]; };

        // Names: the unique key of the table is surname, first name, event and version.
        std::string surname, first_name, event, version;
        // Draws again until the key is new. After attempt 20 the attempt number is added to the
        // first name, as in "Anna 21", so the loop ends even when the name lists are nearly used
        // up.
        for (int attempt = 0;; ++attempt) {
            surname = std::string(random.pick(kSurnames)) + std::string(random.pick(kSecondSurnames));
            first_name = random.chance(0.02) ? " " : std::string(random.pick(kFirstNames));
            if (first_name != " " && random.chance(0.6)) first_name += " " + std::string(random.pick(kFirstNames));
            event = std::string(random.pick(kEvents));
            version = random.chance(0.03) ? std::string(random.pick(kVersionMarks)) : " ";
            if (attempt > 20) first_name += " " + n(attempt);
            if (keys.insert(surname + "|" + first_name + "|" + event + "|" + version).second) break;
        }
        field(1) = event;
        field(2) = version;
        field(3) = random.chance(0.15) ? std::string(random.pick(kTitles)) : " ";
        field(4) = surname;
        field(5) = first_name;

        // places must hold at least one entry when any event is asked for, or the range to draw
        // from is empty.
        const GeneratorPlace& place = places[static_cast<std::size_t>(random.between(0, places.size() - 1))];
        field(6) = place.name;
        field(7) = place.lat_deg;
        field(8) = place.lat_ns;
        field(9) = place.lat_min;
        field(10) = place.lat_sec;
        field(11) = place.long_deg;
        field(12) = place.long_ew;
        field(13) = place.long_min;
        field(14) = place.long_sec;

        const auto year = static_cast<std::int16_t>(random.between(options.first_year, options.last_year));
        // The calendar is settled by whole years and before the day is drawn, because the length
        // of February can depend on it: 1700 is a leap year in the Julian calendar but not in the
        // Gregorian.
        const std::string calendar = year < 1752 ? "J" : "G";
        const auto month = static_cast<std::int16_t>(random.between(1, 12));
        const auto day = static_cast<std::int16_t>(random.between(1, days_in_month(month, year, calendar)));
        field(15) = n(day);
        field(16) = n(month);
        field(17) = n(year);
        field(18) = calendar;
        field(19) = n(random.between(0, 23));
        field(20) = n(random.between(0, 59));
        field(21) = n(random.between(0, 59));
        field(22) = "0";

        // The clock: local mean time before standard zones, else the zone of the longitude.
        double longitude_west = degrees(place.long_deg, place.long_min, place.long_sec);
        // West is positive, as nearest_zone expects. The latitude below stays unsigned, and the
        // season test reads lat_ns instead.
        if (place.long_ew == "E") longitude_west = -longitude_west;
        const double latitude = degrees(place.lat_deg, place.lat_min, place.lat_sec);
        const bool local_mean_time = random.chance(year < 1880 ? 0.8 : 0.05);
        const TimeZoneEntry& zone = nearest_zone(longitude_west);
        field(23) = " ";
        field(25) = "0";
        field(26) = "W";
        field(27) = "0";
        field(28) = "0";
        if (local_mean_time) {
            field(24) = "L";
        } else if (random.chance(0.04)) {
            // The meridian given as it is, without a zone name.
            field(24) = "M";
            field(25) = std::string(zone.meridian_degrees);
            field(26) = std::string(zone.side);
            field(27) = std::string(zone.meridian_minutes);
        } else {
            field(24) = "Z";
            // Summer time is considered only from 30 degrees of latitude on, April to September in
            // the north and October to March in the south.
            const bool summer = latitude >= 30.0 && (place.lat_ns == "N" ? month >= 4 && month <= 9
                                                                          : month <= 3 || month >= 10);
            // The draw happens only when the year and the season allow summer time, so the number
            // of draws differs between events.
            const std::string trigraph(year >= 1916 && summer && random.chance(0.6) ? zone.daylight : zone.standard);
            std::string deg, side, minutes, saving;
            bool error = false;
            // The meridian fields are looked up from the chosen trigraph rather than copied from
            // zone, so that they follow the standard or daylight choice.
            trigraph_meridian(trigraph, deg, side, minutes, saving, error);
            field(23) = trigraph;
            field(25) = deg;
            field(26) = side;
            field(27) = minutes;
            field(28) = saving;
        }

        // The prenatal epoch: about nine months before, at the place of the event, in Greenwich time.
        const bool epoch = random.chance(0.10);
        // Neutral values for an event without an epoch; the block below replaces them when one was
        // drawn.
        field(29) = " ";
        field(30) = "0";
        field(31) = "N";
        field(32) = "0";
        field(33) = "0";
        field(34) = "0";
        field(35) = "W";
        field(36) = "0";
        field(37) = "0";
        for (int k = 38; k <= 43; ++k) field(k) = " ";
        field(44) = " ";
        if (epoch) {
            // Filled by position: date, time of day, longitude of the place, then the clock's kind
            // and meridian. All of these fields must be set by now.
            EventTimeFields time{field(15), field(16), field(17), field(18), field(19), field(20), field(21),
                                 field(22), field(11), field(12), field(13), field(14), field(24), field(25),
                                 field(26), field(27), field(28)};
            // Goes back 250 to 290 whole days and a further 0 to 1439 minutes, written as a
            // fraction of a day.
            const double jd = event_julian_day(time) - static_cast<double>(random.between(250, 290)) -
                              static_cast<double>(random.between(0, 1439)) / 1440.0;
            const CalendarDate date = jd_to_date(jd, calendar);
            // The day carries the time as its fraction: 14.25 means the 14th with 0.25 * 86400 =
            // 21600 seconds, which is 6:00:00.
            const double day_part = date.day - std::floor(date.day);
            const long long seconds = std::llround(day_part * 86400.0) % 86400;
            // Copies the place and its coordinates, fields 6 to 14, into 29 to 37.
            for (int k = 29; k <= 37; ++k) field(k) = field(k - 23);
            field(38) = n(static_cast<long long>(std::floor(date.day)));
            field(39) = n(date.month);
            field(40) = n(date.year);
            field(41) = n(seconds / 3600);
            field(42) = n(seconds / 60 % 60);
            field(43) = n(seconds % 60);
            field(44) = "0";
        }
        field(45) = " ";
        field(46) = " ";
        field(47) = "Generated";
        field(48) = " ";
        field(49) = " ";
        field(50) = epoch ? "Y" : "N";
        // The search date is built by the entry window's own function, which takes its input from
        // a model, so the date and time are set there first. A new model for each event carries
        // nothing over.
        EntryWindowModel model;
        model.set_text(EntryControl::INP_YEAR, field(17));
        model.set_text(EntryControl::INP_MONTH, field(16));
        model.set_text(EntryControl::INP_DAY, field(15));
        model.set_text(EntryControl::INP_GJ, field(18));
        model.set_text(EntryControl::inp_hours, field(19));
        model.set_text(EntryControl::inp_mins, field(20));
        model.set_text(EntryControl::inp_secs, field(21));
        field(51) = build_search_date(model);
        field(52) = "10";
        field(53) = " ";
        events.push_back(std::move(f));
    }
    return events;
}

std::int64_t write_events(const std::string& path, const std::string& table, const std::vector<GeneratedEvent>& events) {
    // An existing file is extended, not replaced, so generated events can meet keys stored by an
    // earlier run.
    std::shared_ptr<db::Database> database =
        std::filesystem::exists(path) ? db::Database::open(path) : db::Database::create(path);
    // Indexes are created only together with the table; one that is already there is used as it
    // stands.
    if (!database->has_table(table)) {
        database->create_table(event_table_definition(table));
        for (const auto& index : event_table_indexes()) database->create_index(table, index);
    }
    auto records = database->open_table(table);
    // One transaction spans all events, and an error that is passed on leaves the function before
    // commit() is reached.
    db::Transaction transaction(*database);
    std::int64_t written = 0;
    for (const GeneratedEvent& event : events) {
        records->add_new();
        for (int k = 1; k <= event_column::last_event_field; ++k) {
            records->set(event_field(k).name, db::Value(event[static_cast<std::size_t>(k - 1)]));
        }
        try {
            records->update();
            ++written;
        } catch (const RuntimeError& error) {
            // Only a duplicate key is tolerated: the pending record is dropped so that the next
            // add_new() starts afresh, and the event is left out of the returned count.
            if (error.number() != error_number::duplicate_key) throw;
            records->cancel_update();
        }
    }
    transaction.commit();
    return written;
}

}  // namespace velmorak
