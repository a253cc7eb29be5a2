#include "windows/shell/window_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace velmorak {

namespace {

constexpr const char* kShownProperty = "velmorak_window_shown";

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
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(content);
    content->setAutoFillBackground(false);  // setWidget turns it on
    return area;
}

}  // namespace velmorak
