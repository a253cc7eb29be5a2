#pragma once
// Pieces the settings windows share: colours between the program's form (red in the
// low byte) and Qt's, a glyph of the chart font drawn in a colour, a rectangle filled
// with a colour, the information buttons, the hand-over of the focus a model asks
// for, and the guard that turns a failure of a command into a message.

#include "core/messages.h"

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QToolButton;

namespace velmorak {

QColor to_qcolor(std::int32_t colour);
std::int32_t from_qcolor(const QColor& colour);

// A glyph of the chart font (or a short text such as "MC") in a colour, on a
// background of its own or on its parent's. Emits clicked() on a mouse press.
class GlyphView : public QWidget {
    Q_OBJECT
public:
    GlyphView(int glyph, QString text, QWidget* parent = nullptr);
    void set_colour(std::int32_t colour);
    void set_background(std::optional<std::int32_t> colour);
    void set_glyph(int glyph);
    std::int32_t colour() const { return colour_; }
    QSize sizeHint() const override { return {28, 28}; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int glyph_;
    QString text_;
    std::int32_t colour_ = 0;
    std::optional<std::int32_t> background_;
};

// A rectangle filled with a colour; its children lie on it.
class ColourFill : public QWidget {
    Q_OBJECT
public:
    explicit ColourFill(QWidget* parent = nullptr);
    void set_colour(std::int32_t colour);
    std::int32_t colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int32_t colour_ = 0xFFFFFF;
};

// A small picture button that asks for an information text file.
QToolButton* information_button(QWidget* parent, const char* name, const QString& file,
                                const std::function<void(const QString&)>& ask);

// Gives the focus to the child control named `focus` once the events queued now have
// run, and empties `focus`.
void hand_focus(QWidget& window, std::string& focus);

// Runs a command of a window; a failure nobody handled (a database that cannot be
// read) is told in a box titled "VELMORAK" and the window goes on. A fatal error ends
// the program as always.
void run_command(Messages& messages, const std::function<void()>& command);

}  // namespace velmorak
