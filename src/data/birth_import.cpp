/*
 * Turns the rows of a birth-data table into events and writes them to the events recordset. The
 * table from read_birth_file goes to import_birth_records, which has map_birth_record translate
 * one row at a time and afterwards fills a report that import_report_text puts into words. A
 * mapped row carries either its field texts or the reason it is passed over, and that reason
 * decides whether it is written. Missing and unusable values are found in the mapping; duplicates
 * and values too long for a field show up when the recordset refuses the update.
 */
#include "data/birth_import.h"

#include "common/entry_validation.h"
#include "common/import_zones.h"
#include "core/plain_text.h"
#include "core/legacy_numeric.h"
#include "data/entry_window_model.h"
#include "platform/runtime_error.h"

#include <algorithm>
#include <cmath>

namespace velmorak {

namespace {

// Characters `from` to `to` (1-based, inclusive; to 0: to the end) of a text, trimmed.
std::string part(const std::string& text, std::size_t from, std::size_t to) {
    // A text that ends before `from` gives "", since substr throws when its start lies past the
    // end. That is also how a time without seconds is recognised: "14:30" has 5 characters, so
    // asking for character 7 onwards finds nothing.
    if (text.size() < from) return {};
    // With from 4 and to 5 the length is 2, so "05/11/1950" gives "11".
    const std::size_t length = to == 0 ? std::string::npos : to - from + 1;
    return trim_blanks(text.substr(from - 1, length));
}

// A day, month, hour, minute or second text: a leading "0" is dropped ('07' is '7', '00' is '0').
std::string without_leading_zero(std::string text) {
    if (text.size() > 1 && text[0] == '0') return text.substr(text.size() - 1);
    return text;
}

// Gives a degree or minute text as a plain integer text. llround goes to the nearest whole number
// and takes halves away from zero, so 12.5 becomes "13".
std::string whole_number(const std::string& text) {
    return std::to_string(static_cast<long long>(std::llround(val(text))));
}

// The field names of the collection's records.
struct BirthColumns {
    // A column the table does not have stays an empty optional. value_of then answers null for it,
    // so a missing column and an empty cell are treated alike by the mapping.
    std::optional<std::size_t> name, date, time, place, zone, lat_sign, lat_deg, lat_min, long_sign, long_deg,
        long_min, biography, notes;
    explicit BirthColumns(const db::JetTable& t)
        : name(t.column("Name")), date(t.column("birthdate")), time(t.column("birthtime")), place(t.column("place")),
          zone(t.column("tmznabbr")), lat_sign(t.column("latsign")), lat_deg(t.column("latdegree")),
          lat_min(t.column("latmin")), long_sign(t.column("lngsign")), long_deg(t.column("lngdegree")),
          long_min(t.column("lngmin")), biography(t.column("BIOGRAPHY")), notes(t.column("sourcenotes")) {}
};

// The result refers either into the table or to one shared null, so it holds no longer than the
// table does. The row is not checked here: it has to be below table.rows.size().
const db::JetValue& value_of(const db::JetTable& table, std::size_t row, const std::optional<std::size_t>& column) {
    static const db::JetValue null;
    return column ? table.rows[row][*column] : null;
}

// `column` is the field number counted from 1 and has to stay within 1 to last_event_field,
// because the array index is not checked.
void set(MappedBirth& birth, int column, std::string text) {
    birth.fields[static_cast<std::size_t>(column - 1)] = std::move(text);
}

// The free texts of a birth and the event fields they go to, at most `width` characters.
struct FreeText {
    // A pointer to a member of BirthColumns, so that one loop in map_birth_record can serve each
    // free text. A further text needs just another row in kFreeTexts.
    std::optional<std::size_t> BirthColumns::*column;
    int field;
    std::size_t width;
    const char* told;  // how the report names the cut
};
const FreeText kFreeTexts[] = {
    {&BirthColumns::notes, 48, 40, "source notes to the 40 characters of Reference"},
    {&BirthColumns::biography, 49, 255, "biography to the 255 characters of Comments"},
};

}  // namespace

std::optional<db::JetTable> read_birth_file(const std::string& path, const std::string& typed_password,
                                            Messages& messages) {
    // One answer for the empty path, the file that does not open and the table that cannot be
    // used; the reason in `error` is not told apart.
    const auto invalid_file = [&messages]() -> std::optional<db::JetTable> {
        messages.show(kInvalidBirthFileTitle, kInvalidBirthFileText, MessageIcon::None, MessageButtons::Ok);
        return std::nullopt;
    };
    if (path.empty()) return invalid_file();
    db::JetOpenError error = db::JetOpenError::none;
    const auto file = db::JetFile::open(path, error);
    if (!file) return invalid_file();
    // A file without a password opens whatever is typed, as the file's own engine does.
    if (!file->password().empty() && file->password() != typed_password) {
        messages.show(kInvalidPasswordTitle, kInvalidPasswordText, MessageIcon::None, MessageButtons::Ok);
        return std::nullopt;
    }
    // The password is compared before the table is read, so a wrong one ends the call without
    // touching the births.
    auto table = file->read_table(kBirthTable);
    // An intact table with no rows is accepted and leads to a report of 0 records. No rows
    // together with unread ones means that nothing could be recovered, which counts as an invalid
    // file.
    if (!table || (table->rows.empty() && table->unread_rows > 0)) return invalid_file();
    return table;
}

// Works in stages: the label, the required values, the fields, the entry checks, then the search
// date. The first obstacle ends the mapping with a reason in passed_over, and the fields may then
// be only partly filled, so a caller has to look at passed_over before using them. `row` counts
// from 0.
MappedBirth map_birth_record(const db::JetTable& table, std::size_t row, const std::string& group) {
    const BirthColumns c(table);
    MappedBirth birth;
    const auto text = [&](const std::optional<std::size_t>& column) { return value_of(table, row, column); };

    const db::JetValue name = text(c.name);
    std::string date = text(c.date).value_or("");
    std::string time = text(c.time).value_or("");
    // The label is made before the first check, so that a record passed over can still be named.
    // Without a name the row number counted from 1 stands in: row 4 becomes "record 5".
    birth.label = name.value_or("record " + std::to_string(row + 1));
    if (!date.empty()) birth.label += " (" + trim_blanks(date) + ")";
    // Returns a copy of the birth with the reason set; the caller still has to return it to end
    // the mapping.
    const auto pass_over = [&birth](std::string reason) {
        birth.passed_over = std::move(reason);
        return birth;
    };
    // These three tests catch null alone. An empty text goes on: an empty name is stopped further
    // down as "no surname", and an empty date or time reaches the entry checks as empty parts.
    if (!name) return pass_over("no name");
    if (!text(c.date)) return pass_over("no date of birth");
    if (!text(c.time)) return pass_over("no time of birth");
    // Dates kept as date values read "dd/mm/yyyy hh:mm:ss": the date and the time part.
    if (c.date && table.columns[*c.date].kind == db::JetColumnKind::Date) date = date.substr(0, date.find(' '));
    // "05/11/1950 14:30:00" in a date-typed time column leaves "14:30:00". A value without a space
    // is kept whole. Text columns are not cut at all, so they must already start with the time.
    if (c.time && table.columns[*c.time].kind == db::JetColumnKind::Date) {
        const auto space = time.find(' ');
        time = space == std::string::npos ? time : time.substr(space + 1);
    }

    // Surname and first names: "Smith, John".
    std::string surname = *name;
    // A name without a comma goes whole into the surname, and the first names stay a single blank,
    // the filler other fields without a value get as well.
    std::string firstnames = " ";
    const auto comma = name->find(',');
    // The first comma splits, so "Smith, John, Jr" gives "Smith" and "John, Jr". A comma in first
    // position does not split, as there is no surname before it.
    if (comma != std::string::npos && comma >= 1) {
        surname = trim_blanks(name->substr(0, comma));
        firstnames = trim_blanks(name->substr(comma + 1));
        if (firstnames.empty()) firstnames = " ";
    }
    // Catches a blank name and also one like "  , John", whose part before the comma trims to
    // nothing.
    if (trim_blanks(surname).empty()) return pass_over("no surname");

    const db::JetValue zone_text = text(c.zone);
    if (!zone_text) return pass_over("no time zone");
    const db::JetValue lat_sign = text(c.lat_sign), lat_deg = text(c.lat_deg), lat_min = text(c.lat_min);
    const db::JetValue long_sign = text(c.long_sign), long_deg = text(c.long_deg), long_min = text(c.long_min);
    if (!lat_sign || !lat_deg || !lat_min) return pass_over("no latitude");
    if (!long_sign || !long_deg || !long_min) return pass_over("no longitude");
    // The signs are compared as they stand, untrimmed. Further down "+" becomes N for a latitude
    // and W for a longitude, "-" becomes S and E; anything else would fall into S or E unnoticed
    // if it were let through here.
    if (*lat_sign != "+" && *lat_sign != "-") return pass_over("latitude sign \"" + *lat_sign + "\"");
    if (*long_sign != "+" && *long_sign != "-") return pass_over("longitude sign \"" + *long_sign + "\"");
    const std::string abbreviation = trim_blanks(*zone_text);
    const ImportZone zone = map_import_zone(abbreviation);
    if (!zone.usable) {
        return pass_over(abbreviation.empty() ? "no time zone" : "unknown time zone \"" + abbreviation + "\"");
    }

    // The parts are cut by position, not by separator: "05/11/1950" gives "5", "11" and "1950". A
    // day or month of one digit without its zero would shift the later parts.
    const std::string day = without_leading_zero(part(date, 1, 2));
    const std::string month = without_leading_zero(part(date, 4, 5));
    const std::string year = part(date, 7, 0);
    const std::string hours = without_leading_zero(part(time, 1, 2));
    const std::string minutes = without_leading_zero(part(time, 4, 5));
    std::string seconds = without_leading_zero(part(time, 7, 0));
    if (seconds.empty()) seconds = "0";  // a time without seconds
    // Gregorian from 15 October 1582, as the entry window's calendar default.
    const double y = val(year), m = val(month), d = val(day);
    // Compared as numbers, since as texts "9" would sort after "10". 14/10/1582 meets none of the
    // three conditions and is Julian; 15/10/1582 meets the last and 01/11/1582 the second.
    const bool gregorian = y > 1582 || (y == 1582 && m > 10) || (y == 1582 && m == 10 && d >= 15);

    const db::JetValue place = text(c.place);
    namespace e = event_column;
    set(birth, e::event, "Birth");
    set(birth, e::version, " ");
    set(birth, 3, " ");
    set(birth, e::surname, surname);
    set(birth, e::firstname, firstnames);
    set(birth, 6, place ? *place : " ");
    set(birth, 7, whole_number(*lat_deg));
    set(birth, 8, *lat_sign == "+" ? "N" : "S");
    set(birth, 9, whole_number(*lat_min));
    set(birth, 10, "0");
    set(birth, 11, whole_number(*long_deg));
    set(birth, 12, *long_sign == "+" ? "W" : "E");
    set(birth, 13, whole_number(*long_min));
    set(birth, 14, "0");
    set(birth, 15, day);
    set(birth, 16, month);
    set(birth, 17, year);
    set(birth, 18, gregorian ? "G" : "J");
    set(birth, e::hours, hours);
    set(birth, 20, minutes);
    set(birth, 21, seconds);
    set(birth, e::msecs, "0");
    set(birth, 23, zone.F_time_zone);
    set(birth, 24, zone.F_lz);
    set(birth, 25, zone.F_med_deg);
    set(birth, 26, zone.F_med_ew);
    set(birth, 27, zone.F_med_min);
    set(birth, 28, zone.F_dst);
    for (int k = 29; k <= 45; ++k) set(birth, k, " ");  // no epoch
    set(birth, 46, kImportSource);
    set(birth, 47, first_characters(group, kImportGroupWidth));
    // A missing or null text is taken as "" and so is not reported as cut. Notes of 45 characters
    // keep their first 40, and the difference from the whole text puts the entry's `told` into
    // birth.cut.
    for (const FreeText& free : kFreeTexts) {
        const std::string whole = text(c.*free.column).value_or("");
        std::string kept = first_characters(whole, free.width);
        if (kept != whole) birth.cut.push_back(free.told);
        set(birth, free.field, std::move(kept));
    }
    set(birth, e::epoch_exists, "N");
    set(birth, 52, " ");
    set(birth, 53, " ");

    // The checks of the entry window, on the boxes it would show; their placeholders
    // fill the empty optional fields as a saved event has them. A birth without a place
    // name keeps its blank place: its coordinates are what the chart needs.
    EventEntryBoxes boxes;
    // Fields without a box on the entry window give a null member pointer and are skipped, here
    // and in the loop that copies the boxes back.
    for (int k = 1; k <= event_column::last_event_field; ++k) {
        if (const EntryBox box = entry_box_of_field(k)) boxes.*box = birth.fields[static_cast<std::size_t>(k - 1)];
    }
    if (!place) boxes.inp_place = "?";
    std::string epoch_msecs = " ";
    const std::vector<std::string> faults = validate_event_entry(boxes, epoch_msecs);
    // The report has room for one reason per record, so the first fault stands for all of them.
    if (!faults.empty()) return pass_over(trim_blanks(faults.front()));
    for (int k = 1; k <= event_column::last_event_field; ++k) {
        if (const EntryBox box = entry_box_of_field(k)) birth.fields[static_cast<std::size_t>(k - 1)] = boxes.*box;
    }
    if (!place) set(birth, 6, " ");
    set(birth, e::epoch_msecs, epoch_msecs);

    // The date key the event search and the date index go by.
    EntryWindowModel model;
    // The model is a temporary one: it gets just the date, calendar and time controls, because
    // build_search_date takes its input from a window model.
    model.set_text(EntryControl::INP_YEAR, year);
    model.set_text(EntryControl::INP_MONTH, month);
    model.set_text(EntryControl::INP_DAY, day);
    model.set_text(EntryControl::INP_GJ, gregorian ? "G" : "J");
    model.set_text(EntryControl::inp_hours, hours);
    model.set_text(EntryControl::inp_mins, minutes);
    model.set_text(EntryControl::inp_secs, seconds);
    set(birth, e::search_date, build_search_date(model));
    return birth;
}

// The caller can rely on the counts being filled only after a commit. After a cancel or a failure
// they stay at zero, and `cancelled` or `failure` tells which it was.
BirthImportReport import_birth_records(const db::JetTable& births, db::Database& database,
                                       db::Recordset& events, const std::string& group,
                                       const ImportProgress& progress) {
    BirthImportReport report;
    const std::size_t total = births.rows.size();
    // Collected in locals and moved into the report after the commit, so that an undone import
    // does not report records as imported.
    std::vector<std::string> passed_over;
    int imported = 0;
    int cut_records = 0;
    std::vector<std::string> cut_texts;
    try {
        // Declared inside the try block, so that an exception ends the transaction, uncommitted,
        // before the handler below builds the report.
        db::Transaction transaction(database);
        for (std::size_t row = 0; row < total; ++row) {
            const MappedBirth birth = map_birth_record(births, row, group);
            if (!birth.passed_over.empty()) {
                passed_over.push_back(birth.label + ": " + birth.passed_over);
            } else {
                events.add_new();
                for (int k = 1; k <= event_column::last_event_field; ++k) {
                    events.set(event_field(k).name, birth.fields[static_cast<std::size_t>(k - 1)]);
                }
                // Just the update is guarded here. An error from add_new or set goes to the outer
                // handler and ends the import.
                try {
                    events.update();
                    ++imported;
                    // Counted after the update has succeeded, so the cut texts of a refused record
                    // do not appear in the report.
                    if (!birth.cut.empty()) ++cut_records;
                    for (const std::string& cut : birth.cut) {
                        if (std::find(cut_texts.begin(), cut_texts.end(), cut) == cut_texts.end())
                            cut_texts.push_back(cut);
                    }
                } catch (const RuntimeError& refused) {
                    // Drops the pending new record, so that the next row can start its own with
                    // add_new.
                    events.cancel_update();
                    // The stored event may come from this same run: of two equal births in one
                    // file the second is refused.
                    if (refused.number() == error_number::duplicate_key) {
                        passed_over.push_back(birth.label + ": already in the table");
                    } else if (refused.number() == error_number::field_too_small) {
                        passed_over.push_back(birth.label + ": a value too long for its field");
                    } else {
                        // Leaves the transaction's scope on its way to the outer handler, which
                        // undoes the rows already written too.
                        throw;
                    }
                }
            }
            // Asked after passed-over records as well, and before the commit, so a false after the
            // very last record still cancels everything.
            if (progress && !progress(row + 1, total)) {
                report.cancelled = true;
                return report;  // the transaction is rolled back
            }
        }
        transaction.commit();
    } catch (const std::exception& error) {
        report.failure = error.what();
        return report;
    }
    report.imported = imported;
    report.passed_over = std::move(passed_over);
    report.unread = births.unread_rows;
    report.cut_records = cut_records;
    report.cut_texts = std::move(cut_texts);
    // Moves to the last record, unless the table has none to move to.
    if (events.record_count() > 0) events.move_last();
    return report;
}

std::string import_report_text(const BirthImportReport& report, const std::string& table_name,
                               std::size_t listed) {
    // Cancel and failure are answered first, since the counts are not filled in either case.
    if (report.cancelled) return "The import was cancelled. Nothing was added to " + table_name + ".";
    if (!report.failure.empty()) {
        return "The import failed: " + report.failure + "\n\nNothing was added to " + table_name + ".";
    }
    std::string text = std::to_string(report.imported) + (report.imported == 1 ? " birth record" : " birth records") +
                       " imported into " + table_name + ".";
    if (report.unread > 0) {
        text += "\n\nThe birth-data file is damaged: " + std::to_string(report.unread) +
                (report.unread == 1 ? " record of it could not be read and was not imported."
                                    : " records of it could not be read and were not imported.");
    }
    if (report.cut_records > 0) {
        text += "\n\n" + std::to_string(report.cut_records) +
                (report.cut_records == 1 ? " record had" : " records had") + " text cut to fit: the ";
        for (std::size_t k = 0; k < report.cut_texts.size(); ++k) {
            // Two texts are joined as "the A and the B": at k = 1, k + 1 equals the size 2. With
            // three, k = 1 gives ", the " and k = 2 gives " and the ".
            if (k > 0) text += k + 1 == report.cut_texts.size() ? " and the " : ", the ";
            text += report.cut_texts[k];
        }
        text += ".";
    }
    if (report.passed_over.empty()) return text;
    text += "\n\n" + std::to_string(report.passed_over.size()) + " passed over:";
    for (std::size_t k = 0; k < report.passed_over.size() && k < listed; ++k) text += "\n" + report.passed_over[k];
    // With 30 passed over and `listed` at 25, the loop names 25 and this line adds "... and 5
    // more."
    if (report.passed_over.size() > listed) {
        text += "\n... and " + std::to_string(report.passed_over.size() - listed) + " more.";
    }
    return text;
}

}  // namespace velmorak
