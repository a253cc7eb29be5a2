#pragma once
// A chart slot as the common utilities see it: 55 texts, column k holding field k of
// an event record (column 0 is the slot's own bookkeeping).

#include <array>
#include <string>

namespace velmorak {

using SlotColumns = std::array<std::string, 55>;

// Column numbers of the event fields these utilities read or write.
namespace slot_column {
inline constexpr int F_Event = 1, F_Version = 2, F_Title = 3, F_Surname = 4, F_Firstname = 5, F_Place = 6;
inline constexpr int F_Lat_deg = 7, F_Lat_ns = 8, F_lat_min = 9, F_lat_sec = 10;
inline constexpr int F_long_deg = 11, F_long_ew = 12, F_long_min = 13, F_long_sec = 14;
inline constexpr int F_day = 15, F_month = 16, F_year = 17, F_gj = 18;
inline constexpr int F_hours = 19, F_mins = 20, F_secs = 21, F_msecs = 22;
inline constexpr int F_time_zone = 23, F_lz = 24, F_med_deg = 25, F_med_ew = 26, F_med_min = 27;
inline constexpr int F_dst = 28, F_epoch_place = 29;
inline constexpr int F_epoch_lat_deg = 30, F_epoch_lat_ns = 31, F_epoch_lat_min = 32;
inline constexpr int F_epoch_lat_sec = 33, F_epoch_long_deg = 34, F_epoch_long_ew = 35;
inline constexpr int F_epoch_long_min = 36, F_epoch_long_sec = 37;
inline constexpr int F_epoch_day = 38, F_epoch_month = 39, F_epoch_year = 40;
inline constexpr int F_epoch_hours = 41, F_epoch_mins = 42, F_epoch_secs = 43;
inline constexpr int F_epoch_exists = 50;
}  // namespace slot_column

}  // namespace velmorak
