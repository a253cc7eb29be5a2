#include "windows/shell/window_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace velmorak {

namespace {

constexpr const char* kShownProperty = "velmorak_window_shown";

// The scrolling area of scrolling_content. It takes the focus as any scroll area does (a
// click on a button that takes none leaves the box the user was in, so the box's rule runs),
// but, drawing no frame, it shows no focus: a widget's own handling of the focus coming and
// going repaints all of it, here the whole window's content, box by box (20 M instructions
// as the event window's place button opens the atlas), for the same pixels.
class ContentScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
};

// The scrolling area of scrolling_window_body: it asks for its content's whole size, and
// for its content's smallest size as far as the screen has room, so the window opens as
// large as its content wants and only scrolls what the screen cannot hold.
class WholeContentScrollArea : public ContentScrollArea {
public:
    using ContentScrollArea::ContentScrollArea;

    QSize sizeHint() const override { return content_size(widget() ? widget()->sizeHint() : QSize()); }
    QSize minimumSizeHint() const override {
        QScreen* shown_on = screen() ? screen() : QGuiApplication::primaryScreen();
        const QSize content = content_size(widget() ? widget()->minimumSizeHint() : QSize());
        if (shown_on == nullptr) return content;
        return content.boundedTo(shown_on->availableGeometry().marginsRemoved(kWindowFrameAllowance).size());
    }

private:
    QSize content_size(QSize content) const {
        if (!content.isValid()) return ContentScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return content + QSize(frame, frame);
    }
};

// A scrolling area with no frame over `content`, the window's background showing through.
QScrollArea* frameless_around(QScrollArea* area, QWidget* content) {
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(content);
    content->setAutoFillBackground(false);  // setWidget turns it on
    return area;
}

}  // namespace

QRect fitted_window_geometry(QRect wanted, QSize minimum, QRect available, QMargins frame) {
    const QRect room = available.marginsRemoved(frame);
    QSize size = wanted.size().boundedTo(room.size()).expandedTo(minimum.expandedTo(QSize(1, 1)));
    int x = std::min(wanted.x(), room.right() + 1 - size.width());
    int y = std::min(wanted.y(), room.bottom() + 1 - size.height());
    x = std::max(x, room.left());
    y = std::max(y, room.top());
    return QRect(QPoint(x, y), size);
}

void WindowSizes::showing(QWidget& window) {
    if (window.property(kShownProperty).toBool()) return;
    window.setProperty(kShownProperty, true);
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    QRect wanted = window.geometry();
    if (const auto remembered = sizes_.find(window.objectName()); remembered != sizes_.end())
        wanted.setSize(remembered->second);
    const QRect fitted =
        fitted_window_geometry(wanted, window.minimumSizeHint(), screen->availableGeometry(), kWindowFrameAllowance);
    if (fitted.size() != window.size()) window.resize(fitted.size());
    if (fitted.topLeft() != window.pos()) window.move(fitted.topLeft());
}

void WindowSizes::resized(QWidget& window) {
    if (!window.property(kShownProperty).toBool() || window.objectName().isEmpty()) return;
    sizes_[window.objectName()] = window.size();
}

QScrollArea* scrolling_content(QWidget* content, QWidget* parent) {
    return frameless_around(new ContentScrollArea(parent), content);
}

QWidget* scrolling_window_body(QWidget* window) {
    auto* content = new QWidget(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frameless_around(new WholeContentScrollArea(window), content));
    return content;
}

}  // namespace velmorak
