/*
 * Judges seconds texts by their characters alone, without reading a number: "00" counts as none,
 * "05" as some.
 */
#include "common/seconds_display.h"

namespace velmorak {

bool holds_seconds(std::string_view text) { return text.find_first_not_of(" 0") != std::string_view::npos; }

bool seconds_on_show(bool option_lat_long_secs, std::string_view lat_sec, std::string_view long_sec) {
    return option_lat_long_secs || holds_seconds(lat_sec) || holds_seconds(long_sec);
}

}  // namespace velmorak
