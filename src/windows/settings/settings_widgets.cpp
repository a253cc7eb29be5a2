/*
 * Paints glyphs and colour rectangles from packed integer colours, and gives the editors helpers
 * for focus and failures. The setters store a value and ask for a repaint; the paint handlers
 * convert it to a QColor as they draw, so the integer stays the form the widgets keep. hand_focus
 * and run_command hold no state of their own: one empties the caller's string, the other reports
 * through the Messages it is given.
 */
#include "windows/settings/settings_widgets.h"

#include "display/qt_fonts.h"
#include "platform/runtime_error.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace velmorak {

// The masks ignore bits above the low 24. 65535 gives red 255, green 255, blue 0, and from_qcolor
// turns that back into 255 + 256 * 255 = 65535.
QColor to_qcolor(std::int32_t colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

std::int32_t from_qcolor(const QColor& colour) {
    return colour.red() + 256 * colour.green() + 65536 * colour.blue();
}

GlyphView::GlyphView(int glyph, QString text, QWidget* parent)
    : QWidget(parent), glyph_(glyph), text_(std::move(text)) {
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(20, 20);
}

void GlyphView::set_colour(std::int32_t colour) {
    if (colour_ == colour) return;
    colour_ = colour;
    update();
}

void GlyphView::set_background(std::optional<std::int32_t> colour) {
    background_ = colour;
    update();
}

void GlyphView::set_glyph(int glyph) {
    glyph_ = glyph;
    update();
}

void GlyphView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (background_) painter.fillRect(rect(), to_qcolor(*background_));
    const QColor colour = to_qcolor(colour_);
    painter.setPen(colour);
    painter.setBrush(colour);
    // Sized from the shorter side: a 28 by 28 widget gives an em of 22.4, and a text instead of a
    // glyph is 13 pixels high (22.4 * 0.6, cut to an integer).
    const double em = std::min(width(), height()) * 0.8;
    const QtFonts& fonts = QtFonts::instance();
    if (glyph_ > 0) {
        const std::string code(1, static_cast<char>(glyph_));
        const double w = fonts.width(FontKind::Symbol, code, em);
        const double h = fonts.height(FontKind::Symbol, em);
        fonts.draw(painter, FontKind::Symbol, code, (width() - w) / 2, (height() - h) / 2, em, false);
    } else if (!text_.isEmpty()) {
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(static_cast<int>(em * 0.6));
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }
}

void GlyphView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Q_EMIT clicked();
    QWidget::mousePressEvent(event);
}

ColourFill::ColourFill(QWidget* parent) : QWidget(parent) {}

void ColourFill::set_colour(std::int32_t colour) {
    if (colour_ == colour) return;
    colour_ = colour;
    update();
}

void ColourFill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), to_qcolor(colour_));
    painter.setPen(QColor(96, 96, 96));
    // A one-pixel outline falls one pixel beyond the rectangle's right and bottom edges, hence the
    // -1s.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

QToolButton* information_button(QWidget* parent, const char* name, const QString& file,
                                const std::function<void(const QString&)>& ask) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(QStyle::SP_MessageBoxInformation));
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    QObject::connect(button, &QToolButton::clicked, parent, [ask, file] { ask(file); });
    return button;
}

void hand_focus(QWidget& window, std::string& focus) {
    if (focus.empty()) return;
    QWidget* target = window.findChild<QWidget*>(QString::fromStdString(focus));
    // Emptied before the result is tested, so a name that no child bears is dropped as well.
    focus.clear();
    if (target == nullptr) return;
    // Visibility is tested when the timer fires, not now. With the target as context, the call
    // lapses if the widget is deleted first.
    QTimer::singleShot(0, target, [target] {
        if (target->isVisible() && target->isEnabled()) target->setFocus(Qt::OtherFocusReason);
    });
}

void run_command(Messages& messages, const std::function<void()>& command) {
    try {
        command();
    } catch (const FatalError&) {
        // Passed on to the caller, so the message below covers only failures that leave the
        // program running.
        throw;
    } catch (const std::exception& e) {
        messages.show("VELMORAK", e.what(), MessageIcon::None, MessageButtons::Ok);
    }
}

}  // namespace velmorak
