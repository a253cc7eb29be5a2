#pragma once
// The text of the "WORLD TIME ZONES" window: a heading, the 32 zones with their
// daylight-saving and war-time trigraphs, hours, meridians and names, and a closing
// note. Lines end in a carriage return and line feed; the note has no line end.

#include <string>

namespace velmorak {

inline constexpr const char* kZoneTableCaption = "WORLD TIME ZONES";

std::string world_time_zones_text();

}  // namespace velmorak
