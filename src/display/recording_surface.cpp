/*
 * Turns calls on a surface into a list of entries that tests can read back, with text extents
 * found by arithmetic instead of from a real font. Setting the font, boldness or text colour adds
 * no entry: it changes state that record() copies into the entries that follow. The print control
 * pushes its job operations into the same list, so their order among the drawings can be checked.
 */
#include "display/recording_surface.h"

namespace velmorak {

// The reference returned points into calls, so it holds only until the next entry is added or the
// list is cleared; callers fill in colours and style at once.
RecordedCall& RecordingSurface::record(std::string op, std::vector<double> args, std::string text) {
    RecordedCall call;
    call.op = std::move(op);
    call.args = std::move(args);
    call.text = std::move(text);
    call.font = font;
    call.font_size = font_size;
    call.fore = fore;
    call.bold = bold;
    call.line_width = line_width;
    calls.push_back(std::move(call));
    return calls.back();
}

void RecordingSurface::show_and_clear() {
    ++clears;
    record("show_and_clear", {});
}

void RecordingSurface::set_background(Colour colour) {
    background = colour;
    record("background", {static_cast<double>(colour)});
}

void RecordingSurface::set_font(FontKind f) { font = f; }
void RecordingSurface::set_font_size(float points) {
    // Stored before logging, so the entry for a change to 10 points already carries font_size 10.
    font_size = points;
    record("font_size", {points});
}
void RecordingSurface::set_bold(bool b) { bold = b; }
void RecordingSurface::set_fore_colour(Colour colour) { fore = colour; }

void RecordingSurface::print_text(float x, float y, const std::string& text) {
    if (pages != nullptr) pages->before_drawing();
    record("text", {x, y}, text);
}

void RecordingSurface::print_turned_text(float x, float y, int angle, const std::string& text) {
    record("turned_text", {x, y, static_cast<double>(angle)}, text);
}

void RecordingSurface::print_rotated_text(float x, float y, const std::string& text, int angle,
                                          int alignment) {
    if (pages != nullptr) pages->before_drawing();
    record("rotated_text", {x, y, static_cast<double>(angle), static_cast<double>(alignment)}, text);
}

float RecordingSurface::text_width(const std::string& text) {
    const double per = font == FontKind::Text ? kTextWidth : kSymbolWidth;
    // size() counts bytes, so a character stored in two bytes counts twice. "ABC" at 10 points is
    // 3 * 0.5 * 10 * 20 = 300 twips in the text font and 480 in another.
    return static_cast<float>(text.size() * per * font_size * 20.0);
}

// The text is ignored, so even an empty one is a line high: at 12 points 276 twips, or 300 in the
// symbol font.
float RecordingSurface::text_height(const std::string&) {
    const double per = font == FontKind::Symbol ? kSymbolHeight : kTextHeight;
    return static_cast<float>(per * font_size * 20.0);
}

void RecordingSurface::set_line_width(int width) {
    line_width = width;
    record("line_width", {static_cast<double>(width)});
}

void RecordingSurface::line(float x1, float y1, float x2, float y2, Colour colour, LineStyle style) {
    if (pages != nullptr) pages->before_drawing();
    RecordedCall& call = record("line", {x1, y1, x2, y2});
    call.colour = colour;
    call.style = style;
}

void RecordingSurface::circle(float x, float y, float radius, std::optional<Colour> outline,
                              std::optional<Colour> fill) {
    if (pages != nullptr) pages->before_drawing();
    RecordedCall& call = record("circle", {x, y, radius});
    call.colour = outline;
    call.fill = fill;
}

void RecordingSurface::pie(float x, float y, float radius, double start_degrees,
                           double end_degrees, Colour fill, std::optional<Colour> outline) {
    if (pages != nullptr) pages->before_drawing();
    RecordedCall& call = record("pie", {x, y, radius, start_degrees, end_degrees});
    call.colour = outline;
    call.fill = fill;
}

std::vector<RecordedCall> RecordingSurface::drawings() const {
    std::vector<RecordedCall> result;
    for (const RecordedCall& call : calls) {
        // A new drawing operation has to be named here too, or its entries are left out.
        if (call.op == "text" || call.op == "turned_text" || call.op == "rotated_text" ||
            call.op == "line" || call.op == "circle" || call.op == "pie") {
            result.push_back(call);
        }
    }
    return result;
}

std::vector<RecordedCall> RecordingSurface::of(const std::string& op) const {
    std::vector<RecordedCall> result;
    for (const RecordedCall& call : calls) {
        if (call.op == op) result.push_back(call);
    }
    return result;
}

namespace {
// Job entries keep the default state fields, such as font_size 0, not the paper's current ones.
RecordedCall job_call(const char* op) {
    RecordedCall call;
    call.op = op;
    return call;
}
}  // namespace

void RecordingPrintControl::print_dialog() {
    paper.calls.push_back(job_call("print_dialog"));
    // Cancelling only sets the status, which begin_document() does not check; a later accepted
    // dialog resets it to 0.
    status_ = cancel_dialog ? kPrintDialogCancelled : 0;
}

void RecordingPrintControl::begin_document() {
    paper.calls.push_back(job_call("begin_document"));
    tracker.begin_document();
}

void RecordingPrintControl::end_page() {
    paper.calls.push_back(job_call("end_page"));
    tracker.end_page();
}

void RecordingPrintControl::end_document() {
    paper.calls.push_back(job_call("end_document"));
    // Read first, so the total does not depend on what end_document() leaves in the tracker.
    const int pages = tracker.pages();
    if (tracker.end_document()) {
        ++documents;
        pages_emitted += pages;
    }
}

}  // namespace velmorak
