#pragma once
// The layout of the star database "stars.mdb" the program is delivered with: the
// catalogue table "stars" (its index "star" on constellation and number and the nine
// other orders of the star positions listing) and the table
// "fixed" of the twelve fixed points, with their field types and text widths. The
// data builder writes the file to it; the windows size their boxes by it.

#include "platform/db/recordset.h"

#include <array>
#include <span>
#include <string_view>

namespace velmorak {

// The group flags of a star (each 1 for a member, 0 otherwise): the chart stars,
// the twelve user groups, the excluded stars.
inline constexpr std::array<std::string_view, 14> kStarGroupFlags = {
    "sel_1",   "sel_2",   "sel_3",   "sel_4",   "sel_2_1", "sel_2_2", "sel_2_3",
    "sel_2_4", "sel_2_5", "sel_2_6", "sel_2_7", "sel_2_8", "sel_2_9", "sel_2_10"};

db::TableDef stars_table_def();

// The ten indexes of the stars table that the LIST STARS orders walk: "star"
// (constellation, number), "longitude", "constellation", "app_magnitude",
// "abs_magnitude", "type", "class", "type_class", "ly" and "abs".
std::span<const db::IndexDef> star_order_indexes();
// Adds to the stars table of an older file the order indexes it lacks.
void add_missing_star_indexes(db::Database& database);
db::TableDef fixed_points_table_def();

}  // namespace velmorak
