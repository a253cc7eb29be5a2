#pragma once
// A surface that draws nothing and logs every call with its final arguments, for
// tests of the drawings. Text extents follow fixed rules so tests can predict them.

#include "display/print_control.h"
#include "display/surface.h"

#include <optional>
#include <string>
#include <vector>

namespace velmorak {

struct RecordedCall {
    std::string op;            // "line", "circle", "pie", "text", "turned_text", ...
    std::vector<double> args;  // numbers in the order the operation takes them
    std::string text;
    std::optional<Colour> colour;  // line or outline colour given
    std::optional<Colour> fill;
    LineStyle style = LineStyle::Solid;
    // Surface state when the call was made.
    FontKind font = FontKind::Text;
    float font_size = 0.0f;
    Colour fore = 0;
    bool bold = false;
    int line_width = 1;
};

class RecordingSurface : public Surface {
public:
    // Text extents: an em of 20 twips per point; every character of the text font
    // is half an em wide, of the symbol and Greek fonts 0.8 em; one line of text is
    // 1.15 em high, of the symbol font 1.25 em.
    static constexpr double kTextWidth = 0.5, kSymbolWidth = 0.8;
    static constexpr double kTextHeight = 1.15, kSymbolHeight = 1.25;

    RecordingSurface(SurfaceKind kind, float width, float height, float left_offset = 0.0f,
                     float top_offset = 0.0f)
        : kind_(kind), width_(width), height_(height), left_(left_offset), top_(top_offset) {}

    SurfaceKind kind() const override { return kind_; }
    void show_and_clear() override;
    float scale_width() const override { return width_; }
    float scale_height() const override { return height_; }
    float left_offset() const override { return left_; }
    float top_offset() const override { return top_; }
    void set_background(Colour colour) override;
    void set_font(FontKind font) override;
    void set_font_size(float points) override;
    void set_bold(bool bold) override;
    void set_fore_colour(Colour colour) override;
    void print_text(float x, float y, const std::string& text) override;
    void print_turned_text(float x, float y, int angle, const std::string& text) override;
    void print_rotated_text(float x, float y, const std::string& text, int angle,
                            int alignment) override;
    float text_width(const std::string& text) override;
    float text_height(const std::string& text) override;
    void set_line_width(int width) override;
    void line(float x1, float y1, float x2, float y2, Colour colour, LineStyle style) override;
    void circle(float x, float y, float radius, std::optional<Colour> outline,
                std::optional<Colour> fill) override;
    void pie(float x, float y, float radius, double start_degrees, double end_degrees,
             Colour fill, std::optional<Colour> outline) override;

    // Every call, in order; the drawing calls only (text, lines, circles, pies).
    std::vector<RecordedCall> calls;
    std::vector<RecordedCall> drawings() const;
    std::vector<RecordedCall> of(const std::string& op) const;
    void clear() { calls.clear(); }

    FontKind font = FontKind::Text;
    float font_size = 0.0f;
    Colour fore = 0;
    Colour background = 0;
    bool bold = false;
    int line_width = 1;
    int clears = 0;
    // Set by PrintControl users: called before each drawing on paper.
    PageTracker* pages = nullptr;

private:
    RecordedCall& record(std::string op, std::vector<double> args, std::string text = {});
    SurfaceKind kind_;
    float width_, height_, left_, top_;
};

// The printing control of tests: logs the job operations as calls of its paper
// surface ("print_dialog", "begin_document", "end_page", "end_document") and counts
// the pages the way the printer does.
class RecordingPrintControl : public PrintControl {
public:
    RecordingPrintControl(float page_width, float page_height, float left_offset = 0.0f,
                          float top_offset = 0.0f)
        : paper(SurfaceKind::Paper, page_width, page_height, left_offset, top_offset) {
        paper.pages = &tracker;
    }
    Surface& surface() override { return paper; }
    void print_dialog() override;
    int status() const override { return status_; }
    void begin_document() override;
    void end_page() override;
    void end_document() override;

    RecordingSurface paper;
    PageTracker tracker;
    bool cancel_dialog = false;
    int documents = 0;       // documents finished with at least one page
    int pages_emitted = 0;   // pages of those documents

private:
    int status_ = 0;
};

}  // namespace velmorak
