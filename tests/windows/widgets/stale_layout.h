#pragma once
// Whether a window shows anything left from a font it had before: a control still standing
// where a layout of the old font put it (a layout keeps a control's last size hints until it
// is told they changed, so a control whose hints changed untold keeps its old place and size,
// drawn over its neighbours), or pixels on the screen that the window no longer draws (a part
// left unpainted when its controls moved).

#include "windows/widgets/overlapping_controls.h"

#include <QApplication>
#include <QBackingStore>
#include <QDeadlineTimer>
#include <QImage>
#include <QLayout>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmorak::test {

// "CONTROL stands at ... where a fresh layout puts it at ..." for each shown control of `window`
// that a layout done afresh moves or sizes anew: every widget's size hints asked again and the
// window laid out again (`settle` runs the layouts). Empty when nothing moves.
inline std::vector<std::string> placed_from_old_hints(QWidget* window, const std::function<void()>& settle) {
    std::map<QPointer<QWidget>, QRect> before;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->isVisible() && is_drawn_control(w))
            before[w] = QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window) continue;
        w->updateGeometry();
        if (w->layout() != nullptr) w->layout()->invalidate();
    }
    if (window->layout() != nullptr) window->layout()->invalidate();
    settle();
    std::vector<std::string> moved;
    for (const auto& [w, was] : before) {
        if (!w || !w->isVisible()) continue;
        const QRect now(w->mapTo(window, QPoint(0, 0)), w->size());
        if (now == was) continue;
        moved.push_back(control_name(w).toStdString() + QString(" stands at %1, %2 (%3 x %4) where a fresh layout puts it at "
                                                                 "%5, %6 (%7 x %8)")
                                                             .arg(was.x())
                                                             .arg(was.y())
                                                             .arg(was.width())
                                                             .arg(was.height())
                                                             .arg(now.x())
                                                             .arg(now.y())
                                                             .arg(now.width())
                                                             .arg(now.height())
                                                             .toStdString());
    }
    return moved;
}

// Whether the window system shows `window`, waited for while events are processed (at most
// ten seconds): until it does, a window on X11 has no backing store to paint in, and what the
// screen shows of it cannot be read. A loaded machine shows a new window late.
inline bool shown_by_the_window_system(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (handle == nullptr) return false;
    QTimer wake;  // so that the wait for events never outlasts the deadline
    wake.start(20);
    const QDeadlineTimer deadline(10000);
    while (!handle->isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return handle->isExposed();
}

// The part of the screen where `window` shows that differs from the window drawn afresh, as
// pixels of the window; empty when the screen shows the window as it draws itself now (once
// the parts it marked for painting are painted). No value where the window system has not
// shown the window: no verdict can be drawn then.
inline std::optional<QRect> stale_pixels(QWidget* window) {
    if (!shown_by_the_window_system(window)) return std::nullopt;
    // The parts the window has marked for painting are painted first (the window system asks
    // for them a moment later, on a timer of its own), and again after the window is drawn
    // afresh: drawing sends a widget hidden since it was resized its new size (the content
    // of a scrolling area), which the area's scroll bars follow.
    const auto paint_marked = [window] {
        QEvent marked(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(window, &marked);
    };
    paint_marked();
    const QImage fresh = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    paint_marked();
    // What the window system shows: the window's backing store, which the window paints into
    // and the window system puts on the screen.
    QBackingStore* store = window->backingStore();
    // A store the window has not yet painted into has no size, nor anything to paint on.
    if (store == nullptr || store->size().isEmpty()) return std::nullopt;
    const auto* held = dynamic_cast<const QImage*>(store->paintDevice());
    if (held == nullptr) return QRect();
    const QImage shown = held->convertToFormat(QImage::Format_RGB32);
    const QSize both = shown.size().boundedTo(fresh.size());
    const qreal ratio = fresh.devicePixelRatio() > 0 ? fresh.devicePixelRatio() : 1.0;
    // A text browser lays a long text out bit by bit on a timer of its own as it is shown: its
    // pages are left out.
    QRegion laid_out_later;
    for (QTextEdit* text : window->findChildren<QTextEdit*>()) {
        if (!text->isVisible()) continue;
        const QRect page(text->viewport()->mapTo(window, QPoint(0, 0)), text->viewport()->size());
        laid_out_later += QRectF(page.x() * ratio, page.y() * ratio, page.width() * ratio, page.height() * ratio)
                              .toAlignedRect();
    }
    QRect differs;
    for (int y = 0; y < both.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
        for (int x = 0; x < both.width(); ++x)
            if (a[x] != b[x] && !laid_out_later.contains(QPoint(x, y))) differs |= QRect(x, y, 1, 1);
    }
    if (differs.isNull()) return QRect();
    return QRectF(differs.x() / ratio, differs.y() / ratio, differs.width() / ratio, differs.height() / ratio)
        .toAlignedRect();
}

}  // namespace velmorak::test
