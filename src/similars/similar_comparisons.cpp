/*
 * Compares an event's chart, and its epoch chart, with one calculated chart after another and
 * sends the matches to a result sink. make_comparison picks one of five comparisons, which share
 * an order of calls: take_event_chart stores the event's positions for row 1 or 2, and compare
 * then reads the other chart into storage of its own and tests it against the row asked for.
 * Longitudes are kept in radians, while orbs and differences are in degrees. A match is first
 * counted with found, and its line is built after take_line agrees. The settings are held by
 * reference and have to outlive the comparison.
 */
#include "similars/similar_comparisons.h"

#include "core/angle_text.h"
#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "data/aspect_set.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmorak {

namespace {

// Degrees in one radian; positions are multiplied by it before they are compared with an orb.
constexpr double kDegrees = 57.29577951308238;
constexpr double kPi = std::numbers::pi;
constexpr double kFullTurn = 2.0 * std::numbers::pi;

const char* const kNoEventPlanetsTitle = "NO EVENT PLANETS SELECTED";
const char* const kNoTablePlanetsTitle = "NO TABLE PLANETS SELECTED";

Message refusal(std::string title, std::string text) {
    return Message{std::move(title), std::move(text), MessageIcon::Information, MessageButtons::Ok};
}

// The event list is tested first, so with both lists empty the user is told of the event planets.
std::optional<Message> list_checks(const SimilarsBodyLists& lists) {
    if (lists.event.size() == 0) return refusal(kNoEventPlanetsTitle, "You must select one or more event planets");
    if (lists.table.size() == 0) return refusal(kNoTablePlanetsTitle, "You must select one or more table planets");
    return std::nullopt;
}

ResultCell caption(float fraction, std::string text) { return ResultCell{fraction, std::move(text), false}; }

// Row 2 is the epoch; the birth row gets no mark.
std::string event_mark(int event_row) { return event_row == 2 ? "(E)" : ""; }

// The longest label of a list's bodies ("H12" when a house point is on it).
std::string widest_label(const SimilarsBodyList& list) {
    std::string widest;
    for (const std::string& code : list.codes) {
        std::string label = body_label(code);
        // The length is counted in characters, not in drawn width, and the first of equally long
        // labels stays. An empty list gives an empty text.
        if (label.size() > widest.size()) widest = std::move(label);
    }
    return widest;
}

// An angle of as many whole degrees as the orb with two-figure minutes: as wide as
// any the orb lets through (a blank stands for a minutes' tens figure of 0).
float widest_within(float orb) { return std::min(std::floor(orb) + 59.0f / 60.0f, 179.9f); }

// A zodiac position with two-figure degrees and minutes, as wide as any.
std::string widest_position(bool sign_mode) { return format_zodiac_position_dm(358.97 / kDegrees, sign_mode); }

// The event's rows 1 (birth) and 2 (epoch) and the compared chart of one list.
struct ListRows {
    std::array<SidePositions, 3> rows;  // [0] birth, [1] epoch, [2] compared chart
    // Rows count from 1: row 1 is rows[0], row 2 is rows[1] and row 3 is rows[2]. A row outside 1
    // to 3 would index past the array.
    SidePositions& row(int r) { return rows[static_cast<std::size_t>(r == 3 ? 2 : r - 1)]; }
};

// ---- Planets in similar positions -----------------------------------------------

class SimilarPlanets : public Comparison {
public:
    // The body lists are fixed here, once for the whole search. They are chosen with same_, so
    // same_ has to stay declared before lists_, as members are initialised in the order of
    // declaration.
    SimilarPlanets(const SimilarsChoices& choices, const ComparisonSettings& settings)
        : settings_(settings), same_(choices.planets == 1),
          lists_(selected_body_lists(choices.panel(Panel::event), choices.panel(Panel::tables), same_,
                                     settings.chart_star_glyphs)) {}

    std::string title_word() const override { return "Planetary Similars for "; }
    // The fractions repeat those of the cells in compare's lines, but there are fewer captions:
    // "Aspect" at 0.71 stands over the planet, the aspect glyph and the event planet that follow
    // from there.
    std::vector<ResultCell> captions() const override {
        return {caption(0.0f, "Name"), caption(0.71f, "Aspect"), caption(0.82f, "Planet"),
                caption(0.90f, "Event planet"), caption(0.97f, "      Orb")};
    }
    // The cells have the fractions and the order of compare's lines, each with a text as long as
    // that cell can get. A change to a cell in compare has to be made here too.
    std::vector<ResultCell> widest_cells() const override {
        const AspectSet& aspects = *settings_.aspect_set;
        std::string glyph;
        // The aspects of a set are stored from entry 1, so the loop runs to aspect_count inclusive
        // and leaves entry 0 unread.
        for (int k = 1; k <= aspects.aspect_count; ++k) {
            const std::string& g = aspects.aspect_set_glyphs[static_cast<std::size_t>(k)];
            if (g.size() > glyph.size()) glyph = g;
        }
        return {{0.71f, widest_label(lists_.table)},
                {0.75f, glyph},
                {0.775f, widest_label(lists_.event)},
                {0.82f, position(358.97 / kDegrees)},
                {0.90f, position(358.97 / kDegrees) + event_mark(2)},
                {0.97f, format_longitude_deg_min(359.9f)}};
    }
    std::optional<Message> check() const override { return list_checks(lists_); }
    // The event's chart and the compared charts can need different parts, since the two lists may
    // differ.
    ChartParts parts(std::string_view view, bool event_side) const override {
        return parts_for_list(view, event_side ? lists_.event : lists_.table);
    }
    // Has to run for a row before compare is called with that row; until then the row holds no
    // positions and the held test would read past empty lists.
    void take_event_chart(const CalculationState& state, std::string_view view, int row) override {
        take_positions(state, view, lists_.event, positions_.row(row));
    }
    // Tests each held event body against the table bodies and each such pair against the aspects
    // of the set. With orbs that overlap, one pair can match several aspects, and each match is a
    // result of its own.
    void compare(const CalculationState& state, std::string_view view, int event_row, const std::string& version,
                 ResultSink& sink) override {
        SidePositions& table = positions_.row(3);
        take_positions(state, view, lists_.table, table);
        const SidePositions& event = positions_.row(event_row);
        const bool uncertain = uncertain_time_mark(version);
        // The aspect set is reached through the settings without a null test, so it has to be
        // there before compare or widest_cells runs.
        const AspectSet& aspects = *settings_.aspect_set;
        for (int i = 0; i < lists_.event.size(); ++i) {
            if (!event.held[static_cast<std::size_t>(i)]) continue;
            // With the same bodies on both sides the inner loop makes one pass, j equal to i, so a
            // body meets itself alone. Otherwise it covers the whole table list.
            const int first = same_ ? i : 0;
            const int last = same_ ? i : lists_.table.size() - 1;
            for (int j = first; j <= last; ++j) {
                // A body that is not held has longitude 0.0 and would otherwise be matched as if
                // it stood there.
                if (!table.held[static_cast<std::size_t>(j)]) continue;
                const std::int16_t event_class = lists_.event.classes[static_cast<std::size_t>(i)];
                const std::int16_t table_class = lists_.table.classes[static_cast<std::size_t>(j)];
                const int orb_class = planets_orb_class(event_class, table_class);
                if (orb_class == 0) continue;
                if (orb_class == 3 && table_class < 0 && uncertain) continue;
                const float separation = to_single(
                    signed_difference_deg(event.longitudes[static_cast<std::size_t>(i)] * kDegrees,
                                          table.longitudes[static_cast<std::size_t>(j)] * kDegrees));
                for (int k = 1; k <= aspects.aspect_count; ++k) {
                    const auto ka = static_cast<std::size_t>(k);
                    // Signs are dropped, so it does not matter which body is ahead: a separation
                    // of -121 degrees against an aspect angle of 120 gives a distance of 1. That
                    // distance is what the Orb column shows.
                    const float distance = std::fabs(std::fabs(aspects.aspect_angles[ka]) - std::fabs(separation));
                    // A distance equal to the orb still matches.
                    if (distance > orb(aspects, orb_class, ka)) continue;
                    // The match is counted even where the sink takes no more lines; the loop goes
                    // on so that the count covers the later matches too.
                    sink.found();
                    if (!sink.take_line()) continue;
                    ResultLine line;
                    line.cells = {
                        {0.71f, body_label(lists_.table.codes[static_cast<std::size_t>(j)])},
                        {0.75f, aspects.aspect_set_glyphs[ka]},
                        {0.775f, body_label(lists_.event.codes[static_cast<std::size_t>(i)])},
                        {0.82f, position(table.longitudes[static_cast<std::size_t>(j)])},
                        {0.90f, position(event.longitudes[static_cast<std::size_t>(i)]) + event_mark(event_row)},
                        {0.97f, format_longitude_deg_min(distance)}};
                    sink.line(line);
                }
            }
        }
    }

    // Which orb column of the aspect set a pair of classes uses; 0 for two chart stars.
    static int planets_orb_class(std::int16_t a, std::int16_t b) {
        // The order of the tests is the order of precedence. A Sun (1) with a Chiron (4) uses
        // column 4, a Sun with a Moon uses 1, and a house point (-3) with a Moon uses 2. What is
        // left, such as two planets or two house points, falls to 3.
        if (a == kStarClass && b == kStarClass) return 0;
        if (a == kStarClass || b == kStarClass) return 5;
        if (a == 4 || b == 4) return 4;
        if (a == 1 || b == 1) return 1;
        if (a == 2 || b == 2) return 2;
        return 3;
    }

private:
    // Takes the class from planets_orb_class and the aspect's entry k, which counts from 1. Class
    // 3 is served by the default; class 0 would end there too, so compare passes over it
    // beforehand.
    static float orb(const AspectSet& aspects, int orb_class, std::size_t k) {
        switch (orb_class) {
            case 1: return aspects.orbs_sun[k];
            case 2: return aspects.orbs_moon[k];
            case 4: return aspects.orbs_elements[k];
            case 5: return aspects.orbs_stars[k];
            default: return aspects.orbs_planets[k];
        }
    }
    std::string position(double longitude) const {
        return format_zodiac_position_dm(longitude, settings_.sign_mode);
    }

    const ComparisonSettings& settings_;
    bool same_;
    SimilarsBodyLists lists_;
    // Rows 1 and 2 stay from one compared chart to the next, while row 3 is overwritten by each
    // call of compare.
    ListRows positions_;
};

// ---- Similar charts ------------------------------------------------------------------

class SimilarCharts : public Comparison {
public:
    SimilarCharts(const SimilarsChoices& choices, const ComparisonSettings& settings) : settings_(settings) {
        namespace c = similars_code;
        // A choice outside the four variants is taken as all_orientation. The range test needs the
        // four codes to be consecutive, with same_same lowest and all_orientation highest.
        variant_ = choices.similar >= c::same_same && choices.similar <= c::all_orientation ? choices.similar
                                                                                              : c::all_orientation;
        // Has to come before the lists are chosen, as it decides whether the table panel is read.
        same_ = variant_ == c::same_same || variant_ == c::same_orientation;
        lists_ = selected_body_lists(choices.panel(Panel::event), choices.panel(Panel::tables), same_,
                                     settings.chart_star_glyphs);
        orb_ = orb_from_texts(choices.similar_orb_degs, choices.similar_orb_mins);
        // The result is kept rather than reported, since a constructor has no message to return;
        // check refuses the search later if the text gave no number.
        hits_ok_ = hits_from_text(choices.similar_hits, hits_);
    }

    std::string title_word() const override { return "similars charts for "; }
    std::vector<ResultCell> captions() const override {
        return {caption(0.0f, "Name"), caption(0.71f, "Planet"), caption(0.825f, "Event Planet"),
                caption(0.94f, "  Orb"), caption(0.99f, " Rotation")};
    }
    // The orb cell is measured with a minus sign, since this comparison shows signed differences
    // and the sign adds to the width.
    std::vector<ResultCell> widest_cells() const override {
        return {{0.71f, widest_label(lists_.table)},
                {0.75f, position(358.97 / kDegrees)},
                {0.825f, widest_label(lists_.event)},
                {0.86f, position(358.97 / kDegrees) + event_mark(2)},
                {0.94f, format_signed_deg_min(-widest_within(orb_))},
                {0.99f, format_longitude_deg_min(359.9f)}};
    }
    // The body lists are checked before the hits, so a search with both wrong names the lists
    // first.
    std::optional<Message> check() const override {
        if (auto refused = list_checks(lists_)) return refused;
        if (!hits_ok_)
            return refusal("HITS ERROR", "The minimum number of hits must be a whole number");
        return std::nullopt;
    }
    ChartParts parts(std::string_view view, bool event_side) const override {
        return parts_for_list(view, event_side ? lists_.event : lists_.table);
    }
    void take_event_chart(const CalculationState& state, std::string_view view, int row) override {
        take_positions(state, view, lists_.event, positions_.row(row));
    }

    // Gathers the matching pairs of the two charts in block_ and shows them if there are at least
    // hits_ of them. Two variants compare the charts as they stand. The other two turn the event's
    // chart so that one of its bodies falls on a compared body, count the pairs that then agree,
    // and do so for each such reference pair.
    void compare(const CalculationState& state, std::string_view view, int event_row, const std::string& version,
                 ResultSink& sink) override {
        namespace c = similars_code;
        take_positions(state, view, lists_.table, positions_.row(3));
        // The helper methods read these members instead of taking parameters, so they have to be
        // set before find_testable_pairs is called.
        event_ = &positions_.row(event_row);
        table_ = &positions_.row(3);
        event_row_ = event_row;
        uncertain_ = uncertain_time_mark(version);
        // block_ is a member and still holds the rows of the previous chart.
        block_.clear();
        find_testable_pairs();
        if (variant_ == c::same_same || variant_ == c::all_same) {
            // A rotation of 0 leaves the event's chart as it is, so this is the plain comparison.
            pairs(0.0f, block_);
        } else {
            // pairs_near searches the differences by halving, so they have to be gathered and
            // sorted before the first candidate.
            sort_pair_differences();
            for (int k = 0; k < lists_.event.size(); ++k) {
                const int first = same_ ? k : 0;
                const int last = same_ ? k : lists_.table.size() - 1;
                for (int m = first; m <= last; ++m) {
                    // A body the chart does not hold is no reference either.
                    if (!event_->held[static_cast<std::size_t>(k)] || !table_->held[static_cast<std::size_t>(m)])
                        continue;
                    // The rotation that brings event body k onto compared body m. With an event
                    // body at 100 degrees and a compared one at 70 it is 30 degrees, and a second
                    // pair at 205 and 174 then differs by 205 - 30 - 174 = 1 degree.
                    const float rotation = to_single(event_->longitudes[static_cast<std::size_t>(k)] -
                                                     table_->longitudes[static_cast<std::size_t>(m)]);
                    // Most candidates fall short of the threshold by far: the pairs near
                    // the rotation are counted first, a little generously, and only a
                    // candidate that may reach the threshold is tested pair by pair.
                    if (hits_ > 0 && pairs_near(rotation) < hits_) continue;
                    // pairs appends to the vector it is given, so the group of the last rotation
                    // has to go first.
                    group_.clear();
                    pairs(rotation, group_);
                    // Groups are joined one after another, so the same pair can stand in the block
                    // several times, each time with the rotation it was found under.
                    if (hits_ <= static_cast<std::int64_t>(group_.size()))
                        block_.insert(block_.end(), group_.begin(), group_.end());
                }
            }
        }
        // For the plain variants this is the one test of the minimum. For the turned ones it drops
        // a chart where no group reached it.
        if (hits_ > static_cast<std::int64_t>(block_.size())) return;
        // The whole block counts as one result, however many rows it has.
        sink.found();
        bool first = true;
        for (const Row& row : block_) {
            ResultLine line;
            line.with_name = first;
            // Cleared before the sink is asked, so the name belongs to the block's first row and
            // does not pass on to a later one if that row is not taken.
            first = false;
            if (!sink.take_line()) continue;
            line.cells = {{0.71f, body_label(lists_.table.codes[static_cast<std::size_t>(row.j)])},
                          {0.75f, position(table_->longitudes[static_cast<std::size_t>(row.j)])},
                          {0.825f, body_label(lists_.event.codes[static_cast<std::size_t>(row.i)])},
                          {0.86f, position(event_->longitudes[static_cast<std::size_t>(row.i)]) +
                                      (event_row_ == 2 ? "(E)" : " ")},
                          {0.94f, format_signed_deg_min(row.difference)},
                          {0.99f, format_longitude_deg_min(to_single(row.rotation * kDegrees))}};
            sink.line(line);
        }
    }

private:
    // i is an entry of the event list and j one of the table list; the difference is in degrees.
    struct Row {
        int i, j;
        float difference;
        float rotation;  // radians
    };

    // The pairs the pair test looks at: both bodies held, no compared house point of
    // an uncertain birth time; event entry outer, compared entry inner.
    void find_testable_pairs() {
        // Runs once per compared chart, so held and class tests need not be repeated for each
        // rotation. pairs and sort_pair_differences both work from this list, which is why the
        // quick count and the exact test look at the same pairs.
        testable_.clear();
        for (int i = 0; i < lists_.event.size(); ++i) {
            if (!event_->held[static_cast<std::size_t>(i)]) continue;
            const int first = same_ ? i : 0;
            const int last = same_ ? i : lists_.table.size() - 1;
            for (int j = first; j <= last; ++j) {
                if (!table_->held[static_cast<std::size_t>(j)]) continue;
                // The version mark belongs to the compared chart, so its house points are dropped
                // here; house points of the event stay in.
                if (uncertain_ && lists_.table.classes[static_cast<std::size_t>(j)] < 0) continue;
                testable_.emplace_back(i, j);
            }
        }
    }

    // Takes the rotation off the event's longitude and keeps the pairs whose remaining difference
    // is within the orb, the limit included. The rows are added behind those already in the
    // vector.
    void pairs(float rotation, std::vector<Row>& rows) const {
        for (const auto& [i, j] : testable_) {
            const double t = table_->longitudes[static_cast<std::size_t>(j)] * kDegrees;
            const double e = (event_->longitudes[static_cast<std::size_t>(i)] - rotation) * kDegrees;
            const float d = to_single(signed_difference_deg(e, t));
            if (orb_ >= std::fabs(d)) rows.push_back(Row{i, j, d, rotation});
        }
    }
    std::string position(double longitude) const {
        return format_zodiac_position_dm(longitude, settings_.sign_mode);
    }

    // fmod keeps the sign of its argument, so a negative remainder gets a full turn added: -30
    // becomes 330 and 725 becomes 5. A tiny negative value can round up to exactly 360, so callers
    // have to allow for both ends.
    static double turn_degrees(double degrees) {
        degrees = std::fmod(degrees, 360.0);
        return degrees < 0.0 ? degrees + 360.0 : degrees;
    }

    // The differences (event minus compared, degrees within one turn) of every pair
    // the pair test would look at, sorted.
    void sort_pair_differences() {
        differences_.clear();
        for (const auto& [i, j] : testable_) {
            differences_.push_back(turn_degrees(
                (event_->longitudes[static_cast<std::size_t>(i)] - table_->longitudes[static_cast<std::size_t>(j)]) *
                kDegrees));
        }
        std::sort(differences_.begin(), differences_.end());
    }

    // How many pair differences lie within the orb of the rotation, counted with a
    // margin wider than any rounding of the pair test, so never fewer than it finds.
    std::int64_t pairs_near(float rotation) const {
        const double reach = static_cast<double>(orb_) + 1e-3;
        // From 180 degrees on the orb reaches round the whole circle, so each pair counts.
        // Returning here also keeps the ranges below from overlapping and counting a pair twice.
        if (reach >= 180.0) return static_cast<std::int64_t>(differences_.size());
        const double centre = turn_degrees(static_cast<double>(rotation) * kDegrees);
        // Counts the sorted differences from low to high, with both ends included.
        auto count_between = [&](double low, double high) {
            return std::upper_bound(differences_.begin(), differences_.end(), high) -
                   std::lower_bound(differences_.begin(), differences_.end(), low);
        };
        // The window may run past 0 or 360, and the part beyond is counted at the other end. A
        // centre of 1 with a reach of 3.001 gives -2.001 to 4.001: first 0 to 4.001, then 357.999
        // to 360. With a reach below 180 just one of the two ends can be passed.
        double low = centre - reach, high = centre + reach;
        std::int64_t n = count_between(std::max(low, 0.0), std::min(high, 360.0));
        if (low < 0.0) n += count_between(low + 360.0, 360.0);
        if (high > 360.0) n += count_between(0.0, high - 360.0);
        return n;
    }

    const ComparisonSettings& settings_;
    std::int16_t variant_ = 0;
    bool same_ = false;
    SimilarsBodyLists lists_;
    ListRows positions_;
    float orb_ = 0.0f;
    bool hits_ok_ = false;
    std::int32_t hits_ = 0;
    // Both point into positions_ and are set anew by each compare; before the first one they are
    // null, so the private helpers must not be called earlier.
    const SidePositions* event_ = nullptr;
    const SidePositions* table_ = nullptr;
    int event_row_ = 1;
    bool uncertain_ = false;
    std::vector<Row> block_, group_;
    // Degrees from 0 to 360 in ascending order, one entry for each testable pair; filled for the
    // turned variants alone.
    std::vector<double> differences_;
    std::vector<std::pair<int, int>> testable_;
};

// ---- Same constellation, decan or house ---------------------------------------------

class SameConstellation : public Comparison {
public:
    SameConstellation(const SimilarsChoices& choices, const ComparisonSettings& settings)
        : settings_(settings), same_(choices.same == 1), in_house_(choices.in_house),
          in_constellation_(choices.in_constellation), in_decan_(choices.in_decan),
          lists_(selected_body_lists(choices.panel(Panel::event), choices.panel(Panel::tables), same_,
                                     settings.chart_star_glyphs)) {
        // The boundaries are read from entry 1 to 12 and turned from degrees into radians, the
        // unit of the longitudes they are compared with.
        for (int k = 0; k < 12; ++k)
            constellation_starts_[static_cast<std::size_t>(k)] =
                static_cast<double>(settings.sign_boundaries[static_cast<std::size_t>(k + 1)]) * 0.017453292519943278;
        // Gives 0, 10, 20 and so on to 350 degrees in radians: k = 0 starts decan 1 at 0, and k =
        // 35 starts decan 36 at 350.
        for (int k = 0; k < 36; ++k)
            decan_starts_[static_cast<std::size_t>(k)] = (10.0 * (k + 1) - 10.0) * 0.017453292519943278;
    }

    std::string title_word() const override { return "planets in same constellation, decan or house for "; }
    std::vector<ResultCell> captions() const override {
        return {caption(0.0f, "Name"), caption(0.73f, "Planet"), caption(0.91f, "Event planet"),
                caption(0.86f, "IN")};
    }
    // "H12" stands for the longest text of the middle cell, which shows a house as "H" and its
    // number, a sign glyph, or a sign glyph with a decan figure.
    std::vector<ResultCell> widest_cells() const override {
        return {{0.73f, widest_label(lists_.table)},
                {0.77f, widest_position(settings_.sign_mode)},
                {0.86f, "H12"},
                {0.91f, widest_label(lists_.event)},
                {0.95f, widest_position(settings_.sign_mode) + event_mark(2)}};
    }
    std::optional<Message> check() const override {
        if (!in_house_ && !in_constellation_ && !in_decan_)
            return refusal("NO COMPARISON TYPE SELECTED",
                           "You must select one or more of Constellation, Decan or House");
        return list_checks(lists_);
    }
    ChartParts parts(std::string_view view, bool event_side) const override {
        ChartParts parts = parts_for_list(view, event_side ? lists_.event : lists_.table);
        // The cusps are needed for the house test even where no house point is on the list, and
        // parts_for_list asks for houses only on account of house points.
        if (in_house_) parts.houses = true;
        return parts;
    }
    void take_event_chart(const CalculationState& state, std::string_view view, int row) override {
        take_positions(state, view, lists_.event, positions_.row(row));
        // set_numbers reads the longitudes and held marks, so it has to follow take_positions.
        set_numbers(state, lists_.event, positions_.row(row), numbers(row));
    }
    // Works out the house, constellation and decan number of each compared body and reports the
    // pairs whose numbers agree. The three tests are independent results, so one pair can give up
    // to three lines.
    void compare(const CalculationState& state, std::string_view view, int event_row, const std::string& version,
                 ResultSink& sink) override {
        // A reference to row 3, which the next call fills; it sees the new chart's positions.
        const SidePositions& table = positions_.row(3);
        take_positions(state, view, lists_.table, positions_.row(3));
        set_numbers(state, lists_.table, table, numbers(3));
        const SidePositions& event = positions_.row(event_row);
        const Numbers& en = numbers(event_row);
        const Numbers& tn = numbers(3);
        const bool uncertain = uncertain_time_mark(version);
        for (int i = 0; i < lists_.event.size(); ++i) {
            const int first = same_ ? i : 0;
            const int last = same_ ? i : lists_.table.size() - 1;
            for (int j = first; j <= last; ++j) {
                const auto si = static_cast<std::size_t>(i), sj = static_cast<std::size_t>(j);
                if (!event.held[si] || !table.held[sj]) continue;
                const std::int16_t event_class = lists_.event.classes[si];
                const std::int16_t table_class = lists_.table.classes[sj];
                if (table_class < 0 && uncertain) continue;
                if (in_house_) {
                    if (event_class == kHousePointClass || table_class == kHousePointClass) continue;
                    // 0 means that no number was found, so two zeros must not pass for the same
                    // house. The constellation and decan tests below guard against this in the
                    // same way.
                    if (en.house[si] != 0 && en.house[si] == tn.house[sj])
                        write(sink, i, j, event_row, "H" + std::to_string(en.house[si]));
                }
                if (in_constellation_ && en.constellation[si] != 0 && en.constellation[si] == tn.constellation[sj])
                    write(sink, i, j, event_row,
                          glyph_text(glyph_signs[static_cast<std::size_t>(en.constellation[si] - 1)]));
                if (in_decan_ && en.decan[si] != 0 && en.decan[si] == tn.decan[sj]) {
                    // Decans run from 1 to 36, three to a sign. Decan 14 gives s = 13 / 3 = 4, the
                    // fifth sign, and 14 - 12 = 2, so the text is that sign's glyph followed by
                    // "2".
                    const int d = en.decan[si];
                    const int s = (d - 1) / 3;
                    write(sink, i, j, event_row,
                          glyph_text(glyph_signs[static_cast<std::size_t>(s)]) + std::to_string(d - 3 * s));
                }
            }
        }
    }

private:
    // Entry i belongs to entry i of the body list; 0 stands for no number.
    struct Numbers {
        std::vector<int> house, constellation, decan;
    };
    // Uses the row numbers of ListRows, so that a row's positions and its numbers are found under
    // the same value.
    Numbers& numbers(int row) { return numbers_[static_cast<std::size_t>(row == 3 ? 2 : row - 1)]; }

    // Each chart's numbers start from nothing, so no number is left from another chart.
    void set_numbers(const CalculationState& state, const SimilarsBodyList& list, const SidePositions& positions,
                     Numbers& numbers) const {
        const auto n = static_cast<std::size_t>(list.size());
        numbers.house.assign(n, 0);
        numbers.constellation.assign(n, 0);
        numbers.decan.assign(n, 0);
        const std::string& system = state.houses.houses_in_use;
        // Under these two names the chart is taken to have no houses to place a body in, and the
        // house numbers stay 0.
        const bool houses = in_house_ && system != "None" && system != "Asc. MC only";
        // Skips entry 0, as the cusps are stored from 1; cusp 1 is thus the first boundary and
        // interval_number's result is the house number itself.
        const std::span<const double> cusps(state.houses.house_cusps.data() + 1, 12);
        for (std::size_t i = 0; i < n; ++i) {
            if (!positions.held[i]) continue;
            const double longitude = positions.longitudes[i];
            // A house point lies on a cusp, so it gets no house number, though it does get a
            // constellation and a decan.
            if (houses && list.classes[i] != kHousePointClass) numbers.house[i] = interval_number(cusps, longitude);
            if (in_constellation_) numbers.constellation[i] = interval_number(constellation_starts_, longitude);
            if (in_decan_) numbers.decan[i] = interval_number(decan_starts_, longitude);
        }
    }

    // The positions are read from the stored rows, so compare has to have filled row 3 and
    // event_row has to be the row it is testing.
    void write(ResultSink& sink, int i, int j, int event_row, const std::string& in) {
        sink.found();
        if (!sink.take_line()) return;
        const auto si = static_cast<std::size_t>(i), sj = static_cast<std::size_t>(j);
        ResultLine line;
        line.cells = {{0.73f, body_label(lists_.table.codes[sj])},
                      {0.77f, format_zodiac_position_dm(positions_.row(3).longitudes[sj], settings_.sign_mode)},
                      {0.86f, in},
                      {0.91f, body_label(lists_.event.codes[si])},
                      {0.95f, format_zodiac_position_dm(positions_.row(event_row).longitudes[si], settings_.sign_mode) +
                                  event_mark(event_row)}};
        sink.line(line);
    }

    const ComparisonSettings& settings_;
    bool same_, in_house_, in_constellation_, in_decan_;
    SimilarsBodyLists lists_;
    ListRows positions_;
    std::array<Numbers, 3> numbers_;
    // Both tables hold radians and are the boundaries given to interval_number.
    std::array<double, 12> constellation_starts_{};
    std::array<double, 36> decan_starts_{};
};

// ---- Heliocentric elements -------------------------------------------------------------

// A body of a heliocentric list with its longitude and orbit elements.
struct ElementBody {
    std::string glyph;
    double longitude = 0.0, node = 0.0, perihelion = 0.0;
    // node and perihelion are copied from the chart even where the body owns none; these flags
    // decide whether pair_test may use them.
    bool owns_node = false, owns_perihelion = false;
};

// The first test takes the codes from glyph_bodies[2] to glyph_bodies[9], Mercury to Pluto, as one
// unbroken run, so it depends on their order in the glyph table. The bodies outside the run are
// named one by one.
bool orbit_body(GlyphCode code) {
    return (code >= glyph_bodies[2] && code <= glyph_bodies[9]) || code == glyph_chiron || code == glyph_sedna ||
           code == glyph_quaoar ||
           std::find(glyph_asteroids.begin(), glyph_asteroids.end(), code) != glyph_asteroids.end();
}

// The bodies of the heliocentric list of the chart calculated last. The Earth owns a
// perihelion and no node; a fixed point is a body only; a Chiron or asteroid whose
// table served no position is left out.
std::vector<ElementBody> element_bodies(const CalculationState& state) {
    const PositionLists& p = state.position_lists;
    std::vector<ElementBody> bodies;
    for (int k = 1; k <= p.helio_count; ++k) {
        const auto sk = static_cast<std::size_t>(k);
        ElementBody body;
        body.glyph = p.helio_glyphs[sk];
        // A glyph of several characters has no single code and gets 0 for the tests below; its
        // text still serves to match it between charts.
        const GlyphCode code = body.glyph.size() == 1 ? static_cast<GlyphCode>(body.glyph[0]) : GlyphCode{0};
        if (code == glyph_chiron && state.chiron_table_ok == 0) continue;
        if (std::find(glyph_asteroids.begin(), glyph_asteroids.end(), code) != glyph_asteroids.end() &&
            state.asteroid_table_ok == 0)
            continue;
        body.longitude = p.helio_longitudes[sk];
        body.node = p.helio_nodes[sk];
        body.perihelion = p.helio_perihelia[sk];
        // glyph_bodies[10] is the Earth, which is added here and not in the line for the node.
        body.owns_perihelion = code == glyph_bodies[10] || orbit_body(code);
        body.owns_node = orbit_body(code);
        bodies.push_back(std::move(body));
    }
    return bodies;
}

// Looks for bodies that stand on the node or perihelion of an orbit, opposite it or square to it,
// in both the event's chart and the compared one. It uses the heliocentric list alone, so the
// view, the body panels and the version mark are not read. The event's bodies are kept as whole
// lists, and compare matches them by glyph.
class SimilarElements : public Comparison {
public:
    SimilarElements(const SimilarsChoices& choices, const ComparisonSettings& settings)
        : settings_(settings), own_(choices.elements == 1),
          orb_(orb_from_texts(choices.orb_elements_degs, choices.orb_elements_mins)) {
        // The order is the one pair_test counts in: node, opposite node, square to the node, then
        // the same three for the perihelion. One tick serves a point and its opposite, so it
        // stands twice.
        tests_ = {choices.elements_nodes, choices.elements_nodes, choices.nodes_square,
                  choices.elements_apsides, choices.elements_apsides, choices.apsides_square};
    }

    std::string title_word() const override { return "Planets in Heliocentric Elements for "; }
    bool world_view_in_title() const override { return false; }
    std::vector<ResultCell> captions() const override {
        return {caption(0.0f, "Name"), caption(0.69f, "Planet"), caption(0.76f, "Aspect"),
                caption(0.83f, "Element"), caption(0.89f, "  Orb pl."), caption(0.95f, "  Orb el.")};
    }
    std::vector<ResultCell> widest_cells() const override {
        const std::string planet = glyph_text(glyph_bodies[4]);
        const std::string orb = format_signed_deg_min(-widest_within(orb_));
        return {{0.69f, widest_position(settings_.sign_mode)},
                {0.76f, planet + glyph_text(197) + glyph_text(180) + planet},
                {0.83f, widest_position(settings_.sign_mode)},
                {0.89f, orb},
                {0.95f, orb + event_mark(2)}};
    }
    std::optional<Message> check_before_heading() const override {
        // pair_test wants the event's difference to be smaller than the orb, so an orb of 0 would
        // let nothing through.
        if (orb_ == 0.0f) return refusal("NO ORB ENTERED", "You must enter an orb greater than 0");
        return std::nullopt;
    }
    std::optional<Message> check() const override { return std::nullopt; }
    // Switches off the parts that a search in the heliocentric list has no use for, whatever the
    // view or side.
    ChartParts parts(std::string_view, bool) const override {
        ChartParts parts;
        parts.houses = false;
        parts.lemnicentric = false;
        parts.moon_node = false;
        return parts;
    }
    bool with_chart_stars() const override { return false; }
    // Takes row 1 or 2; event_ has no third entry, since the compared chart's bodies live in a
    // local list of compare.
    void take_event_chart(const CalculationState& state, std::string_view, int row) override {
        event_[static_cast<std::size_t>(row - 1)] = element_bodies(state);
    }
    void compare(const CalculationState& state, std::string_view, int event_row, const std::string&,
                 ResultSink& sink) override {
        const std::vector<ElementBody> compared = element_bodies(state);
        const std::vector<ElementBody>& event = event_[static_cast<std::size_t>(event_row - 1)];
        // The bodies both charts hold, matched by glyph, in the compared chart's order.
        std::vector<std::pair<const ElementBody*, const ElementBody*>> common;
        // In each pair, first is the body in the compared chart and second the same body in the
        // event's chart. A body missing from either is left out, so pair_test has both pointers to
        // work with.
        for (const ElementBody& body : compared) {
            const auto found = std::find_if(event.begin(), event.end(),
                                            [&](const ElementBody& e) { return e.glyph == body.glyph; });
            if (found != event.end()) common.emplace_back(&body, &*found);
        }
        for (std::size_t i = 0; i < common.size(); ++i) {
            // With own_ a body is tested against its own orbit; otherwise against the orbits of
            // all common bodies, its own included. The expression common.size() - 1 would wrap
            // round for an empty list, but then the outer loop does not run.
            for (std::size_t j = own_ ? i : 0; j <= (own_ ? i : common.size() - 1); ++j) {
                for (int test = 0; test < 6; ++test) {
                    if (tests_[static_cast<std::size_t>(test)]) pair_test(common[i], common[j], test, event_row, sink);
                }
            }
        }
    }

private:
    using Pair = std::pair<const ElementBody*, const ElementBody*>;

    // Passes when the body lies within the orb of the owner's point in the event's chart and again
    // in the compared chart. The event is tested first, and both differences are shown with their
    // signs.
    void pair_test(const Pair& body, const Pair& owner, int test, int event_row, ResultSink& sink) const {
        const bool node_test = test < 3;
        // Testing the compared chart's owner is enough: the flags follow from the glyph, and both
        // halves of a pair have the same one.
        if (node_test ? !owner.first->owns_node : !owner.first->owns_perihelion) return;
        // For a node at 50 degrees, test 0 measures from 50, test 1 from 50 + 180 = 230 and test 2
        // from 50 + 90 = 140.
        const double turn = (test == 1 || test == 4) ? kPi : 0.0;
        const double square = (test == 2 || test == 5) ? kPi / 2.0 : 0.0;
        const double event_point = (node_test ? owner.second->node : owner.second->perihelion) + turn;
        const double d_e = signed_difference_deg(body.second->longitude * kDegrees, (event_point + square) * kDegrees);
        if (!(std::fabs(to_single(d_e)) < orb_)) return;
        // The square is left out of point because the line shows it: for tests 2 and 5 the Element
        // column gives the node or perihelion itself, not the place square to it.
        const double point = (node_test ? owner.first->node : owner.first->perihelion) + turn;
        const double d_c = signed_difference_deg(body.first->longitude * kDegrees, (point + square) * kDegrees);
        if (std::fabs(to_single(d_c)) > orb_) return;
        static constexpr std::array<std::array<GlyphCode, 2>, 6> kLabels = {{
            {192, 176}, {192, 177}, {197, 176}, {192, 180}, {192, 181}, {197, 180}}};
        // The labels are looked up by test number, so their order has to follow that of tests_.
        const auto& label = kLabels[static_cast<std::size_t>(test)];
        sink.found();
        if (!sink.take_line()) return;
        ResultLine line;
        line.cells = {{0.69f, format_zodiac_position_dm(body.first->longitude, settings_.sign_mode)},
                      {0.76f, body.first->glyph + glyph_text(label[0]) + glyph_text(label[1]) + owner.first->glyph},
                      {0.83f, format_zodiac_position_dm(point, settings_.sign_mode)},
                      {0.89f, format_signed_deg_min(to_single(d_c))},
                      {0.95f, format_signed_deg_min(to_single(d_e)) + event_mark(event_row)}};
        sink.line(line);
    }

    const ComparisonSettings& settings_;
    bool own_;
    float orb_;
    std::array<bool, 6> tests_{};
    // Entry 0 holds the birth chart's bodies and entry 1 the epoch's.
    std::array<std::vector<ElementBody>, 2> event_;
};

// ---- Similar angular separation -------------------------------------------------------

class SimilarAngles : public Comparison {
public:
    // Uses all four panels: the first event and table panels give one end of an angle, the second
    // pair gives the other. same_ applies to both ends, and it has to stay declared before the
    // lists that are chosen with it.
    SimilarAngles(const SimilarsChoices& choices, const ComparisonSettings& settings)
        : settings_(settings), same_(choices.angles == 1), complementary_(choices.complementary),
          orb_(orb_from_texts(choices.angles_orb_degs, choices.angles_orb_mins)),
          first_(selected_body_lists(choices.panel(Panel::event), choices.panel(Panel::tables), same_,
                                     settings.chart_star_glyphs)),
          second_(selected_body_lists(choices.panel(Panel::event_2), choices.panel(Panel::tables_2), same_,
                                      settings.chart_star_glyphs)) {}

    std::string title_word() const override { return "Similar Planetary Angles for "; }
    std::vector<ResultCell> captions() const override {
        return {caption(0.0f, "Name"), caption(0.67f, "Planets angle"), caption(0.835f, "Event planets angle"),
                caption(0.97f, "      Orb")};
    }
    std::vector<ResultCell> widest_cells() const override {
        // A negative angle near 180 degrees is as wide as a signed one gets; "(C)" and the epoch
        // mark are added where a line can carry them.
        const std::string angle = format_signed_deg_min(-179.9f);
        return {{0.67f, widest_label(first_.table)},
                {0.70f, angle + "(C)"},
                {0.78f, widest_label(second_.table)},
                {0.835f, widest_label(first_.event)},
                {0.87f, angle + event_mark(2)},
                {0.955f, widest_label(second_.event)},
                {0.97f, format_longitude_deg_min(widest_within(orb_))}};
    }
    std::optional<Message> check_before_heading() const override {
        if (orb_ == 0.0f) return refusal("NO ORB ENTERED", "You must enter an orb greater than 0");
        return std::nullopt;
    }
    std::optional<Message> check() const override {
        if (first_.event.size() == 0 || second_.event.size() == 0)
            return refusal(kNoEventPlanetsTitle, "You must select at least one first and one second event planet");
        if (first_.table.size() == 0 || second_.table.size() == 0)
            return refusal(kNoTablePlanetsTitle, "You must select at least one first and one second table planet");
        // A body makes no angle with itself, so two lists holding the same single body could find
        // nothing. Longer lists may share bodies, as compare passes over such pairs.
        if (first_.event.size() == 1 && second_.event.size() == 1 && first_.event.codes[0] == second_.event.codes[0])
            return refusal("IDENTICAL EVENT PLANETS SELECTED", "You must select different event planets");
        if (first_.table.size() == 1 && second_.table.size() == 1 && first_.table.codes[0] == second_.table.codes[0])
            return refusal("IDENTICAL TABLE PLANETS SELECTED", "You must select different table planets");
        return std::nullopt;
    }
    // An angle needs both its ends, so the parts for the first and second list are joined.
    ChartParts parts(std::string_view view, bool event_side) const override {
        return event_side ? combine(parts_for_list(view, first_.event), parts_for_list(view, second_.event))
                          : combine(parts_for_list(view, first_.table), parts_for_list(view, second_.table));
    }
    void take_event_chart(const CalculationState& state, std::string_view view, int row) override {
        take_positions(state, view, first_.event, first_rows_.row(row));
        take_positions(state, view, second_.event, second_rows_.row(row));
    }
    // Works out the compared chart's angles once, sorts them by size, and then looks up for each
    // event angle the few that can match. Without this, each event pair would have to be tested
    // against each compared pair.
    void compare(const CalculationState& state, std::string_view view, int event_row, const std::string& version,
                 ResultSink& sink) override {
        const SidePositions& t1 = first_rows_.row(3);
        const SidePositions& t2 = second_rows_.row(3);
        take_positions(state, view, first_.table, first_rows_.row(3));
        take_positions(state, view, second_.table, second_rows_.row(3));
        const SidePositions& e1 = first_rows_.row(event_row);
        const SidePositions& e2 = second_rows_.row(event_row);
        const bool uncertain = uncertain_time_mark(version);
        // The compared chart's angle of every pair the cases may use, once per chart.
        const int nk = first_.table.size(), nl = second_.table.size();
        // One flat table with a row of nl entries for each first body. With nl = 3, the pair k =
        // 2, l = 1 is entry 7, and 7 / 3 and 7 % 3 give k and l back. Pairs not filled in below
        // keep kNoAngle.
        table_angles_.assign(static_cast<std::size_t>(nk * nl), kNoAngle);
        // test_case finds its entry with this width, so it has to be set before the first case.
        table_columns_ = nl;
        for (int k = 0; k < nk; ++k) {
            for (int l = 0; l < nl; ++l) {
                const auto sk = static_cast<std::size_t>(k), sl = static_cast<std::size_t>(l);
                if (!t1.held[sk] || !t2.held[sl] || first_.table.codes[sk] == second_.table.codes[sl]) continue;
                if (uncertain && (first_.table.classes[sk] < 0 || second_.table.classes[sl] < 0)) continue;
                table_angles_[static_cast<std::size_t>(k * nl + l)] =
                    signed_difference_deg(t1.longitudes[sk] * kDegrees, t2.longitudes[sl] * kDegrees);
            }
        }
        sizes_.clear();
        // The exact comparison with kNoAngle works because that value is assigned and not
        // calculated. Each size is stored with its table index, so the pair can be found again
        // after sorting.
        for (std::size_t index = 0; index < table_angles_.size(); ++index)
            if (table_angles_[index] != kNoAngle) sizes_.emplace_back(std::fabs(table_angles_[index]), static_cast<int>(index));
        std::sort(sizes_.begin(), sizes_.end());
        for (int i = 0; i < first_.event.size(); ++i) {
            for (int j = 0; j < second_.event.size(); ++j) {
                const auto si = static_cast<std::size_t>(i), sj = static_cast<std::size_t>(j);
                if (!e1.held[si] || !e2.held[sj] || first_.event.codes[si] == second_.event.codes[sj]) continue;
                const double event_angle = signed_difference_deg(e1.longitudes[si] * kDegrees, e2.longitudes[sj] * kDegrees);
                const double event_size = std::fabs(event_angle);
                if (same_) {
                    // With the same bodies, entries i and j name the same pair in both charts, so
                    // one case is enough and no search is needed.
                    test_case(sink, i, j, i, j, event_angle, event_row);
                    continue;
                }
                // The compared pairs whose angle can be within the orb, found among the
                // sorted sizes with a margin beyond any rounding, tested in case order.
                candidates_.clear();
                add_candidates(event_size);
                // The supplementary test asks whether the table size is near 180 minus the event
                // size: an event angle of 50 degrees looks for compared angles near 130.
                if (complementary_) add_candidates(180.0 - event_size);
                // Sorting by index restores the order of the lists, which the search by size has
                // lost. Near 90 degrees both searches can find the same pair, and without unique
                // it would be tested and reported twice.
                std::sort(candidates_.begin(), candidates_.end());
                candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
                for (const int index : candidates_) test_case(sink, i, j, index / nl, index % nl, event_angle, event_row);
            }
        }
    }

private:
    // The compared pairs whose size lies within the orb (and a margin) of `size`.
    void add_candidates(double size) {
        // The small margin lets rounding add a candidate but not lose one; test_case makes the
        // exact decision.
        const double reach = static_cast<double>(orb_) + 1e-3;
        // An index of -1 sorts before the real ones, so the search stops at the first entry of
        // that size whatever pair it belongs to.
        auto low = std::lower_bound(sizes_.begin(), sizes_.end(), std::pair<double, int>(size - reach, -1));
        for (; low != sizes_.end() && low->first <= size + reach; ++low) candidates_.push_back(low->second);
    }

    // One case: the direct test, then the supplementary one.
    void test_case(ResultSink& sink, int i, int j, int k, int l, double event_angle, int event_row) {
        const double table_angle = table_angles_[static_cast<std::size_t>(k * table_columns_ + l)];
        // Needed for the same-bodies path, which arrives here without the search that leaves such
        // pairs out.
        if (table_angle == kNoAngle) return;
        const double event_size = std::fabs(event_angle), table_size = std::fabs(table_angle);
        // Sizes are compared without signs, so an event angle of 50 matches a compared angle of
        // -50.
        const float direct = to_single(std::fabs(signed_difference_deg(event_size, table_size)));
        if (direct <= orb_) write(sink, i, j, k, l, event_angle, table_angle, direct, false, event_row);
        if (!complementary_) return;
        // Both tests can pass: an event angle and a compared angle of 90 give a direct line and a
        // supplementary one.
        const float supplementary = to_single(std::fabs(signed_difference_deg(event_size, 180.0 - table_size)));
        if (supplementary <= orb_) write(sink, i, j, k, l, event_angle, table_angle, supplementary, true, event_row);
    }

    void write(ResultSink& sink, int i, int j, int k, int l, double event_angle, double table_angle, float difference,
               bool supplementary, int event_row) const {
        // The line shows both angles with their signs as measured. A supplementary match is not
        // converted to 180 minus the angle; it is marked "(C)".
        sink.found();
        if (!sink.take_line()) return;
        ResultLine line;
        line.cells = {{0.67f, body_label(first_.table.codes[static_cast<std::size_t>(k)])},
                      {0.70f, format_signed_deg_min(to_single(table_angle)) + (supplementary ? "(C)" : "")},
                      {0.78f, body_label(second_.table.codes[static_cast<std::size_t>(l)])},
                      {0.835f, body_label(first_.event.codes[static_cast<std::size_t>(i)])},
                      {0.87f, format_signed_deg_min(to_single(event_angle)) + event_mark(event_row)},
                      {0.955f, body_label(second_.event.codes[static_cast<std::size_t>(j)])},
                      {0.97f, format_longitude_deg_min(difference)}};
        sink.line(line);
    }

    const ComparisonSettings& settings_;
    bool same_, complementary_;
    float orb_;
    SimilarsBodyLists first_, second_;
    ListRows first_rows_, second_rows_;
    static constexpr double kNoAngle = 1000.0;  // a pair the cases pass over
    std::vector<double> table_angles_;
    int table_columns_ = 0;
    // Size in degrees and index into table_angles_, in ascending order; add_candidates depends on
    // that order.
    std::vector<std::pair<double, int>> sizes_;
    std::vector<int> candidates_;
};

}  // namespace

// Gives the number, from 1, of the interval round the circle that holds the longitude, with
// interval k running from boundary k to the next and the last one back to the first. Boundaries
// and longitude are in radians. The result is 0 where none fits, as with an empty span.
int interval_number(std::span<const double> boundaries, double longitude) {
    const std::size_t n = boundaries.size();
    // The way forwards from one point to another, within one turn: from 350 to 10 degrees it is
    // 20, and from 10 to 350 it is 340.
    auto forward = [](double from, double to) {
        double d = std::fmod(to - from, kFullTurn);
        if (d < 0.0) d += kFullTurn;
        return d;
    };
    // Boundaries that run forwards go round the circle once forwards; those stored
    // backwards go round once backwards.
    double forward_turns = 0.0, backward_turns = 0.0;
    // Twelve boundaries 30 degrees apart and rising add up to 360 forwards and 12 * 330 = 3960
    // backwards, so the smaller sum shows the direction. Equal sums count as forwards.
    for (std::size_t k = 0; k < n; ++k) {
        forward_turns += forward(boundaries[k], boundaries[(k + 1) % n]);
        backward_turns += forward(boundaries[(k + 1) % n], boundaries[k]);
    }
    const bool backwards = backward_turns < forward_turns;
    for (std::size_t k = 0; k < n; ++k) {
        const double start = boundaries[k], end = boundaries[(k + 1) % n];
        const double width = backwards ? forward(end, start) : forward(start, end);
        // The distance from the start is measured in the direction of the boundaries, so an
        // interval across 0 needs no special case: from 350 to 20 the width is 30, and a longitude
        // of 5 lies 15 into it.
        const double offset = backwards ? forward(longitude, start) : forward(start, longitude);
        // The start belongs to the interval and the end to the next one. The second test takes a
        // longitude exactly on the start even where two equal boundaries leave the interval no
        // width.
        if (offset < width || longitude == start) return static_cast<int>(k + 1);
    }
    return 0;
}

// Gives null for a comparison code it does not know, so the caller has to test the result. The
// choices are read during construction and not kept, whereas the settings are held by reference
// for as long as the comparison lives.
std::unique_ptr<Comparison> make_comparison(const SimilarsChoices& choices, const ComparisonSettings& settings) {
    namespace c = similars_code;
    switch (choices.comparison) {
        case c::similar_planets: return std::make_unique<SimilarPlanets>(choices, settings);
        case c::similar_angles: return std::make_unique<SimilarAngles>(choices, settings);
        case c::similar_elements: return std::make_unique<SimilarElements>(choices, settings);
        case c::same_constellation: return std::make_unique<SameConstellation>(choices, settings);
        case c::similar_charts: return std::make_unique<SimilarCharts>(choices, settings);
        default: return nullptr;
    }
}

}  // namespace velmorak
