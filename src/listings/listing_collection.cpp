/*
 * Walks the stored events and turns their charts into listing rows. The walk calls back for each
 * usable event and its stored epoch, and the callback lets make_row fill its columns before the
 * event columns are added. Cancelling leaves by exception.
 */
#include "listings/listing_collection.h"

#include "common/slot_columns.h"
#include "data/chart_slots.h"
#include "listings/event_columns.h"
#include "platform/runtime_error.h"

namespace velmorak {

namespace {

// Shows the progress display for as long as it lives.
struct ProgressShown {
    explicit ProgressShown(ListingHost& host) : host(host) { host.show_progress(true); }
    // Runs on an exception too, so a cancelled walk also removes the display.
    ~ProgressShown() { host.show_progress(false); }
    ListingHost& host;
};

}  // namespace

void collect_listing_rows(ListingEvents& events, ListingHost& host, const DateClockTextOptions& date_options,
                          const std::function<ChartRow(const ChartSlotColumns&, ListingRow&)>& make_row,
                          ListingRows& rows) {
    rows.rows.clear();
    rows.left_out = 0;
    rows.complete = false;
    auto chart = [&](const ChartSlotColumns& slot) {
        ListingRow row;
        const ChartRow made = make_row(slot, row);
        if (made == ChartRow::left_out) ++rows.left_out;
        // A chart that gives none is dropped without being counted.
        if (made != ChartRow::added) return;
        try {
            fill_event_columns(slot, date_options, row);
        } catch (const RuntimeError&) {
            ++rows.left_out;
            return;
        }
        rows.rows.push_back(std::move(row));
    };
    // The right side of += is evaluated first, so the counts the callback adds during the walk are
    // kept.
    rows.left_out += static_cast<std::int32_t>(walk_events_and_epochs(events, host, chart));
    // Not reached when the walk throws, so a cancelled collection stays marked incomplete.
    rows.complete = true;
}

std::int64_t walk_events_and_epochs(ListingEvents& events, ListingHost& host,
                                    const std::function<void(const ChartSlotColumns&)>& chart) {
    ProgressShown shown(host);
    const std::int64_t total = events.event_count();
    std::int64_t done = 0;
    ChartSlotColumns epoch;
    // Also run for events passed over, so the count can reach the total.
    const auto step = [&] {
        host.set_progress(++done, total);
        host.yield();
    };
    events.for_each_event(
        [&](const ChartSlotColumns& slot) {
            if (host.cancel_requested()) throw ListingCancelled();
            chart(slot);
            if (slot[slot_column::F_epoch_exists] == "Y") {
                make_epoch_columns(slot, epoch);
                chart(epoch);
            }
            step();
        },
        step);
    // Catches a cancel made during the yield after the last event.
    if (host.cancel_requested()) throw ListingCancelled();
    return events.left_out();
}

}  // namespace velmorak
