#include "windows/widgets/list_choice.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>

namespace velmorak {

ListChoice::ListChoice(QListWidget& list, Choose choose, bool enter_chooses, Moves moves)
    : QObject(&list), list_(list), choose_(std::move(choose)), enter_chooses_(enter_chooses), moves_(moves) {
    list_.setSelectionMode(QAbstractItemView::SingleSelection);
    list_.installEventFilter(this);
    list_.viewport()->installEventFilter(this);
    // The mark moved by a click or a key: a mouse press marks the line before its click
    // comes, a key marks it with no click at all.
    connect(&list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (showing_ || moves_ == Moves::highlight_only) return;
        const QList<QListWidgetItem*> marked = list_.selectedItems();
        if (marked.isEmpty()) {
            show_chosen(chosen_);
            return;
        }
        const int row = list_.row(marked.front());
        if (row == chosen_) return;
        // A key marks its line a second time once it is current: a line chosen already by this
        // key or click is not chosen again, and where the window refused it, its own choice
        // is marked again.
        if (chose_in_event_) {
            show_chosen(chosen_);
            return;
        }
        chosen_by_user(row);
    });
    // A click on the line already chosen marks nothing new, and chooses it again.
    connect(&list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!chose_in_event_) chosen_by_user(list_.row(item));
    });
}

void ListChoice::chosen_by_user(int row) {
    chosen_ = row;
    chose_in_event_ = true;
    choose_(row);
}

void show_lines(QListWidget& list, const QStringList& lines) {
    QStringList listed;
    listed.reserve(list.count());
    for (int i = 0; i < list.count(); ++i) listed << list.item(i)->text();
    if (listed == lines) return;
    list.clear();
    list.addItems(lines);
}

void ListChoice::show(const QStringList& lines, int row) {
    refill([&] { show_lines(list_, lines); }, row);
}

void ListChoice::refill(const std::function<void()>& fill, int row) {
    showing_ = true;
    fill();
    showing_ = false;
    show_chosen(row);
}

void ListChoice::show_chosen(int row) {
    showing_ = true;
    chosen_ = row >= 0 && row < list_.count() ? row : -1;
    if (chosen_ >= 0)
        list_.setCurrentRow(chosen_);
    else
        list_.clearSelection();
    showing_ = false;
}

bool ListChoice::eventFilter(QObject* watched, QEvent* event) {
    // Each press of a key or of the mouse on the list may choose once.
    if ((watched == list_.viewport() && event->type() == QEvent::MouseButtonPress) ||
        (watched == &list_ && event->type() == QEvent::KeyPress))
        chose_in_event_ = false;
    if (watched == &list_ && event->type() == QEvent::KeyPress && enter_chooses_) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list_.currentRow() >= 0) {
            chosen_by_user(list_.currentRow());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velmorak
