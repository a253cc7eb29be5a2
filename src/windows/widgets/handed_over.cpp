#include "windows/widgets/handed_over.h"

#include <QApplication>
#include <QWidget>

namespace velmorak {

HandedOver::HandedOver(QWidget& window) : window_(window) { window_.hide(); }

HandedOver::~HandedOver() {
    if (program_window_shown()) return;
    window_.show();
    window_.raise();
    window_.activateWindow();
}

bool program_window_shown() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget->isVisible() && (type == Qt::Window || type == Qt::Dialog)) return true;
    }
    return false;
}

}  // namespace velmorak
