#pragma once
// The three kinds of biography run:
// - "B", prenatal and lifetime: the prenatal period between the epoch and the birth
//   stands for the life through a time ratio; the moving prenatal sky is compared with
//   itself, the epoch chart and the birth chart, or the sky of the lifetime dates with
//   the prenatal one;
// - "P", progressions and directions: the event chart progressed (Secondary, with its
//   progressed angles) or directed (Solar Arc, one degree a year), a day of chart time
//   standing for a year of life;
// - "T", transits: the sky through the calendar compared with itself and with the
//   event chart, every phenomenon listed under its own moment.

#include "biography/biography_driver.h"
#include "biography/transit_like_kind.h"

#include <memory>
#include <string>

namespace velmorak {

class PrenatalLifetimeKind : public BiographyKind {
public:
    char code() const override { return 'B'; }
    // Refuses an event without a stored epoch; otherwise builds the epoch slot 0 (the
    // stored epoch, Greenwich time, put in the run's zone).
    bool prepare_run(BiographyRun& run, BiographyContext& context) override;
    void after_radical_chart(BiographyRun& run, BiographyContext& context) override;
    std::int16_t heading_slot(const BiographyRun& run, std::int16_t biography_slot) const override;
    void adjust_lifetime_start(BiographyRun& run) const override;
    double run_start_time(const BiographyRun& run) const override;
    double start_chart_time(const BiographyRun& run) const override;
    float window_step(const BiographyRun& run) const override;
    bool replace_window(BiographyRun& run) const override;
    double lifetime_time(BiographyRun& run, double chart_time, std::int16_t sample_index) const override;
    bool ends_run_at(const BiographyRun& run, const PhenomenonRecord& row) const override;
};

class ProgressionsKind : public BiographyKind {
public:
    char code() const override { return 'P'; }
    // Refuses "Primary"; sets the method, direction, ratio and comparison.
    bool prepare_run(BiographyRun& run, BiographyContext& context) override;
    // The world view of the window's options ("Tychonic" when none is chosen).
    std::string world_view(const BiographyRun& run) const override;
    void after_radical_chart(BiographyRun& run, BiographyContext& context) override;
    double run_start_time(const BiographyRun& run) const override;
    double start_chart_time(const BiographyRun& run) const override;
    float window_step(const BiographyRun& run) const override;
    void moving_chart(BiographyRun& run, const CalculationState& state, int k) const override;
    double lifetime_time(BiographyRun& run, double chart_time, std::int16_t sample_index) const override;
};

class TransitsKind : public TransitLikeKind {
public:
    void after_radical_chart(BiographyRun& run, BiographyContext& context) override;
    float window_step(const BiographyRun& run) const override;
};

// The kind of a code: "B", "T", anything else progressions.
std::unique_ptr<BiographyKind> make_biography_kind(const std::string& biography_kind);

// The window steps in days: of a prenatal or progression run (by its comparison, view
// and Moon and Mercury boxes), and of a transit run (by its view).
float prenatal_window_step(const BiographyRun& run);
float transit_window_step(const BiographyRun& run);

}  // namespace velmorak
