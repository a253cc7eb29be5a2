/*
 * Measures and draws text in three kinds of font, working at a reference em of 1000 and scaling to
 * the em asked for. A symbol code takes one of three ways: a plain character where it has no chart
 * glyph, a fitted character of the symbol font, or a drawing built here. Measuring and drawing
 * step through symbol text with the same widths, so the two must choose the same way for a code.
 * Fits and drawings are kept after first use, filled from const methods without a lock, so an
 * instance serves one thread at a time.
 */
#include "display/qt_fonts.h"

#include "display/chart_glyphs.h"

#include <QPainterPath>
#include <QTransform>

#include <algorithm>


namespace velmorak {
namespace {

QFont reference_font(const char* family, double pixels, bool bold = false) {
    QFont font(QString::fromLatin1(family));
    // A size in pixels keeps the metrics apart from the device's resolution; with hinting off as
    // well, widths can be scaled from the reference em.
    font.setPixelSize(static_cast<int>(pixels));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setBold(bold);
    return font;
}

bool valid_utf8(const std::string& text) {
    const QByteArray bytes = QByteArray::fromStdString(text);
    QString decoded = QString::fromUtf8(bytes);
    // Bytes that are not UTF-8 decode to a replacement character, which encodes differently: a
    // lone E9 comes back as EF BF BD, so the comparison fails.
    return decoded.toUtf8() == bytes;
}

constexpr unsigned char kDegreeMark = 248;
constexpr unsigned char kMinuteMark = 249;

// Own drawings at the reference em of 1000, baseline at y = 0, y growing downwards.
constexpr double kStroke = 70.0;

// Every fitted symbol takes the same width: its box and a little space either side,
// so that a glyph column or a glyph turned on a wheel stands where its neighbours do.
constexpr double kSymbolCell = kChartSymbolBox + 0.1;

// Scale and offsets that put a symbol's ink, as the symbol font draws it, inside the
// symbol box in the middle of its cell and on the middle of the capitals.
SymbolFit fit_ink(const QRectF& ink, double cap_height) {
    SymbolFit fit;
    const double extent = std::max(ink.width(), ink.height());
    const double box = kChartSymbolBox * 1000.0;
    // The longer side decides, which keeps the proportions. Symbols are only ever made smaller;
    // ink that fits, or is empty, keeps scale 1.
    if (extent > box) fit.scale = box / extent;
    fit.advance = kSymbolCell * 1000.0;
    // Puts the middle of the scaled ink on the middle of the cell: ink centred at 400 and scaled
    // by 0.5 lies 200 right of its origin, so the origin goes 200 left of the middle.
    fit.dx = fit.advance / 2.0 - ink.center().x() * fit.scale;
    // Heights above the baseline are negative. With capitals of 700 and unscaled ink centred at
    // -300, dy is -350 + 300 = -50, which lifts the symbol by 50.
    fit.dy = -cap_height / 2.0 - ink.center().y() * fit.scale;
    return fit;
}

OwnDrawing make_drawing(const ChartGlyph& glyph, const QFont& text, const QFont& symbol) {
    OwnDrawing d;
    switch (glyph.drawing) {
        case GlyphDrawing::ExtraPoint: {
            d.stroke.addEllipse(QPointF(400, -380), 260, 260);
            // The strokes reach 184 from the centre both ways, about 260 along the diagonal, so
            // they end on the ring.
            d.stroke.moveTo(216, -564);
            d.stroke.lineTo(584, -196);
            d.stroke.moveTo(584, -564);
            d.stroke.lineTo(216, -196);
            d.advance = 800;
            break;
        }
        case GlyphDrawing::LunarPerigee: {
            QPainterPath p;
            p.addText(0, 0, symbol, QString(QChar(0x26B8)));
            const QRectF box = p.boundingRect();
            // The fit of the upright symbol also holds for the turned one, because y becomes top +
            // bottom - y and the box stays put: with top -700 and bottom 100, -700 goes to 100 and
            // 100 to -700.
            const SymbolFit fit = fit_ink(box, QFontMetricsF(text).capHeight());
            // Turned upside down in place, then fitted like the symbols of the font.
            const QPainterPath turned = QTransform(1, 0, 0, -1, 0, box.top() + box.bottom()).map(p);
            d.fill = QTransform(fit.scale, 0, 0, fit.scale, fit.dx, fit.dy).map(turned);
            d.advance = fit.advance;
            break;
        }
        case GlyphDrawing::Quaoar: {
            // A ring with a tail to the lower right and a bar across its top.
            d.stroke.addEllipse(QPointF(400, -380), 240, 240);
            d.stroke.moveTo(480, -220);
            d.stroke.lineTo(700, 0);
            // The ring's top is at -620, so with strokes 70 wide the bar at -720 leaves a gap of
            // 30.
            d.stroke.moveTo(160, -720);
            d.stroke.lineTo(640, -720);
            d.advance = 800;
            break;
        }
        case GlyphDrawing::Sedna: {
            // A ring crossed by a level stroke, on a stem with a foot.
            d.stroke.addEllipse(QPointF(400, -500), 200, 200);
            d.stroke.moveTo(120, -500);
            d.stroke.lineTo(680, -500);
            // The stem starts at the ring's lowest point, -500 + 200, and ends on the baseline.
            d.stroke.moveTo(400, -300);
            d.stroke.lineTo(400, 0);
            d.stroke.moveTo(220, 0);
            d.stroke.lineTo(580, 0);
            d.advance = 800;
            break;
        }
        case GlyphDrawing::Label: {
            // Letters of the text font; a symbol or letter after the first piece is
            // written small and raised.
            const QString label = QString::fromUtf8(glyph.label.data(), static_cast<int>(glyph.label.size()));
            const bool mixed = [&] {
                for (const QChar c : label) {
                    if (c.unicode() > 127) return true;
                }
                return false;
            }();
            double x = 40;
            int index = 0;
            for (const QChar c : label) {
                const bool is_symbol = c.unicode() > 127;
                QFont font = is_symbol ? symbol : text;
                // A label of plain letters keeps one size, 0.72, on the baseline. With a symbol
                // anywhere in it, the first piece takes 0.85 and the later ones 0.55.
                double scale = mixed ? (index == 0 ? 0.85 : 0.55) : 0.72;
                const double raise = (mixed && index > 0) ? -380 : 0;
                QPainterPath p;
                p.addText(0, 0, font, QString(c));
                const double advance = QFontMetricsF(font).horizontalAdvance(QString(c));
                QTransform t;
                // Set before the scale, so x and the raise stay in reference units and do not
                // shrink with the letter.
                t.translate(x, raise);
                t.scale(scale, scale);
                d.fill.addPath(t.map(p));
                // The advance was measured at full size: 600 at scale 0.55 moves the next piece by
                // 330.
                x += advance * scale;
                ++index;
            }
            d.advance = x + 40;
            break;
        }
        // Leaves both paths empty and the advance 0, so such a glyph draws nothing and takes no
        // width.
        case GlyphDrawing::None: break;
    }
    return d;
}

}  // namespace

QtFonts::QtFonts()
    : text_(reference_font("Liberation Sans", kReference)),
      text_bold_(reference_font("Liberation Sans", kReference, true)),
      symbol_(reference_font("Symbola", kReference)),
      text_metrics_(text_),
      symbol_metrics_(symbol_) {}

QString QtFonts::text_string(const std::string& text) {
    if (valid_utf8(text)) return QString::fromStdString(text);
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

namespace {
QString greek_string(const std::string& text) {
    QString result;
    for (const char c : text) {
        const char32_t u = greek_letter(c);
        result += QString::fromUcs4(&u, 1);
    }
    return result;
}
}  // namespace

double QtFonts::ascent(FontKind font) const {
    // The chart glyph font sits on the text font's baseline so that digits and
    // symbols written together line up.
    (void)font;
    return text_metrics_.ascent();
}

double QtFonts::height(FontKind font, double em) const {
    const double reference =
        font == FontKind::Symbol ? text_metrics_.height() * kSymbolLineFactor : text_metrics_.height();
    // A reference height of 1150 at an em of 240 twips gives 276 twips.
    return reference * em / kReference;
}

double QtFonts::symbol_width(unsigned char code) const {
    const ChartGlyph* glyph = chart_glyph(code);
    if (glyph == nullptr) {
        return text_metrics_.horizontalAdvance(QString(QChar(static_cast<char16_t>(code))));
    }
    if (glyph->unicode != 0) {
        const SymbolFit& f = fit(code);
        // An advance of 0 marks a symbol left unfitted, which keeps the width the symbol font
        // gives it.
        if (f.advance > 0.0) return f.advance;
        return symbol_metrics_.horizontalAdvance(QString::fromUcs4(&glyph->unicode, 1));
    }
    return drawing(code).advance;
}

double QtFonts::width(FontKind font, const std::string& text, double em) const {
    double reference = 0.0;
    switch (font) {
        case FontKind::Text: reference = text_metrics_.horizontalAdvance(text_string(text)); break;
        case FontKind::Greek: reference = text_metrics_.horizontalAdvance(greek_string(text)); break;
        case FontKind::Symbol:
            for (const char c : text) reference += symbol_width(static_cast<unsigned char>(c));
            break;
    }
    return reference * em / kReference;
}

const OwnDrawing& QtFonts::drawing(unsigned char code) const {
    auto& slot = drawings_[code];
    // The glyph is dereferenced unchecked: callers must have found one for this code first. A
    // filled slot is never replaced, so the returned reference lasts as long as this object.
    if (!slot) slot = make_drawing(*chart_glyph(code), text_, symbol_);
    return *slot;
}

const SymbolFit& QtFonts::fit(unsigned char code) const {
    auto& slot = fits_[code];
    if (!slot && (code == kDegreeMark || code == kMinuteMark)) {
        // The degree and minute marks of a position text keep their raised place.
        slot = SymbolFit{};
    }
    if (!slot) {
        QPainterPath path;
        path.addText(0, 0, symbol_, QString::fromUcs4(&chart_glyph(code)->unicode, 1));
        // Measures the outline's own box, not the font's advance, since symbols sit unevenly in
        // their advance widths.
        slot = fit_ink(path.boundingRect(), text_metrics_.capHeight());
    }
    return *slot;
}

const QtFonts& QtFonts::instance() {
    static const QtFonts fonts;
    return fonts;
}

void QtFonts::draw_symbol(QPainter& painter, unsigned char code, double x, double baseline) const {
    const ChartGlyph* glyph = chart_glyph(code);
    if (glyph == nullptr) {
        painter.setFont(text_);
        painter.drawText(QPointF(x, baseline), QString(QChar(static_cast<char16_t>(code))));
        return;
    }
    if (glyph->unicode != 0) {
        const SymbolFit& f = fit(code);
        painter.save();
        // Moving comes before scaling because the offsets already allow for the scale; the other
        // way round they would be scaled twice.
        painter.translate(x + f.dx, baseline + f.dy);
        painter.scale(f.scale, f.scale);
        painter.setFont(symbol_);
        painter.drawText(QPointF(0, 0), QString::fromUcs4(&glyph->unicode, 1));
        painter.restore();
        return;
    }
    const OwnDrawing& d = drawing(code);
    painter.save();
    painter.translate(x, baseline);
    // Filling a path does not use the pen, so its colour is passed on to give drawings the colour
    // of the text around them.
    const QColor colour = painter.pen().color();
    if (!d.fill.isEmpty()) painter.fillPath(d.fill, colour);
    if (!d.stroke.isEmpty()) {
        // The width is in reference units and scales with the painter: at an em of 200 twips the
        // stroke is 14 twips wide.
        QPen pen(colour, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(d.stroke, pen);
    }
    painter.restore();
}

void QtFonts::draw(QPainter& painter, FontKind font, const std::string& text, double x, double y,
                   double em, bool bold) const {
    painter.save();
    painter.translate(x, y);
    // From here one unit is a thousandth of the em, so the reference metrics and cached fits apply
    // unchanged.
    painter.scale(em / kReference, em / kReference);
    // Callers give the top of the line while Qt draws from the baseline, hence the step down by
    // the ascent.
    const double baseline = ascent(font);
    switch (font) {
        case FontKind::Text:
            painter.setFont(bold ? text_bold_ : text_);
            painter.drawText(QPointF(0, baseline), text_string(text));
            break;
        case FontKind::Greek:
            painter.setFont(bold ? text_bold_ : text_);
            painter.drawText(QPointF(0, baseline), greek_string(text));
            break;
        case FontKind::Symbol: {
            // Symbols are placed one by one, since each may come from another font or a drawing;
            // bold has no effect on them.
            double cx = 0.0;
            for (const char c : text) {
                const auto code = static_cast<unsigned char>(c);
                draw_symbol(painter, code, cx, baseline);
                cx += symbol_width(code);
            }
            break;
        }
    }
    painter.restore();
}

}  // namespace velmorak
