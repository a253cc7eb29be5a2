// The constellation figures as links between catalogue stars: each vertex of the
// published stick figures is matched to the nearest star of the star table, and each
// link is stored once in the star database, on one of its two stars.

#include "builder.h"

#include "core/legacy_numeric.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace velmorak::builder {

namespace {

// A unit vector on the celestial sphere. Working with vectors spares the matching any special case
// at the 0/360 degree seam of right ascension or near the poles.
struct Direction {
    double x, y, z;
};

// Right ascension turns about the z axis and declination lifts towards it: RA 90, Dec 0 gives
// about (0, 1, 0), and Dec 90 gives about (0, 0, 1) whatever the RA.
Direction direction(double ra_degrees, double dec_degrees) {
    const double a = ra_degrees * kDegToRad, d = dec_degrees * kDegToRad;
    return {std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)};
}

// The angle between two directions, in minutes of arc.
double separation_arcmin(const Direction& p, const Direction& q) {
    const double cx = p.y * q.z - p.z * q.y, cy = p.z * q.x - p.x * q.z, cz = p.x * q.y - p.y * q.x;
    // For unit vectors the length of the cross product is the sine of the angle and the dot
    // product its cosine. Taking atan2 of both keeps small angles accurate, where an arc cosine
    // near 1 would lose most of its digits.
    const double sine = std::sqrt(cx * cx + cy * cy + cz * cz);
    const double cosine = p.x * q.x + p.y * q.y + p.z * q.z;
    return std::atan2(sine, cosine) * kRadToDeg * 60.0;
}

// One hour of right ascension is 15 degrees, so 6h 30m 0s gives 6.5 * 15 = 97.5.
double star_ra_degrees(const BrightStar& s) { return (s.ra_hours + s.ra_mins / 60.0 + s.ra_secs / 3600.0) * 15.0; }

// The sign is applied last, to the whole sum, because it is held apart from the degrees: '-' with
// 0 degrees 30 minutes must give -0.5, and a zero degree field could not carry that sign.
double star_dec_degrees(const BrightStar& s) {
    const double d = s.dec_degs + s.dec_mins / 60.0 + s.dec_secs / 3600.0;
    return s.dec_sign == '-' ? -d : d;
}

std::string vertex_text(const std::string& constellation, double ra, double dec) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s: vertex at RA %.4f, Dec %+.4f", constellation.c_str(), ra, dec);
    return buffer;
}

}  // namespace

// Walks each polyline vertex by vertex, picks the nearest star within limit_arcmin and links it to
// the star of the vertex before. Vertices without a star are reported in unmatched rather than
// thrown; only an unreadable file or a document that is not a JSON object throws. HR 0 must not
// occur among the stars, since it marks a missing one here.
ConstellationLinks match_constellation_lines(const std::string& lines_json_path, const std::vector<BrightStar>& stars,
                                             double limit_arcmin) {
    QFile file(QString::fromStdString(lines_json_path));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + lines_json_path);
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) throw std::runtime_error(lines_json_path + ": not a GeoJSON feature collection");

    // Runs parallel to stars, so that an index found here also selects the star. Computed once, as
    // every vertex is compared with all of them.
    std::vector<Direction> positions;
    positions.reserve(stars.size());
    for (const BrightStar& s : stars) positions.push_back(direction(star_ra_degrees(s), star_dec_degrees(s)));

    ConstellationLinks result;
    std::set<std::pair<int, int>> seen;
    for (const QJsonValue feature : document.object().value("features").toArray()) {
        const QJsonObject object = feature.toObject();
        const std::string constellation = object.value("id").toString().toStdString();
        const QJsonArray polylines = object.value("geometry").toObject().value("coordinates").toArray();
        for (const QJsonValue polyline : polylines) {
            // Starts afresh for each polyline, so the end of one is never joined to the beginning
            // of the next.
            int previous = 0;  // HR of the vertex before, 0 when it had no star
            for (const QJsonValue vertex : polyline.toArray()) {
                const QJsonArray point = vertex.toArray();
                double ra = point.at(0).toDouble();
                const double dec = point.at(1).toDouble();
                // Brings negative right ascensions into the usual range, -90 becoming 270. The
                // direction is the same either way; the difference shows in the text for an
                // unmatched vertex.
                if (ra < 0.0) ra += 360.0;
                const Direction here = direction(ra, dec);
                // An index of stars.size() means no star was found. The search begins with the
                // limit as its best distance, so a star exactly at the limit still counts, and of
                // two equally near stars the later one wins.
                std::size_t nearest = stars.size();
                double best = limit_arcmin;
                for (std::size_t i = 0; i < stars.size(); ++i) {
                    const double d = separation_arcmin(here, positions[i]);
                    if (d <= best) {
                        best = d;
                        nearest = i;
                    }
                }
                if (nearest == stars.size()) {
                    result.unmatched.push_back(vertex_text(constellation, ra, dec));
                    // Breaks the chain: with vertices A, B, C and no star for B, no link from A to
                    // C is made up.
                    previous = 0;
                    continue;
                }
                const int hr = stars[nearest].hr;
                // A link is a pair of stars, kept once whichever way and in whichever
                // figure it was drawn.
                if (previous != 0 && previous != hr && seen.insert(std::minmax(previous, hr)).second) {
                    result.links.push_back({constellation, previous, hr});
                }
                previous = hr;
            }
        }
    }
    return result;
}

void write_constellation_links(const ConstellationLinks& links, const std::string& out_path) {
    std::ostringstream out;
    out << "# The constellation figures of d3-celestial 0.7.35 (constellations.lines.json) as links between\n"
           "# stars of data/bright_stars.tsv, by HR number; written by build_reference_dbs constellation-lines.\n"
           "constellation\thr_1\thr_2\n";
    for (const ConstellationLink& link : links.links) {
        out << link.constellation << '\t' << link.hr_1 << '\t' << link.hr_2 << '\n';
    }
    // Binary mode keeps the line ends as written on every platform.
    std::ofstream file(out_path, std::ios::binary);
    file << out.str();
    if (!file) throw std::runtime_error("cannot write " + out_path);
}

// Reads the format of write_constellation_links: empty lines and # lines are skipped, and the
// first line left is taken as the column names without a check. The line number in an error counts
// the skipped lines too.
std::vector<ConstellationLink> read_constellation_links(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<ConstellationLink> links;
    std::string line;
    int number = 0;
    bool header = true;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        std::istringstream fields(line);
        ConstellationLink link;
        // The constellation is read up to the tab, so it could contain spaces; the two numbers are
        // then read as integers, with the tab between them skipped as white space.
        if (!std::getline(fields, link.constellation, '\t') || !(fields >> link.hr_1 >> link.hr_2)) {
            throw std::runtime_error(path + ", line " + std::to_string(number) + ": not a link line");
        }
        links.push_back(link);
    }
    return links;
}

// Changes the seeds in place and returns a text for each link that found no room. Links are placed
// in the order given, so earlier ones take the free places first.
std::vector<std::string> place_constellation_links(std::vector<StarRecordSeed>& seeds,
                                                   const std::vector<ConstellationLink>& links) {
    std::map<int, StarRecordSeed*> by_hr;
    // The map points into seeds, which must not grow or be reordered while it is in use. If an HR
    // number occurred twice, the later seed would be the one found.
    for (StarRecordSeed& seed : seeds) by_hr[seed.star.hr] = &seed;
    std::vector<std::string> refused;
    // A link to the other star in one of the star's three places: a number of its own
    // group in line_to or line_to_2, else an HD number in line_to_hd.
    auto place = [](StarRecordSeed& star, const StarRecordSeed& other) {
        // Zero marks a free place. Stars of different groups can use only line_to_hd, because a
        // number means nothing outside its own group; that is also why the other star needs an HD
        // number above zero.
        if (star.group == other.group) {
            if (star.line_to == 0) {
                star.line_to = other.number;
                return true;
            }
            if (star.line_to_2 == 0) {
                star.line_to_2 = other.number;
                return true;
            }
        }
        if (star.line_to_hd == 0 && other.star.hd > 0) {
            star.line_to_hd = other.star.hd;
            return true;
        }
        return false;
    };
    for (const ConstellationLink& link : links) {
        const auto a = by_hr.find(link.hr_1), b = by_hr.find(link.hr_2);
        const std::string text =
            link.constellation + ": HR " + std::to_string(link.hr_1) + " - HR " + std::to_string(link.hr_2);
        if (a == by_hr.end() || b == by_hr.end()) {
            refused.push_back(text + ": a star is not in the star database, which keeps the 800 brightest named stars of each group");
            continue;
        }
        // The brighter star carries the link: the drawings visit the brightest stars
        // of each group and draw a star's lines with it.
        StarRecordSeed* first = a->second;
        StarRecordSeed* second = b->second;
        // A smaller magnitude is a brighter star: with 1.2 and 0.5 the two are swapped. With equal
        // magnitudes hr_1 stays first.
        if (second->star.magnitude < first->star.magnitude) std::swap(first, second);
        // The fainter star is tried only when the brighter one has no fitting place, so a link is
        // never stored on both.
        if (!place(*first, *second) && !place(*second, *first)) {
            refused.push_back(text + ": both stars carry three links already");
        }
    }
    return refused;
}

}  // namespace velmorak::builder
