// The month search of the monthly ephemeris against the reference ephemeris, run as the
// pages run it (one geocentric calculation a day at 0 h UT, stations searched on every
// step, crossings on every second) over years sampled from 1900 to 2100: every station
// of Mercury to Pluto, every sign ingress of the Sun, the Moon and Mercury to Pluto and
// every eclipse lies in the list once, and nothing else does. Found times keep the
// bounds of the biography accuracy test at a step of one day (E the series' error):
// - an ingress: (E + h^5 |lambda^(5)| / 80) / |lambda'|;
// - a station: (h^4 |lambda^(5)| / 20 + 2 pi E / 88 d) / |lambda''|;
// - an eclipse: 10 minutes.
// VELMORAK_FULL_SWEEP=1 runs every year from 1900 to 2100 instead of the sample.

#include "offline_ephemeris.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "core/time_calendar.h"
#include "data/aspect_set.h"
#include "ephemeris/ephemeris_run.h"
#include "ephemeris/month_phenomena.h"

#include <gtest/gtest.h>

#ifdef VELMORAK_HAVE_SWE
#include "biography/accuracy_support.h"
#endif

#include <cstdlib>

namespace velmorak {
namespace {

#ifdef VELMORAK_HAVE_SWE

using namespace testing;

struct SearchFixture {
    RecordingMessages messages;
    OfflineEphemeris ephemeris{messages};
    OfflineBiography& offline = ephemeris.offline;

    bool open() { return ephemeris.open(); }

    // The phenomena of [start, end), searched day by day as the pages do.
    MonthPhenomena search(double start, double end) {
        AspectSet none;
        std::array<float, 13> signs{};
        for (int b = 1; b <= 12; ++b) signs[static_cast<std::size_t>(b)] = static_cast<float>((b - 1) * 30);
        const MonthSearchSettings settings{none, 0, 0, signs, false};
        CalculationState& state = offline.calculation;
        const ChartInputs inputs = chart_inputs(*offline.calculation_context);
        const PositionCalculation calculate = [&](double jd) -> const CalculationState& {
            double t = jd;
            calculate_positions(state, t, inputs);
            return state;
        };
        return search_period_phenomena(state, calculate, settings, SampleKind::geocentric, start, end, true);
    }
};

void compare_year(SearchFixture& f, int year) {
    SCOPED_TRACE(::testing::Message() << "year " << year);
    const double start = first_of_month(year, 1, "G");
    const double end = first_of_month(year + 1, 1, "G");
    const Span span{start, end};
    const MonthPhenomena found = f.search(start, end);
    const PositionLists& lists = f.offline.calculation.position_lists;
    const auto glyph = [&](int body) { return lists.display_glyphs[static_cast<std::size_t>(body + 1)]; };
    const double h = 1.0;

    for (int body = SE_SUN; body <= SE_PLUTO; ++body) {
        std::vector<Found> rows;
        const std::string prefix = glyph(body) + std::string(1, static_cast<char>(month_mark::ingress));
        for (const MonthPhenomenon& p : found) {
            if (p.text.rfind(prefix, 0) == 0) rows.push_back({p.time, p.text.substr(prefix.size())});
        }
        std::vector<Found> reference;
        for (Found r : reference_ingresses(body, body == SE_MOON ? 0.1 : 0.5, span)) {
            // The reference names the sign beginning at the boundary; the list the sign entered.
            const int entered = static_cast<int>(std::floor(reference_longitude(body, r.time + 0.01) / (kPi / 6.0)));
            r.text = glyph_text(sign_glyphs[static_cast<std::size_t>(entered % 12)]);
            reference.push_back(r);
        }
        const double e = (body == SE_MOON ? 15.0 : 5.0) * kArcsecond;
        expect_matched(("ingresses of body " + std::to_string(body)).c_str(), rows, reference, 0.5,
                       [&](const Found& ref) {
                           const auto lambda = continuous(body, ref.time);
                           return (e + fifth_difference(lambda, ref.time, h) / 80.0) /
                                  std::fabs(first_derivative(lambda, ref.time));
                       },
                       span);
    }

    for (int body = SE_MERCURY; body <= SE_PLUTO; ++body) {
        std::vector<Found> rows;
        for (const MonthPhenomenon& p : found) {
            if (p.text == glyph(body) + " R") rows.push_back({p.time, "R"});
            if (p.text == glyph(body) + " D") rows.push_back({p.time, "D"});
        }
        const auto motion = [&](double t) {
            return signed_difference_rad(reference_longitude(body, t + 0.01), reference_longitude(body, t - 0.01));
        };
        std::vector<Found> reference;
        for (const double t : zeros(motion, start - 2.0, end + 2.0, 0.5)) {
            reference.push_back({t, second_derivative(continuous(body, t), t) < 0.0 ? "R" : "D"});
        }
        const double e = 5.0 * kArcsecond;
        expect_matched(("stations of body " + std::to_string(body)).c_str(), rows, reference, 2.0,
                       [&](const Found& ref) {
                           const auto lambda = continuous(body, ref.time);
                           const double fifth = fifth_difference(lambda, ref.time, h) / h;
                           return (fifth / 20.0 + kTwoPi * e / 88.0) / std::fabs(second_derivative(lambda, ref.time));
                       },
                       span);
    }

    std::vector<Found> rows;
    const std::string solar = std::string(1, static_cast<char>(month_mark::solar_eclipse));
    const std::string lunar = std::string(1, static_cast<char>(month_mark::lunar_eclipse));
    for (const MonthPhenomenon& p : found) {
        if (p.text.find(solar) != std::string::npos) rows.push_back({p.time, "solar"});
        if (p.text.find(lunar) != std::string::npos) rows.push_back({p.time, "lunar"});
    }
    std::vector<Found> reference;
    for (const bool is_lunar : {true, false}) {
        double t = start - 1.0;
        for (;;) {
            double tret[10];
            char error[256] = "";
            const int got = is_lunar ? swe_lun_eclipse_when(t, SEFLG_SWIEPH, 0, tret, 0, error)
                                     : swe_sol_eclipse_when_glob(t, SEFLG_SWIEPH, 0, tret, 0, error);
            ASSERT_GT(got, 0) << error;
            if (tret[0] >= end + 1.0) break;
            // A faint eclipse may be seen by one search and not the other.
            if (reference_eclipse_magnitude(tret[0], is_lunar) >= kFaintEclipse) {
                reference.push_back({tret[0], is_lunar ? "lunar" : "solar"});
            } else {
                std::erase_if(rows, [&](const Found& r) { return std::fabs(r.time - tret[0]) < 1.0; });
            }
            t = tret[0] + 1.0;
        }
    }
    expect_matched("eclipses", rows, reference, 1.0, [](const Found&) { return 10.0 / 1440.0; }, span);
}

TEST(MonthSearchAccuracy, StationsIngressesAndEclipsesOfSampledYearsAgainstTheReferenceEphemeris) {
    SearchFixture f;
    if (!f.open()) GTEST_SKIP() << "no option.mdb or planet tables in VELMORAK_TEST_DATA (./test.sh builds them)";
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    std::vector<int> years = {1900, 1937, 1974, 2000, 2011, 2048, 2085, 2100};
    if (const char* full = std::getenv("VELMORAK_FULL_SWEEP"); full != nullptr && std::string(full) == "1") {
        years.clear();
        for (int y = 1900; y <= 2100; ++y) years.push_back(y);
    }
    for (const int year : years) compare_year(f, year);
}

#endif

}  // namespace
}  // namespace velmorak
