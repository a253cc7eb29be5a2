#pragma once
// A run that steps real time forward from its start date and lists every phenomenon
// under the moment it happens (chart time and lifetime date are one), comparing the
// sky with itself and with the event's chart. The step is the caller's choice.

#include "biography/biography_driver.h"

namespace velmorak {

class TransitLikeKind : public BiographyKind {
public:
    explicit TransitLikeKind(float step_days = 2.0f) : step_(step_days) {}

    char code() const override { return 'T'; }
    bool prepare_run(BiographyRun& run, BiographyContext& context) override;
    void after_radical_chart(BiographyRun& run, BiographyContext& context) override;
    // The window's newest sample three days before the start, so that what happens at the
    // start itself lies within the searched window.
    double run_start_time(const BiographyRun& run) const override { return start_chart_time(run) - 3.0; }
    double start_chart_time(const BiographyRun& run) const override { return run.lifetime_start; }
    float window_step(const BiographyRun& run) const override {
        (void)run;
        return step_;
    }
    double lifetime_time(BiographyRun& run, double chart_time, std::int16_t sample_index) const override {
        (void)run;
        (void)sample_index;
        return chart_time;
    }
    bool listed(const BiographyRun& run, const PhenomenonRecord& row) const override {
        return !(row.lifetime_time < run.lifetime_start);
    }

private:
    float step_;
};

}  // namespace velmorak
