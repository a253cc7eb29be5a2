#include "windows/events/zone_table_window.h"

#include "common/zone_table_text.h"
#include "windows/shell/window_fit.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmorak {

ZoneTableWindow::ZoneTableWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("time_zones");
    setWindowTitle(kZoneTableCaption);
    label1_ = new QLabel(this);
    label1_->setObjectName("Label1");
    label1_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    label1_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Closed by its button or by Escape (which presses it).
    auto* close_button = new QPushButton("&CLOSE", this);
    close_button->setObjectName("close");
    close_button->setAutoDefault(false);
    connect(close_button, &QPushButton::clicked, this, &QWidget::close);
    // The table is taller than a small screen at a large font: it scrolls.
    auto* layout = new QVBoxLayout(scrolling_window_body(this));
    layout->setContentsMargins(window_layout_margins(*this));
    layout->addWidget(label1_);
    layout->addWidget(close_button, 0, Qt::AlignRight);
}

void ZoneTableWindow::showEvent(QShowEvent* event) {
    // Built afresh at each showing; the label is replaced, never appended to.
    // A label breaks lines at the line feed; the carriage returns are left out.
    QString text = QString::fromStdString(world_time_zones_text());
    text.remove(QChar('\r'));
    label1_->setText(text);
    QWidget::showEvent(event);
}

}  // namespace velmorak
