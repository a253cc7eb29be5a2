/*
 * Puts each caption in its box's grid column and gives it an event filter, owned by the label,
 * that repeats the box's later shows and hides on it.
 */
#include "windows/widgets/unit_captions.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>

namespace velmorak {

namespace {

// Shows or hides a caption with the box it names.
class FollowBox : public QObject {
public:
    FollowBox(QLabel* caption, QWidget* box) : QObject(caption), caption_(caption) { box->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // These events follow an explicit show or hide of the box even while its window is off
        // screen. isHidden reads that same state, whereas isVisible would be false for every box
        // in an unshown window.
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            caption_->setVisible(!static_cast<QWidget*>(watched)->isHidden());
        // False lets the box still receive the event.
        return false;
    }

private:
    QLabel* caption_;
};

// The grid column of a widget, -1 when it is not in the grid.
int column_of(QGridLayout& grid, QWidget* widget) {
    const int index = grid.indexOf(widget);
    if (index < 0) return -1;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid.getItemPosition(index, &row, &column, &rows, &columns);
    return column;
}

}  // namespace

std::vector<QLabel*> add_unit_captions(QGridLayout& grid, int row, const std::vector<UnitCaption>& captions) {
    std::vector<QLabel*> labels;
    for (const UnitCaption& caption : captions) {
        auto* label = new QLabel(caption.text, caption.box->parentWidget());
        label->setBuddy(caption.box);
        label->setProperty(kUnitCaptionProperty, true);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        // The filter hears only later changes, so a box hidden beforehand is matched here.
        if (caption.box->isHidden()) label->hide();
        new FollowBox(label, caption.box);
        grid.addWidget(label, row, column_of(grid, caption.box), Qt::AlignHCenter | Qt::AlignBottom);
        labels.push_back(label);
    }
    return labels;
}

}  // namespace velmorak
