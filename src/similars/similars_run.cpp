#include "similars/similars_run.h"

#include "core/plain_text.h"
#include "core/date_span.h"
#include "display/fitted_text.h"
#include "display/print_control.h"
#include "listings/listing_events.h"
#include "platform/runtime_error.h"

#include <algorithm>
#include <exception>

namespace velmorak {

std::int64_t TableComparedEvents::count() { return events_.event_count(); }

void TableComparedEvents::for_each(const std::function<bool()>& skip,
                                   const std::function<void(const ChartSlotColumns&)>& visit,
                                   const std::function<void()>& passed_over) {
    events_.for_each_event(visit, passed_over, skip);
}

namespace {

constexpr float kFontFactor = 0.75f;
constexpr std::size_t kNameCharacters = 80;

// A chart that cannot be calculated: refused by the calculation for a date outside the
// planetary tables, or thrown by RunChartMessages for the table's fatal error.
using ChartLeftOut = ChartDateRefused;
// A full screen page or a cancel: the walk over the events ends.
struct RunStops : std::exception {};

// The calculation's messages during a run: a date outside the outer-planet table
// leaves that chart out instead of ending the program.
class RunChartMessages : public Messages {
public:
    explicit RunChartMessages(Messages* program) : program_(program) {}
    using Messages::show;
    MessageAnswer show(const Message& message) override {
        if (message.title == "Fatal Error in OUTER3") throw ChartLeftOut{};
        return program_ != nullptr ? program_->show(message) : MessageAnswer::Ok;
    }
    [[noreturn]] void end_program(const Message& fatal_message) override {
        if (program_ != nullptr) program_->end_program(fatal_message);
        std::terminate();
    }

private:
    Messages* program_;
};

class SimilarsPages : public ResultSink {
public:
    SimilarsPages(SimilarsRunContext& context, Comparison& comparison, const SimilarsChoices& choices,
                  SimilarsResume& resume)
        : context_(context), canvas_(context.canvas), comparison_(comparison), resume_(resume),
          paper_(context.canvas.display.print_to_printer),
          lines_per_page_(paper_ ? kSimilarsPaperLines : kSimilarsScreenLines), skip_lines_(resume.lines) {
        const SimilarsWorldViews views = similars_world_views(choices.world_view);
        title_ = (comparison.world_view_in_title() ? views.title_word : std::string()) + comparison.title_word() +
                 event_name_text(context.active_event);
        captions_ = comparison.captions();
        widest_ = comparison.widest_cells();
    }

    void start() {
        measure_text_line_height(canvas_);
        heading();
    }

    // ResultSink.
    void found() override { event_found_ = true; }
    bool take_line() override {
        ++event_lines_;
        return event_lines_ > skip_lines_;  // else shown on an earlier screen page
    }
    void line(const ResultLine& line) override {
        // A line that opens a new sheet carries its chart's name even inside a block,
        // so that no row on paper is left without the chart it belongs to.
        const bool new_sheet = heading_due_;
        if (heading_due_) {
            ++page_number_;
            heading();
        }
        next_line();
        const bool resumed_here = skip_lines_ > 0 && event_lines_ == skip_lines_ + 1;
        if (line.with_name || resumed_here || new_sheet) {
            const float room_end = line.cells.empty() ? at(1.0f) : column_x(line.cells.front().fraction);
            write_name(first_characters(event_name_text(*compared_), kNameCharacters), room_end);
        }
        write_cells(line.cells);
        if (page_lines_ >= lines_per_page_ - 2) {
            if (paper_) {
                // The next sheet is begun only when a line follows.
                print_new_page(canvas_);
                heading_due_ = true;
            } else {
                resume_.event = event_counter_;
                resume_.lines = event_lines_;
                throw RunStops{};
            }
        }
    }

    void begin_event(std::int64_t counter, const ChartSlotColumns* compared) {
        event_counter_ = counter;
        compared_ = compared;
        event_found_ = false;
        event_lines_ = 0;
    }
    void set_compared(const ChartSlotColumns* compared) { compared_ = compared; }
    void end_event() {
        event_lines_ = 0;
        if (event_found_) skip_lines_ = 0;
    }
    std::int32_t pages() const { return page_number_; }

private:
    float at(float fraction) const { return x0_ + fraction * width_; }

    void next_line() {
        y_ += line_height_;
        ++page_lines_;
    }

    void heading() {
        heading_due_ = false;
        set_display_area(canvas_);
        const auto& area = canvas_.display.drawing_area;
        page_lines_ = 0;
        y_ = area[area::page_top];
        x0_ = area[area::page_left] + 0.05f * (area[area::page_right] - area[area::page_left]);
        width_ = (area[area::page_right] - area[area::page_left]) - 2.0f * x0_;
        line_height_ = (area[area::page_bottom] - area[area::page_top]) / static_cast<float>(lines_per_page_);
        float size = line_height_ * 20.0f / canvas_.display.text_line_height / kFontFactor;
        display_font_size(canvas_, size);
        font_size_ = size;
        lay_out_columns();
        next_line();
        // The title (a long event name) keeps to the room before the page number.
        write_fitted_text(canvas_, title_, x0_, at(0.95f) - 0.008f * width_, y_, font_size_, FitRule{0.5f, true});
        display_text_outside(canvas_, at(0.95f), y_, "Page " + std::to_string(page_number_));
        y_ += 2.0f * line_height_;
        page_lines_ += 2;
        write_cells(captions_);
    }

    float cell_width(const ResultCell& cell) {
        return pieces_width(canvas_, {{cell.text, cell.glyph ? PieceFont::Glyph : PieceFont::Text}});
    }

    // Where each column stands on this page. A column keeps its place on the page's
    // width unless the widest text it shows (or its caption) would then run into the
    // next column or past the page's edge at the page's size: then it, and the
    // columns before it, move left into the name's room as far as that needs. Should
    // the columns then leave the names too little room, they keep their places and
    // the texts are fitted instead.
    void lay_out_columns() {
        std::vector<float> fractions;
        for (const ResultCell& cell : widest_) fractions.push_back(cell.fraction);
        for (const ResultCell& cell : captions_)
            if (cell.fraction > 0.0f) fractions.push_back(cell.fraction);
        std::sort(fractions.begin(), fractions.end());
        fractions.erase(std::unique(fractions.begin(), fractions.end()), fractions.end());
        const float right_edge = canvas_.display.drawing_area[area::page_right];
        const float gap = 0.004f * width_;
        columns_.assign(fractions.size(), {0.0f, 0.0f});
        float next_x = right_edge, next_caption_x = right_edge;
        for (std::size_t k = fractions.size(); k-- > 0;) {
            const float f = fractions[k];
            float x = at(f);
            bool has_caption = false;
            for (const ResultCell& cell : widest_)
                if (cell.fraction == f) x = std::min(x, next_x - gap - cell_width(cell));
            for (const ResultCell& cell : captions_)
                if (cell.fraction == f) {
                    x = std::min(x, next_caption_x - gap - cell_width(cell));
                    has_caption = true;
                }
            columns_[k] = {f, x};
            next_x = x;
            if (has_caption) next_caption_x = x;
        }
        if (!columns_.empty() && columns_.front().second < x0_ + 0.3f * width_)
            for (auto& [f, x] : columns_) x = at(f);
    }

    float column_x(float fraction) const {
        for (const auto& [f, x] : columns_)
            if (f == fraction) return x;
        return at(fraction);
    }

    // Each cell at its column, in the room up to the next column to its right (or the
    // page's edge): a text still too wide for it is written smaller, down to half the
    // size, never cut.
    void write_cells(const std::vector<ResultCell>& cells) {
        const float right_edge = canvas_.display.drawing_area[area::page_right];
        for (const ResultCell& cell : cells) {
            float next = right_edge;
            for (const ResultCell& other : cells)
                if (other.fraction > cell.fraction) next = std::min(next, column_x(other.fraction));
            write_fitted_line(canvas_, {{cell.text, cell.glyph ? PieceFont::Glyph : PieceFont::Text}},
                              column_x(cell.fraction), next - 0.004f * width_, y_, font_size_, FitRule{0.5f, false});
        }
    }

    // The name in the room before the first column: a name too wide is written
    // smaller, down to 0.6 of the size, then cut by whole characters.
    void write_name(const std::string& name, float room_end) {
        write_fitted_text(canvas_, name, x0_, room_end - 0.008f * width_, y_, font_size_, FitRule{0.6f, true});
    }

    SimilarsRunContext& context_;
    Canvas& canvas_;
    Comparison& comparison_;
    SimilarsResume& resume_;
    bool paper_;
    int lines_per_page_;
    std::string title_;
    std::vector<ResultCell> captions_;
    std::vector<ResultCell> widest_;
    std::vector<std::pair<float, float>> columns_;  // fraction, x on this page
    std::int32_t page_number_ = 1;
    int page_lines_ = 0;
    float x0_ = 0.0f, width_ = 0.0f, y_ = 0.0f, line_height_ = 0.0f, font_size_ = 0.0f;
    bool heading_due_ = false;
    std::int64_t event_counter_ = 0;
    const ChartSlotColumns* compared_ = nullptr;
    bool event_found_ = false;
    std::int32_t event_lines_ = 0;
    std::int32_t skip_lines_ = 0;
};

class RunCharts {
public:
    RunCharts(SimilarsRunContext& context, const Comparison& comparison)
        : context_(context), messages_(context.inputs.messages) {
        inputs_ = context.inputs;
        inputs_.messages = &messages_;
        if (!comparison.with_chart_stars()) inputs_.stars_in_charts = 0;
    }

    // The chart of the slot in the view with the parts the comparison needs; false
    // when it cannot be calculated.
    bool calculate(const ChartSlotColumns& slot, const std::string& view, const ChartParts& parts) {
        CalculationState& state = context_.state;
        // Planets, Sun, the Moon's longitude, latitude and node, every term of the series.
        state.calculation_switches = {-1, -1, -1, -1, 0, -1, 1};
        inputs_.world_view = view;
        inputs_.parts = parts;
        try {
            calculate_chart(state, slot, 0, inputs_);
        } catch (const ChartLeftOut&) {
            return false;
        } catch (const RuntimeError&) {
            return false;
        }
        return true;
    }

private:
    SimilarsRunContext& context_;
    RunChartMessages messages_;
    ChartInputs inputs_;
};

bool has_epoch(const ChartSlotColumns& slot) { return slot[50] == "Y"; }

}  // namespace

SimilarsRunResult run_similars(SimilarsRunContext& context, const SimilarsChoices& choices, SimilarsResume& resume) {
    namespace c = similars_code;
    SimilarsRunResult result;
    std::unique_ptr<Comparison> comparison = make_comparison(choices, context.settings);
    if (!comparison) return result;
    auto refuse = [&](Message message) {
        result.end = SimilarsRunEnd::refused;
        result.refusal = std::move(message);
        return result;
    };
    // Every check comes before the print dialog and before anything is drawn.
    if (context.active_event[17].empty())
        return refuse(Message{"NO ACTIVE EVENT", "Choose or enter the event to compare on the main window first",
                              MessageIcon::Information, MessageButtons::Ok});
    if (auto refused = comparison->check_before_heading()) return refuse(*refused);
    if (auto refused = comparison->check()) return refuse(*refused);
    const bool with_birth = choices.epoch == c::birth || choices.epoch == c::both;
    const bool epoch_choice = choices.epoch == c::epoch || choices.epoch == c::both;
    const bool both = choices.epoch == c::both;
    const bool event_epoch = epoch_choice && has_epoch(context.active_event);
    if (!with_birth && !event_epoch)
        return refuse(Message{"NO EPOCH", "No EPOCH has been calculated for this event", MessageIcon::Information,
                              MessageButtons::Ok});

    const SimilarsWorldViews views = similars_world_views(choices.world_view);
    RunCharts charts(context, *comparison);
    const ChartParts event_parts = comparison->parts(views.event_side, true);
    const ChartParts table_parts = comparison->parts(views.table_side, false);
    const Message not_calculated{"CHART NOT CALCULATED",
                                 "The chart of the active event cannot be calculated: check its date, time and place",
                                 MessageIcon::Information, MessageButtons::Ok};
    if (with_birth) {
        if (!charts.calculate(context.active_event, views.event_side, event_parts)) return refuse(not_calculated);
        comparison->take_event_chart(context.state, views.event_side, 1);
    }
    if (event_epoch) {
        if (!charts.calculate(epoch_copy(context.active_event), views.event_side, event_parts))
            return refuse(not_calculated);
        comparison->take_event_chart(context.state, views.event_side, 2);
    }

    DisplayState& display = context.canvas.display;
    const bool paper = display.print_to_printer;
    display.display_destination = "Similars";
    display.round_page_shape = true;
    if (paper) {
        PrintControl* printer = display.surfaces.printer;
        if (printer == nullptr) throw RuntimeError(91, "Object variable or With block variable not set");
        printer->print_dialog();
        if (printer->status() == kPrintDialogCancelled) {
            result.end = SimilarsRunEnd::print_cancelled;
            return result;
        }
        printer->begin_document();
    }

    SimilarsPages pages(context, *comparison, choices, resume);
    pages.start();
    ListingHost& host = context.host;
    const std::int64_t total = context.events.count();
    std::int64_t counter = 0;
    host.show_progress(true);
    try {
        // Every event has its number, whether compared or left out, so that the pages of a
        // screen run number them alike; those before the resume point were gone over by
        // earlier pages and are passed over unread.
        const auto skip = [&] {
            ++counter;
            host.set_progress(counter, total);
            host.yield();
            return counter < resume.event;
        };
        context.events.for_each(skip, [&](const ChartSlotColumns& compared) {
            pages.begin_event(counter, &compared);
            const bool birth_passes = with_birth || event_epoch;  // P1, P2
            if (birth_passes) {
                if (charts.calculate(compared, views.table_side, table_parts)) {
                    if (with_birth) comparison->compare(context.state, views.table_side, 1, compared[2], pages);
                    if (both && event_epoch)
                        comparison->compare(context.state, views.table_side, 2, compared[2], pages);
                } else {
                    ++result.left_out;
                }
            }
            if (epoch_choice && has_epoch(compared)) {  // P3a, P3b
                const ChartSlotColumns epoch = epoch_copy(compared);
                pages.set_compared(&epoch);
                if (charts.calculate(epoch, views.table_side, table_parts)) {
                    if (both) comparison->compare(context.state, views.table_side, 1, epoch[2], pages);
                    if (event_epoch) comparison->compare(context.state, views.table_side, 2, epoch[2], pages);
                } else {
                    ++result.left_out;
                }
                pages.set_compared(&compared);
            }
            pages.end_event();
            if (host.cancel_requested()) {
                // Cancel stops after this event; Continue goes on from the next.
                resume.event = counter + 1;
                resume.lines = 0;
                result.end = SimilarsRunEnd::cancelled;
                throw RunStops{};
            }
        },
        [&] { ++result.faulty_events; });
    } catch (const RunStops&) {
        host.show_progress(false);
        if (result.end != SimilarsRunEnd::cancelled) result.end = SimilarsRunEnd::page_full;
        if (paper) print_new_page(context.canvas);
        result.pages = pages.pages();
        return result;
    }
    host.show_progress(false);
    if (paper) {
        print_new_page(context.canvas);
    } else {
        resume = SimilarsResume{};
    }
    result.pages = pages.pages();
    return result;
}

}  // namespace velmorak

namespace velmorak {

bool calculate_similars_chart(CalculationState& state, const ChartSlotColumns& slot, ChartInputs inputs) {
    RunChartMessages messages(inputs.messages);
    inputs.messages = &messages;
    state.calculation_switches = {-1, -1, -1, -1, 0, -1, 1};
    try {
        calculate_chart(state, slot, 0, inputs);
    } catch (const ChartLeftOut&) {
        return false;
    } catch (const RuntimeError&) {
        return false;
    }
    return true;
}

}  // namespace velmorak
