/*
 * Ties a widget to its drawing surface: a change on the surface schedules a repaint, which copies
 * the backing pixmap, and a resize passes the new size on before the owner redraws.
 */
#include "display/surface_view.h"

#include <QPainter>
#include <QResizeEvent>

namespace velmorak {

SurfaceView::SurfaceView(QWidget* parent)
    : QWidget(parent), surface_(QSize(1, 1), 96.0) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Held at 1 by 1 or more, because a pixmap without area cannot be painted on.
    surface_.resize(size().expandedTo(QSize(1, 1)));
    surface_.on_show = [this] { show(); };
    surface_.on_change = [this] { update(); };
}

void SurfaceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, surface_.pixmap());
}

void SurfaceView::resizeEvent(QResizeEvent* event) {
    surface_.resize(event->size().expandedTo(QSize(1, 1)));
    if (on_resize) on_resize();
}

}  // namespace velmorak
