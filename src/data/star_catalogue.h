#pragma once
// The star catalogue held in memory by constellation group, and the chart-star group.

#include "data/row_faults.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

class Messages;
namespace db {
class Recordset;
}

// Groups 1 to 12 are the zodiac constellations Aries to Pisces, 13 Ophiuchus and 14
// every other star within 15 degrees of the ecliptic. Each star is held at its own
// number (1 to 800) within its group.
inline constexpr int kStarGroups = 14;
inline constexpr int kStarsPerGroup = 800;
inline constexpr int kStarColumns = 11;
inline constexpr int kChartStarsMax = 8;

// Columns of star_catalogue.
enum StarColumn : int {
    kStarLongitude = 1,       // ecliptic longitude J2000, radians, 0 to 2 pi
    kStarLatitude = 2,        // ecliptic latitude J2000, radians
    kStarPmRa = 3,            // proper motion in right ascension, radians per year
    kStarPmDec = 4,           // proper motion in declination, radians per year
    kStarMagnitude = 5,
    kStarInZodiac = 6,
    kStarLineTo = 7,
    kStarLineTo2 = 8,
    kStarLineToHd = 9,
    kStarHdNumber = 10,
    kStarAbsoluteMagnitude = 11,
};

struct StarCatalogue {
    StarCatalogue()
        : catalogue_(static_cast<std::size_t>(kStarGroups) * kStarsPerGroup * kStarColumns, 0.0f),
          coordinates_(static_cast<std::size_t>(kStarGroups) * kStarsPerGroup * 2, 0.0) {}

    // star_catalogue(group, number, column), all 1-based.
    float& star_catalogue(int group, int number, int column) {
        return catalogue_[index(group, number, column, kStarColumns)];
    }
    float star_catalogue(int group, int number, int column) const {
        return catalogue_[index(group, number, column, kStarColumns)];
    }
    // star_coordinates(group, number, 1 right ascension | 2 declination), radians J2000.
    double& star_coordinates(int group, int number, int column) {
        return coordinates_[index(group, number, column, 2)];
    }
    double star_coordinates(int group, int number, int column) const {
        return coordinates_[index(group, number, column, 2)];
    }

    // The chart-star group, elements 1 to chart_star_count in use (index 0 unused).
    std::int16_t chart_star_count = 0;
    std::array<std::array<double, 3>, kChartStarsMax + 1> chart_star_coordinates{};  // [c][1..2]
    std::array<std::array<float, 6>, kChartStarsMax + 1> chart_star_data{};          // [c][1..5]
    std::array<std::string, kChartStarsMax + 1> chart_star_names{};
    std::array<std::string, kChartStarsMax + 1> chart_star_glyphs{};

    // Stars another program left a value in that no star reader takes, each told once.
    RowFaults faults;

private:
    static std::size_t index(int group, int number, int column, int columns) {
        return (static_cast<std::size_t>(group - 1) * kStarsPerGroup + static_cast<std::size_t>(number - 1)) *
                   static_cast<std::size_t>(columns) +
               static_cast<std::size_t>(column - 1);
    }
    std::vector<float> catalogue_;
    std::vector<double> coordinates_;
};

// The group of a constellation name: "Aries" .. "Pisces" 1 to 12, "Ophiuchus" 13, any
// other text 14. The comparison is exact.
int star_group_of(std::string_view constellation);

// Reads every record of the stars table (positioned by its index "star") into the
// catalogue and builds the chart-star group, checking it; chart_options stands on the
// one record of the chart options and supplies stars_in_charts.
//
// A star that cannot be held (a number outside 1 to 800, a number its group already
// holds from an earlier star of this load, or an empty position or magnitude) is left
// out of the catalogue, and one message after the pass names every such star. So is a
// star holding a value that is no number (letters, a BLOB, an infinity) in a field any
// star reader reads as one, which the message names with the file, row and field the
// first time a load meets it (catalogue.faults).
void load_star_catalogue(StarCatalogue& catalogue, db::Recordset& stars_recordset,
                         db::Recordset& chart_options, Messages& messages);

inline constexpr std::string_view kStarProblemTitle = "STAR CATALOGUE - STARS LEFT OUT";

}  // namespace velmorak
