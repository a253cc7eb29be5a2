#pragma once
// The aspect sets of table "aspects" as the aspect and orb set editor writes them:
// one record per aspect, the set being the records of one Name; index "aspect_set"
// on Name, angle_degs, angle_mins (unique; names compared without regard to letter
// case, so one set holds each angle once).

#include "common/zodiac_records.h"
#include "core/messages.h"
#include "platform/db/recordset.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

struct ProgramOptions;
struct ChartOptions;

// The current record's fields as texts for show_aspect_record.
AspectRecord read_aspect_record(const db::Recordset& aspects);

// Assigns the editor's boxes to the record being edited or added: Name, the angle,
// the digraph, the aspectogram tick (0 or 1) and the ten orbs. The caller updates it.
void write_aspect_record(db::Recordset& aspects, const AspectEditor& editor);

// The set names, each once, in index order (a name is listed again only when it
// differs from the one before it).
std::vector<std::string> aspect_set_list(db::Recordset& aspects);

// The line of an aspect in the set's list: degrees ":" minutes, each number with a
// leading blank when not negative (" 60: 0", " 51: 26").
std::string aspect_list_line(double angle_degs, double angle_mins);

// The lines of the aspects whose Name is exactly `name`, in angle order. Leaves the
// record set on index aspect_set.
std::vector<std::string> aspect_angle_lines(db::Recordset& aspects, const std::string& name);

// The aspect of that set at that angle, if stored; the record set is left on it.
std::optional<db::Bookmark> find_aspect(db::Recordset& aspects, const std::string& name, double degs,
                                        double mins);

// The option fields that name an aspect set: those of the chart options record, then
// the listings' field of the preferences record.
inline constexpr std::array<std::string_view, 7> kChartAspectSetFields = {
    "aspect_set_charts",           "aspect_set_biographies", "aspect_set_transits", "aspect_set_ephemeris",
    "similars_planets_aspect_set", "star_calender_geo",      "star_calender_helio"};
inline constexpr std::string_view kListingsAspectSetField = "listings_aspect_set";

enum class AspectSetRename {
    renamed,
    name_taken,  // another stored set has the new name: "ASPECT SET NAME ALREADY EXISTS"
    refused,     // the database refused the store (shown); nothing changed
};

// Gives every record named exactly `old_name` the name `new_name`, each record once,
// and moves the option fields that named the old set to the new name, all in one
// transaction. A new name that differs from the old one only in letter case renames
// the set itself; one that another stored set has is refused with a message.
AspectSetRename rename_aspect_set(db::Database& database, db::Recordset& aspects, ChartOptions& chart_options,
                                  ProgramOptions& program_options, const std::string& old_name,
                                  const std::string& new_name, Messages& messages);

}  // namespace velmorak
