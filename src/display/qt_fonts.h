#pragma once
// The three fonts on Qt devices: Liberation Sans for text, the chart glyph font
// (Symbola symbols and our own drawings, see chart_glyphs.h), and Greek letters
// for star names in the text font. Sizes are in twips per em (20 per point);
// positions name the top left corner of the text.

#include "display/surface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <array>
#include <optional>
#include <string>

namespace velmorak {

// A glyph of our own at the reference em, baseline at y = 0.
struct OwnDrawing {
    QPainterPath fill;
    QPainterPath stroke;
    double advance = 0.0;
};

// How a symbol of the symbol font is fitted into the chart glyph font: scaled down to
// fit the symbol box, centred in a cell of one width for every symbol and standing on
// the middle of the capitals. Offsets at the reference em.
struct SymbolFit {
    double scale = 1.0;
    double dx = 0.0;       // from the cell's left edge to the symbol's origin
    double dy = 0.0;       // from the baseline to the symbol's origin
    double advance = 0.0;  // 0: the symbol's own
};

class QtFonts {
public:
    QtFonts();
    // The fonts of this process, made on first use (needs the GUI application).
    static const QtFonts& instance();

    // Extents at an em of `em` twips.
    double width(FontKind font, const std::string& text, double em) const;
    double height(FontKind font, double em) const;
    // The baseline's distance below the top of a line.
    double baseline(FontKind font, double em) const { return ascent(font) * em / kReference; }
    // Draws text with its top left corner at (x, y) in the painter's current pen.
    void draw(QPainter& painter, FontKind font, const std::string& text, double x, double y,
              double em, bool bold) const;

    // The program's texts are UTF-8; a text that is not is read as Latin-1.
    static QString text_string(const std::string& text);

private:
    double ascent(FontKind font) const;
    double symbol_width(unsigned char code) const;
    void draw_symbol(QPainter& painter, unsigned char code, double x, double baseline) const;
    const OwnDrawing& drawing(unsigned char code) const;
    const SymbolFit& fit(unsigned char code) const;

    static constexpr double kReference = 1000.0;  // em of the reference fonts
    // Line height of the chart glyph font against the text font's.
    static constexpr double kSymbolLineFactor = 1.0;
    QFont text_;
    QFont text_bold_;
    QFont symbol_;
    QFontMetricsF text_metrics_;
    QFontMetricsF symbol_metrics_;
    mutable std::array<std::optional<OwnDrawing>, 256> drawings_;  // built on first use
    mutable std::array<std::optional<SymbolFit>, 256> fits_;       // measured on first use
};

}  // namespace velmorak
