/*
 * Hides a window while a handover lasts and, in the destructor, decides from the surface's show
 * callback or the other window's visibility whether to bring it back.
 */
#include "windows/widgets/handed_over.h"

#include "display/qt_surface.h"

#include <QWidget>

namespace velmorak {

HandedOver::HandedOver(QWidget& window, WindowSurface& drawn_on)
    : window_(window), drawn_on_(&drawn_on), surface_shown_(drawn_on.on_show) {
    // The lambda captures this, so the destructor must restore the saved callback before the
    // object is gone.
    drawn_on.on_show = [this] {
        drawn_ = true;
        if (surface_shown_) surface_shown_();
    };
    window_.hide();
}

HandedOver::HandedOver(QWidget& window, const QWidget& shown_after) : window_(window), shown_after_(&shown_after) {
    window_.hide();
}

HandedOver::~HandedOver() {
    if (drawn_on_ != nullptr) drawn_on_->on_show = surface_shown_;
    // Each constructor sets one pointer, so shown_after_ is non-null when drawn_on_ is null.
    const bool taken = drawn_on_ != nullptr ? drawn_ : shown_after_->isVisible();
    if (taken && !refused_) return;
    window_.show();
    window_.raise();
    window_.activateWindow();
}

}  // namespace velmorak
