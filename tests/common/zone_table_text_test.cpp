/*
 * Compares the generated time zone list with its exact wording and column layout. The list arrives
 * as one string, is cut at its CR LF line ends and checked by row index, and the raw string is
 * then read again for its ending and for line feeds standing alone.
 */
#include "common/zone_table_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace velmorak {
namespace {

// Gives one piece more than there are line ends, so a text ending in CR LF yields a last empty
// string.
std::vector<std::string> split_crlf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));  // after the last line end
    return lines;
}

TEST(WorldTimeZonesText, HeadingZonesAndClosingNote) {
    const std::string text = world_time_zones_text();
    const std::vector<std::string> lines = split_crlf(text);
    // Five heading lines (0-4), 32 zones (5-36), an empty line (37) and the note (38); a wrong
    // count stops the test before the indexing below.
    ASSERT_EQ(lines.size(), 5u + 32u + 1u + 1u);
    EXPECT_EQ(lines[0], "The following are the International Time Zones.");
    EXPECT_EQ(lines[3], "ZONE  DST   WAR   Meridian    NAME");
    EXPECT_EQ(lines[5], "NZT    NZD    NZW    -12      -180      New Zealand Time");
    EXPECT_EQ(lines[7], "Z11      11D      11W    -11      -165      Zone11(USSR Zone 10)");
    EXPECT_EQ(lines[23], "GMT    GMD    GMW    0         0         Greenwich Mean Time");
    EXPECT_EQ(lines[36], "NAT    NAD    NAW    11        165       Nome, Alaska Time");
    EXPECT_EQ(lines[37], "");
    // The note closes the text without a line end.
    EXPECT_EQ(lines[38], "NB The drop menu only allows the standard time zones.");
    EXPECT_EQ(text.substr(text.size() - 2), "s.");
    // No bare line feeds.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            EXPECT_EQ(text[i - 1], '\r');
        }
}

}  // namespace
}  // namespace velmorak
