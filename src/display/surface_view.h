#pragma once
// A widget that shows a window surface: it repaints from the surface's backing
// pixmap, so a drawing stays on show until the surface is cleared. A resize gives
// the surface the new size and asks the owner to redraw.

#include "display/qt_surface.h"

#include <QWidget>

#include <functional>

namespace velmorak {

class SurfaceView : public QWidget {
public:
    explicit SurfaceView(QWidget* parent = nullptr);

    WindowSurface& surface() { return surface_; }

    // Called after the surface took a new size (the drawing on it is lost).
    std::function<void()> on_resize;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    WindowSurface surface_;
};

}  // namespace velmorak
