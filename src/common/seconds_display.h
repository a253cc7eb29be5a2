#pragma once
// Whether a window shows the seconds of a latitude and longitude. The user may ask
// for degrees and minutes only (option_lat_long_secs off), but a place looked up in
// the atlas often has seconds: they are shown whenever either value holds some, so
// that what a window saves is what it shows.

#include <string_view>

namespace velmorak {

// True when a seconds box holds more than blanks or zeros.
bool holds_seconds(std::string_view text);

// The seconds boxes are on show when the user asks for them or either value has seconds.
bool seconds_on_show(bool option_lat_long_secs, std::string_view lat_sec, std::string_view long_sec);

}  // namespace velmorak
