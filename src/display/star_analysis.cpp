#include "display/star_analysis.h"

#include "common/slot_columns.h"
#include "core/angle_text.h"
#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/horizon.h"
#include "core/legacy_numeric.h"
#include "core/star_position.h"
#include "display/fitted_text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace velmorak {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308238;
constexpr float kFactor = 0.75f;
constexpr float kOrb = 0.36f;   // the orb column, as a share of W from the column base
constexpr float kGap = 0.004f;  // the least room between two cells of a line
// The least share of the page's size a name, spectrum or heading may bring the page to;
// below it such a text loses its last characters instead.
constexpr float kSmallest = 0.8f;

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A chosen star with its place for the event and its orb under one orb set.
struct PlacedStar {
    const StarEntry* star;
    EclipticPlace place;
    float orb;
};

class AnalysisPage {
public:
    explicit AnalysisPage(StarAnalysisContext& context)
        : c_(context), rows_(context.canvas.display.print_to_printer ? 75 : 44) {}

    // A heading or cell piece and the share of W at which it begins.
    struct Part {
        float k;
        const char* text;
    };

    // The frame, the title and the column captions; each heading's parts stand over
    // the columns they name (its "ORB" over the orb column).
    void frame(const char* left_caption, const char* right_caption, const std::vector<Part>& left_heading,
               const std::vector<Part>& right_heading) {
        Canvas& canvas = c_.canvas;
        measure_text_line_height(canvas);
        const float* a = canvas.display.drawing_area.data();
        left_ = a[area::page_left];
        right_ = a[area::page_right];
        top_ = a[area::page_top];
        x0_ = left_ + 0.05f * (right_ - left_);
        w_ = (right_ - left_) - 2.0f * x0_;
        h_ = (a[area::page_bottom] - top_) / static_cast<float>(rows_);
        size_ = h_ * 20.0f / canvas.display.text_line_height / kFactor;
        display_font_size(canvas, size_);
        base_ = x0_;
        y_ = top_;
        cell_at(x0_, right_, {TextPiece{star_analysis_title(c_.chart_slots, c_.display_slot), PieceFont::Text}}, true);
        y_ = top_ + 2.0f * h_;
        for (const float base : {x0_, right_base()}) {
            base_ = base;
            const std::vector<Part>& heading = base == x0_ ? left_heading : right_heading;
            this->heading(0.0f, heading.front().k, base == x0_ ? left_caption : right_caption);
            for (std::size_t i = 0; i < heading.size(); ++i)
                this->heading(heading[i].k, i + 1 < heading.size() ? heading[i + 1].k : kOrb, heading[i].text);
            this->heading(kOrb, column_end(), "ORB");
        }
    }

    void start_column(float base) {
        base_ = base;
        y_ = top_ + 3.0f * h_;
        count_ = 3;
    }
    float right_base() const { return x0_ + 0.45f * w_; }
    float left_base() const { return x0_; }
    float at(float k) const { return base_ + k * w_; }
    // Where the current column ends, as a share of W: the right column's base, or the
    // right edge of the page.
    float column_end() const { return ((base_ == x0_ ? right_base() : right_) - base_) / w_; }
    void next() {
        y_ += h_;
        ++count_;
    }
    // After a star: "Too many hits" on the last line ends the column.
    bool full() {
        if (count_ != rows_ - 1) return false;
        text(0.0f, column_end(), "Too many hits", true);
        return true;
    }

    // A cell from share `from` of W to share `to` on the current line. Every text of
    // the page is kept until finish(), which draws them all at one size: the page's,
    // or the largest at which every figure fits its room and every name, spectrum or
    // heading fits down to kSmallest of the page's size (below that it loses its last
    // characters instead). Figures are never cut.
    void cell(float from, float to, const std::vector<TextPiece>& pieces, bool may_cut = false) {
        cell_at(at(from), at(to) - kGap * w_, pieces, may_cut);
    }
    void text(float from, float to, const std::string& t, bool may_cut = false) {
        cell(from, to, {TextPiece{t, PieceFont::Text}}, may_cut);
    }
    // A heading word over its column ("Spectra" over a figure's width on paper).
    void heading(float from, float to, const std::string& t) { text(from, to, t, true); }
    void finish() {
        Canvas& canvas = c_.canvas;
        display_font_size(canvas, size_);
        float share = 1.0f;  // of the page's size
        for (const Cell& cell : cells_) {
            const float wide = pieces_width(canvas, cell.pieces);
            const float room = cell.right - cell.left;
            if (wide <= room || room <= 0.0f) continue;
            share = std::min(share, cell.may_cut ? std::max(kSmallest, room / wide) : room / wide);
        }
        float size = size_ * share;
        display_font_size(canvas, size);
        for (const Cell& cell : cells_)
            write_fitted_line(canvas, cell.pieces, cell.left, cell.right, cell.y, size, FitRule{1.0f, cell.may_cut});
        display_font_size(canvas, size_);
        cells_.clear();
    }
    void glyphs(float from, float to, const std::string& t) { cell(from, to, {TextPiece{t, PieceFont::Glyph}}); }
    // The separation in the orb column.
    void orb(float degrees) { glyphs(kOrb, column_end(), format_signed_deg_min(degrees)); }

    // The star's label (Bayer letter or number) and constellation.
    void label(const StarEntry& star, float label_k, float constellation_k, float end_k) {
        if (is_bayer_letter(star.greek_letter)) {
            cell(label_k, constellation_k, {TextPiece{star.greek_letter, PieceFont::Greek}});
        } else {
            text(label_k, constellation_k, star.star_number, true);
        }
        text(constellation_k, end_k, star.constellation, true);
    }

    // m, M, spectrum, distance at 0.18, 0.22, 0.26, 0.30.
    void details(const StarEntry& star) {
        const bool known = !(star.absolute_magnitude && *star.absolute_magnitude == 10.0);
        text(0.18f, 0.22f, star_number_text(star.magnitude));
        if (known) text(0.22f, 0.26f, star_number_text(star.absolute_magnitude));
        text(0.26f, 0.30f, star.spectral_type + star.luminosity_class, true);
        if (known) text(0.30f, kOrb, star_number_text(star.distance));
    }

    // Two positions: the first at 0.18, the second at 0.27.
    void positions(const std::string& first, const std::string& second) {
        glyphs(0.18f, 0.27f, first);
        glyphs(0.27f, kOrb, second);
    }

    float y() const { return y_; }
    StarAnalysisContext& context() { return c_; }

    // The stars of a group with their places and orbs (an orb of 0 leaves a star out).
    std::vector<PlacedStar> placed(const std::string& group, const std::string& orb_set) const {
        std::vector<PlacedStar> out;
        if (group == "None") return out;
        for (const StarEntry& star : c_.stars) {
            if (!is_star_chosen(group, star.flags, c_.choices.group_names)) continue;
            // A star without coordinates or magnitudes is passed over.
            if (!star.has_position() || !star.magnitude || !star.absolute_magnitude) continue;
            const float orb = star_orb(c_.orbs, orb_set, static_cast<float>(*star.magnitude),
                                       static_cast<float>(*star.absolute_magnitude));
            if (orb == 0.0f) continue;
            const EclipticPlace place = star_position_at_event(
                c_.calculation, StarJ2000{*star.right_ascension, *star.declination, *star.pm_ra, *star.pm_dec},
                c_.actual_position);
            out.push_back({&star, place, orb});
        }
        return out;
    }

private:
    StarAnalysisContext& c_;
    int rows_;
    float left_ = 0, right_ = 0, top_ = 0, x0_ = 0, w_ = 0, h_ = 0, y_ = 0, base_ = 0, size_ = 0;
    int count_ = 0;
    struct Cell {
        float left, right, y;
        std::vector<TextPiece> pieces;
        bool may_cut;
    };
    void cell_at(float left, float right, const std::vector<TextPiece>& pieces, bool may_cut) {
        cells_.push_back({left, right, y_, pieces, may_cut});
    }
    std::vector<Cell> cells_;
};

// The star-details heading: m, M, spectrum and distance over their own columns.
const std::vector<AnalysisPage::Part> kDetailsHeading = {{0.18f, "m"}, {0.22f, "M"}, {0.26f, "Spectra"}, {0.30f, "ly"}};

HorizonFrame frame_of(const CalculationState& s) {
    return {s.sin_obliquity, s.cos_obliquity, s.time.local_sidereal_time, s.chart.place_latitude};
}

}  // namespace

float star_meridian_offset(double azimuth_degrees, float orb) {
    const float a = modulo_360_single(static_cast<float>(azimuth_degrees));
    float d = 100.0f;
    for (const float candidate : {a, a - 180.0f, a - 360.0f})
        if (std::fabs(candidate) <= orb) d = candidate;
    return d;
}

std::string star_analysis_title(const ChartSlots& slots, std::int16_t slot) {
    using namespace slot_column;
    std::string title = "Geocentric star analysis for " + slots.at(F_Event, slot);
    for (const int column : {F_Title, F_Surname, F_Firstname, F_Version}) {
        const std::string& text = slots.at(column, slot);
        if (!trimmed(text).empty()) title += ", " + text;
    }
    return title;
}

void display_star_analysis_conjunction(StarAnalysisContext& c) {
    AnalysisPage page(c);
    const std::vector<AnalysisPage::Part> heading =
        c.star_details ? kDetailsHeading : std::vector<AnalysisPage::Part>{{0.18f, "LONGITUDES"}};
    page.frame("Longitude", "Long. and Lat.", heading, heading);
    if (c.calculate) c.calculate(c.display_slot, false);
    const PositionLists& p = c.calculation.position_lists;
    const std::string conjunction = glyph_text(glyph_aspects[0]);

    for (const bool long_lat : {false, true}) {
        page.start_column(long_lat ? page.right_base() : page.left_base());
        const std::vector<PlacedStar> stars =
            long_lat ? page.placed(c.choices.long_lat_group, c.choices.long_lat_orb_set)
                     : page.placed(c.choices.longitude_group, c.choices.longitude_orb_set);
        bool ended = false;
        for (int i = 1; i <= p.geo_count && !ended; ++i) {
            const auto k = static_cast<std::size_t>(i);
            for (const PlacedStar& s : stars) {
                const double dl = signed_difference_rad(s.place.longitude, p.geo_longitudes[k]);
                float separation = 0.0f;
                if (long_lat) {
                    const double db = signed_difference_rad(s.place.latitude, p.geo_latitudes[k]);
                    separation = static_cast<float>(std::sqrt(dl * dl + db * db) * kDegreesPerRadian);
                } else {
                    separation = static_cast<float>(dl * kDegreesPerRadian);
                }
                if (std::fabs(separation) <= s.orb) {
                    page.glyphs(0.0f, 0.02f, p.geo_glyphs[k]);
                    page.glyphs(0.02f, 0.04f, conjunction);
                    page.label(*s.star, 0.04f, 0.075f, 0.18f);
                    if (c.star_details) {
                        page.details(*s.star);
                    } else {
                        page.positions(format_zodiac_position_dm(p.geo_longitudes[k], c.sign_mode),
                                       format_zodiac_position_dm(s.place.longitude, c.sign_mode));
                    }
                    page.orb(separation);
                    page.next();
                }
                if (page.full()) {
                    ended = true;
                    break;
                }
            }
        }
    }
    page.finish();
}

void display_star_analysis_horizon(StarAnalysisContext& c) {
    AnalysisPage page(c);
    if (c.star_details) {
        page.frame("Horizon", "Meridian", kDetailsHeading, kDetailsHeading);
    } else {
        page.frame("Horizon", "Meridian", {{0.18f, "Longitude"}, {0.27f, "Azimuth"}},
                   {{0.18f, "Longitude"}, {0.27f, "Altitude"}});
    }
    if (c.calculate) c.calculate(c.display_slot, true);
    CalculationState& s = c.calculation;
    const PositionLists& p = s.position_lists;
    const HorizonFrame frame = frame_of(s);
    const bool houses = s.houses.houses_in_use != "None";

    auto horizontal = [&](double zodiac_longitude, double latitude, double& azimuth_deg, double& altitude_deg) {
        double a = 0.0, h = 0.0;
        ecliptic_to_horizontal(frame, true_equinox_longitude(s, zodiac_longitude), latitude, a, h);
        azimuth_deg = a * kDegreesPerRadian;
        altitude_deg = h * kDegreesPerRadian;
    };
    // The orb of a body: a star of visual magnitude 1 and absolute magnitude -10.
    const float body_orb = star_orb(c.orbs, c.choices.horizon_orb_set, 1.0f, -10.0f);
    const std::vector<PlacedStar> stars = page.placed(c.choices.horizon_group, c.choices.longitude_orb_set);

    for (const bool meridian : {false, true}) {
        page.start_column(meridian ? page.right_base() : page.left_base());
        // The angle.
        if (houses) {
            const double angle = meridian ? s.houses.midheaven : s.houses.ascendant;
            double az = 0, alt = 0;
            horizontal(angle, 0.0, az, alt);
            page.glyphs(0.0f, 0.04f, glyph_text(meridian ? glyph_midheaven : glyph_ascendant));
            if (!c.star_details) {
                const std::string second = meridian ? format_signed_deg_min(static_cast<float>(alt))
                                                    : format_longitude_deg_min(static_cast<float>(az));
                page.positions(format_zodiac_position_dm(angle, c.sign_mode), second);
            }
            page.orb(static_cast<float>(meridian ? az : alt));
            page.next();
        }
        // The bodies; no line-count test after them.
        for (int i = 1; i <= p.geo_count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            double az = 0, alt = 0;
            horizontal(p.geo_longitudes[k], p.geo_latitudes[k], az, alt);
            const float d = meridian ? star_meridian_offset(az, body_orb) : static_cast<float>(alt);
            if (meridian ? !(d < 50.0f) : !(std::fabs(d) < body_orb)) continue;
            page.glyphs(0.0f, 0.04f, p.geo_glyphs[k]);
            if (!c.star_details) {
                const std::string second = meridian ? format_signed_deg_min(static_cast<float>(alt))
                                                    : format_longitude_deg_min(static_cast<float>(az));
                page.positions(format_zodiac_position_dm(p.geo_longitudes[k], c.sign_mode), second);
            }
            page.orb(d);
            page.next();
        }
        // The stars.
        for (const PlacedStar& star : stars) {
            double az = 0, alt = 0;
            horizontal(star.place.longitude, star.place.latitude, az, alt);
            const float orb = star_orb(c.orbs, c.choices.horizon_orb_set, static_cast<float>(*star.star->magnitude),
                                       static_cast<float>(*star.star->absolute_magnitude));
            const float d = meridian ? star_meridian_offset(az, orb) : static_cast<float>(alt);
            const bool hit = meridian ? d < 50.0f : std::fabs(d) < orb;
            if (hit) {
                page.label(*star.star, 0.0f, 0.04f, 0.18f);
                if (c.star_details) {
                    page.details(*star.star);
                } else {
                    const std::string second = meridian ? format_signed_deg_min(static_cast<float>(alt))
                                                        : format_longitude_deg_min(static_cast<float>(az));
                    page.positions(format_zodiac_position_dm(star.place.longitude, c.sign_mode), second);
                }
                page.orb(d);
                page.next();
            }
            if (page.full()) break;
        }
    }
    page.finish();
}

}  // namespace velmorak
