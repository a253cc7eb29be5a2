#include "windows/widgets/list_choice.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

namespace velmorak {

namespace {

bool is_press(const QEvent& event) {
    return event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick;
}

bool is_enter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// A key that does nothing by itself (held for the key that comes with it).
bool is_modifier(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// Whether `key` moves a list's highlight: a key that steps through the lines, or a typed
// letter.
bool moves_highlight(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        break;
    }
    // A typed letter moves the highlight to the next line it begins (the list's search).
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint() && text != " " &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The property that marks a control acting on no list's choice (acts_on_no_choice).
constexpr const char* kActsOnNoChoice = "velmorak_acts_on_no_choice";

bool acts_on_none(const QObject& control) { return control.property(kActsOnNoChoice).toBool(); }

// The line under a press at `at` of `widget` where it is the lines' area of a list (its text
// and row), else "".
QString line_under(QObject* widget, const QPoint& at) {
    auto* view = qobject_cast<QAbstractItemView*>(widget->parent());
    if (view == nullptr || view->viewport() != widget) return {};
    const QModelIndex index = view->indexAt(at);
    return index.isValid() ? QString::number(index.row()) + ':' + index.data().toString() : QString();
}

}  // namespace

// Shows the list's choice every input the application gets while a choice waits for the keys
// to rest, and a modal window blocking the list's while the choice is made.
class ListChoice::Settler : public QObject {
public:
    explicit Settler(ListChoice& owner) : QObject(&owner), owner_(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return owner_.settle_before(watched, event); }

private:
    ListChoice& owner_;
};

ListChoice::ListChoice(QListWidget& list, Choose choose, bool enter_chooses, Moves moves)
    : QObject(&list), list_(list), choose_(std::move(choose)), enter_chooses_(enter_chooses), moves_(moves) {
    list_.setSelectionMode(QAbstractItemView::SingleSelection);
    list_.installEventFilter(this);
    list_.viewport()->installEventFilter(this);
    settler_ = new Settler(*this);
    rest_.setSingleShot(true);
    connect(&rest_, &QTimer::timeout, this, [this] { settle(); });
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
        // The keys' line waits for them to rest; back on the chosen line, nothing waits.
        if (key_moves_) {
            if (row == chosen_)
                let_go();
            else
                wait_for_keys(row);
            return;
        }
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

ListChoice::~ListChoice() {
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(settler_);
}

void ListChoice::set_moves(Moves moves) {
    let_go();
    moves_ = moves;
}

void ListChoice::chosen_by_user(int row) {
    chosen_ = row;
    chose_in_event_ = true;
    choose_(row);
}

void ListChoice::wait_for_keys(int row) {
    if (pending_ < 0 && !settling_) QCoreApplication::instance()->installEventFilter(settler_);
    pending_ = row;
    rest_.start(std::max(0, QApplication::keyboardInputInterval()));
}

void acts_on_no_choice(QWidget& control) { control.setProperty(kActsOnNoChoice, true); }

void ListChoice::let_go() {
    if (pending_ < 0) return;
    pending_ = -1;
    rest_.stop();
    if (!settling_) QCoreApplication::instance()->removeEventFilter(settler_);
}

bool ListChoice::settle() {
    if (pending_ < 0) return true;
    const int row = pending_;
    pending_ = -1;
    rest_.stop();
    refused_ = false;
    blocked_ = false;
    settling_ = true;
    // The watch on the application's input ends with the choice, however it ends.
    struct Settled {
        ListChoice& choice;
        ~Settled() {
            choice.settling_ = false;
            QCoreApplication::instance()->removeEventFilter(choice.settler_);
        }
    } settled{*this};
    chosen_by_user(row);
    // The window marked its own choice again: the keys stay on the line it refused, so the
    // next key moves on from there rather than back onto it.
    if (chosen_ != row) keep_keys_at(row);
    return chosen_ == row && !refused_ && !blocked_;
}

void ListChoice::keep_keys_at(int row) {
    if (row < 0 || row >= list_.count()) return;
    showing_ = true;
    list_.selectionModel()->setCurrentIndex(list_.model()->index(row, 0), QItemSelectionModel::NoUpdate);
    showing_ = false;
    keys_at_ = row;
}

bool ListChoice::settle_before(QObject* receiver, QEvent* event) {
    QWidget* window = list_.window();
    if (settling_) {
        // A message the choice shows (a modal window): the input that made it goes no further.
        if (event->type() == QEvent::WindowBlocked && (receiver == window || receiver == window->windowHandle()))
            blocked_ = true;
        return false;
    }
    // Window-system events reach their widgets next, where they are seen.
    if (pending_ < 0 || !receiver->isWidgetType()) return false;
    // Input that leaves the list's window acts on no choice: the keys' line goes unchosen.
    const bool in_window = static_cast<QWidget*>(receiver)->window() == window;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (receiver == list_.viewport()) return false;  // the list's own press: eventFilter
        if (in_window && acts_on_none(*receiver)) {
            let_go();
            return false;
        }
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QString before = line_under(receiver, at);
        if (!settle()) return true;
        // A list the choice filled afresh: the press was meant for the line the user saw.
        return line_under(receiver, at) != before;
    }
    case QEvent::KeyPress: {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (is_modifier(key.key())) return false;
        if (receiver == &list_ && (moves_highlight(key) || (enter_chooses_ && is_enter(key.key())))) return false;
        // Escape leaves the window by its EXIT; Space or Enter presses a control that leaves.
        const bool presses = key.key() == Qt::Key_Space || is_enter(key.key());
        if (in_window && (key.key() == Qt::Key_Escape || (presses && acts_on_none(*receiver)))) {
            let_go();
            return false;
        }
        return !settle();
    }
    case QEvent::Shortcut:
        return !settle();
    case QEvent::Hide:
        // The window closed or hidden. A close the window refuses leaves it shown and the
        // choice waiting: the window makes it then (it stays as it was, the keys' line shown
        // chosen).
        if (receiver == window) let_go();
        return false;
    case QEvent::FocusOut: {
        // A press of the mouse gives its widget the focus before the press arrives, which
        // then makes the choice (and goes no further where it was refused). The window made
        // inactive (hidden, closed, another program's window in front) chooses nothing: the
        // keys' line waits for them to rest, or goes as the window is left.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (receiver == &list_ && reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason) settle();
        return false;
    }
    default:
        return false;
    }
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
    let_go();
    showing_ = true;
    const int before = chosen_;
    chosen_ = row >= 0 && row < list_.count() ? row : -1;
    // A refused keys' line keeps the keys while the window shows the same choice again.
    const bool keys_kept =
        keys_at_ >= 0 && chosen_ == before && keys_at_ != chosen_ && list_.currentRow() == keys_at_;
    if (!keys_kept) keys_at_ = -1;
    if (chosen_ >= 0 && keys_kept)
        list_.selectionModel()->select(list_.model()->index(chosen_, 0), QItemSelectionModel::ClearAndSelect);
    else if (chosen_ >= 0)
        list_.setCurrentRow(chosen_);
    else
        list_.clearSelection();
    showing_ = false;
}

bool ListChoice::eventFilter(QObject* watched, QEvent* event) {
    // Each press of a key or of the mouse on the list may choose once. The event's kind is
    // asked first: the list's viewport gets events (a hide, a child removed) while the list
    // is being destroyed, when the list may no longer be asked for anything.
    if (is_press(*event) && watched == list_.viewport()) {
        chose_in_event_ = false;
        key_moves_ = false;
        if (pending_ >= 0) {
            const auto& mouse = *static_cast<QMouseEvent*>(event);
            const int row = list_.indexAt(mouse.position().toPoint()).row();
            if (event->type() == QEvent::MouseButtonPress && mouse.button() == Qt::LeftButton &&
                mouse.modifiers() == Qt::NoModifier && row >= 0 && row != pending_) {
                // A click on another line chooses that line: the keys' line costs nothing.
                let_go();
            } else {
                const int settled = pending_;
                if (!settle()) return true;
                chose_in_event_ = row == settled;
            }
        }
    }
    if (watched == &list_ && event->type() == QEvent::KeyPress) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        chose_in_event_ = false;
        key_moves_ = moves_ == Moves::when_keys_rest && moves_highlight(key);
        if (enter_chooses_ && is_enter(key.key())) {
            // Enter on the keys' line chooses it now; on the chosen line, chooses it again.
            if (pending_ >= 0) {
                settle();
                return true;
            }
            if (list_.currentRow() >= 0) {
                chosen_by_user(list_.currentRow());
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velmorak
