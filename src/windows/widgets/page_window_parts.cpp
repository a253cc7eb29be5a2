/*
 * Builds the bar and Cancel as children of one strip widget, so deleting the strip deletes both,
 * and hands back plain pointers for the caller to connect.
 */
#include "windows/widgets/page_window_parts.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

namespace velmorak {

ProgressStrip make_progress_strip(QWidget* parent, const char* bar_name) {
    ProgressStrip s;
    s.strip = new QWidget(parent);
    s.bar = new QProgressBar(s.strip);
    s.bar->setObjectName(bar_name);
    s.bar->setMaximumHeight(14);
    s.bar->setTextVisible(false);
    s.cancel = new QPushButton("Cancel", s.strip);
    s.cancel->setObjectName("cancel");
    auto* layout = new QHBoxLayout(s.strip);
    layout->setContentsMargins(4, 2, 4, 2);
    // Stretch 1 gives the bar the spare width.
    layout->addWidget(s.bar, 1);
    layout->addWidget(s.cancel);
    return s;
}

}  // namespace velmorak
