#pragma once
// A Qt surface for tests that looks at what each text really puts on the device: every
// text is drawn alone on a clear layer with the program's fonts, and the pixels it
// inked are kept as a box turned with the text (the box of the ink measured along the
// text's own baseline and across it). Lines are kept as their end points; circles and
// sectors are ignored. It serves as a window or as the printer's paper.

#include "display/print_control.h"
#include "display/qt_surface.h"
#include "qt_application.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmorak::testing {

// The ink of one text as a box turned by the text's angle: u runs along the baseline,
// v down across it, both in device pixels from the page's corner.
struct InkBox {
    std::string text;
    FontKind font = FontKind::Text;
    float font_size = 0.0f;
    double angle = 0.0;  // degrees counter-clockwise
    double u_min = 0, u_max = -1, v_min = 0, v_max = -1;
    bool empty() const { return u_max < u_min; }
    // The middle of the box, in device pixels.
    std::pair<double, double> centre() const {
        const double a = angle * M_PI / 180.0;
        const double u = (u_min + u_max) / 2.0, v = (v_min + v_max) / 2.0;
        return {u * std::cos(a) + v * std::sin(a), -u * std::sin(a) + v * std::cos(a)};
    }
    double extent() const { return std::max(u_max - u_min, v_max - v_min); }
    // How far the two boxes reach into each other, in pixels: the smallest overlap of
    // their extents along the four axes of the two boxes (the separating axis test);
    // zero or less when they are apart, the gap then being its negative.
    double overlap(const InkBox& other) const {
        double depth = 1e300;
        for (const InkBox* box : {this, &other}) {
            const double a = box->angle * M_PI / 180.0;
            for (const auto& [ux, uy] : {std::pair{std::cos(a), -std::sin(a)}, std::pair{std::sin(a), std::cos(a)}}) {
                auto span = [&](const InkBox& b) {
                    double lo = 1e300, hi = -1e300;
                    for (const auto& [x, y] : b.corners()) {
                        lo = std::min(lo, x * ux + y * uy);
                        hi = std::max(hi, x * ux + y * uy);
                    }
                    return std::pair{lo, hi};
                };
                const auto [lo1, hi1] = span(*this);
                const auto [lo2, hi2] = span(other);
                depth = std::min(depth, std::min(hi1, hi2) - std::max(lo1, lo2));
            }
        }
        return depth;
    }
    std::vector<std::pair<double, double>> corners() const {
        const double a = angle * M_PI / 180.0;
        const double ux = std::cos(a), uy = -std::sin(a), vx = std::sin(a), vy = std::cos(a);
        std::vector<std::pair<double, double>> c;
        for (double u : {u_min, u_max}) {
            for (double v : {v_min, v_max}) c.emplace_back(u * ux + v * vx, u * uy + v * vy);
        }
        return c;
    }
};

class InkSurface : public PainterSurface, public PrintControl {
public:
    InkSurface(SurfaceKind kind, QSize pixels, double dpi = 96.0)
        : kind_(kind), layer_(pixels, QImage::Format_ARGB32_Premultiplied), dpi_(dpi) {
        test_application();
        layer_.fill(Qt::transparent);
    }
    ~InkSurface() override { painter_.reset(); }

    // Surface
    SurfaceKind kind() const override { return kind_; }
    void show_and_clear() override {}
    float scale_width() const override { return static_cast<float>(layer_.width() * twips_per_pixel()); }
    float scale_height() const override { return static_cast<float>(layer_.height() * twips_per_pixel()); }
    void set_background(Colour) override {}
    void print_text(float x, float y, const std::string& text) override {
        start_layer();
        PainterSurface::print_text(x, y, text);
        keep(text, 0.0, x, y);
    }
    void print_turned_text(float x, float y, int angle, const std::string& text) override {
        start_layer();
        PainterSurface::print_turned_text(x, y, angle, text);
        keep(text, angle, x, y);
    }
    void print_rotated_text(float x, float y, const std::string& text, int angle, int alignment) override {
        start_layer();
        PainterSurface::print_rotated_text(x, y, text, angle, alignment);
        keep(text, angle, x, y);
    }

    void line(float x1, float y1, float x2, float y2, Colour, LineStyle) override {
        lines.push_back({x1 / twips_per_pixel(), y1 / twips_per_pixel(), x2 / twips_per_pixel(), y2 / twips_per_pixel()});
    }
    void circle(float, float, float, std::optional<Colour>, std::optional<Colour>) override {}
    void pie(float, float, float, double, double, Colour, std::optional<Colour>) override {}

    // PrintControl
    Surface& surface() override { return *this; }
    void print_dialog() override {}
    int status() const override { return 0; }
    void begin_document() override {}
    void end_page() override {}
    void end_document() override {}

    // The inked boxes of the texts drawn so far, in drawing order, and the lines from
    // point to point, in device pixels.
    std::vector<InkBox> boxes;
    std::vector<std::array<double, 4>> lines;
    // The em of a font size, in device pixels.
    double em_pixels(float font_size) const { return font_size * 20.0 / twips_per_pixel(); }

protected:
    QPainter* painter_for_drawing() override {
        if (!painter_) {
            painter_ = std::make_unique<QPainter>(&layer_);
            painter_->setRenderHint(QPainter::Antialiasing);
            painter_->setRenderHint(QPainter::TextAntialiasing);
            painter_->scale(1.0 / twips_per_pixel(), 1.0 / twips_per_pixel());
        }
        return painter_.get();
    }
    double twips_per_pixel() const override { return 1440.0 / dpi_; }

private:
    // Clears what the last text inked (it lies inside the part scanned for it).
    void start_layer() {
        painter_.reset();
        if (!scanned_.isEmpty()) {
            QPainter clear(&layer_);
            clear.setCompositionMode(QPainter::CompositionMode_Source);
            clear.fillRect(scanned_, Qt::transparent);
        }
    }
    // Scans the neighbourhood of the text's position for pixels inked at least half.
    void keep(const std::string& text, double angle, float x, float y) {
        painter_.reset();
        InkBox box;
        box.text = text;
        box.font = font_;
        box.font_size = font_size_;
        box.angle = angle;
        const double a = angle * M_PI / 180.0;
        const double ux = std::cos(a), uy = -std::sin(a), vx = std::sin(a), vy = std::cos(a);
        // Turned or not, a text stays within its width and a few ems of its position.
        const double reach = (text_width(text) + 4.0 * em()) / twips_per_pixel();
        const int cx = static_cast<int>(x / twips_per_pixel());
        const int cy = static_cast<int>(y / twips_per_pixel());
        const int x0 = std::max(0, static_cast<int>(cx - reach)), x1 = std::min(layer_.width() - 1, static_cast<int>(cx + reach));
        const int y0 = std::max(0, static_cast<int>(cy - reach)), y1 = std::min(layer_.height() - 1, static_cast<int>(cy + reach));
        scanned_ = QRect(QPoint(x0, y0), QPoint(x1, y1));
        box.u_min = box.v_min = 1e300;
        box.u_max = box.v_max = -1e300;
        for (int py = y0; py <= y1; ++py) {
            const QRgb* row = reinterpret_cast<const QRgb*>(layer_.constScanLine(py));
            for (int px = x0; px <= x1; ++px) {
                if (qAlpha(row[px]) < 128) continue;
                const double u = (px + 0.5) * ux + (py + 0.5) * uy;
                const double v = (px + 0.5) * vx + (py + 0.5) * vy;
                box.u_min = std::min(box.u_min, u - 0.5);
                box.u_max = std::max(box.u_max, u + 0.5);
                box.v_min = std::min(box.v_min, v - 0.5);
                box.v_max = std::max(box.v_max, v + 0.5);
            }
        }
        boxes.push_back(box);
    }

private:

    SurfaceKind kind_;
    QImage layer_;
    double dpi_;
    std::unique_ptr<QPainter> painter_;
    QRect scanned_;
};

}  // namespace velmorak::testing
