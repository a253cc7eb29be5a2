// The program's headers come before Qt's: their members named "slots" must not meet
// Qt's keyword macro.
#include "windows/shell/program.h"
#include "windows/settings/settings_window.h"
#include "windows/events/error_list_window.h"
#include "windows/widgets/focus_handlers.h"
#include "windows/settings/settings_widgets.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace velmorak {

SettingsWindow::SettingsWindow(Program& program, const char* object_name, QWidget* parent)
    : QWidget(parent, Qt::Window), program_(program) {
    setObjectName(object_name);
}

// Null when no push button of that name is among the window's descendants.
QPushButton* SettingsWindow::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromUtf8(name));
}

void SettingsWindow::run(const std::function<void()>& action) { run_command(program_.messages, action); }

// run() absorbs an ordinary failure, so the widgets are refreshed even then and show whatever the
// model holds after a half-finished action. A FatalError leaves before the refresh.
void SettingsWindow::command(const std::function<void()>& action) {
    run(action);
    refresh();
}

QComboBox* SettingsWindow::choice_list(const char* name, const char* tooltip, std::function<void()> fill,
                                       std::function<void(const std::string&)> choose) {
    auto* list = new QComboBox(this);
    list->setObjectName(name);
    list->setToolTip(tooltip);
    list->setMinimumWidth(240);
    list->installEventFilter(this);
    // eventFilter and the Show branch of event() find the list's fill here; the filter installed
    // above brings the list's focus events to this window.
    list_fills_[list] = std::move(fill);
    connect(list, qOverload<int>(&QComboBox::activated), this, [this, list, choose](int index) {
        if (syncing_) return;
        // Copied out before the command runs, because the refresh after it may clear and refill
        // the list.
        const std::string entry = list->itemText(index).toStdString();
        command([&] { choose(entry); });
    });
    return list;
}

void SettingsWindow::show_choices(QComboBox* list, const std::vector<std::string>& entries, const std::string& text) {
    // The old value is put back at the end instead of false, so a caller that is already setting
    // widgets keeps its guard.
    const bool was_syncing = syncing_;
    syncing_ = true;
    // When the counts differ the loop does not start, which keeps entries[i] in range. Equal lists
    // are left as they are and only the selection is set.
    bool same = list->count() == static_cast<int>(entries.size());
    for (int i = 0; same && i < list->count(); ++i) same = list->itemText(i).toStdString() == entries[i];
    if (!same) {
        list->clear();
        for (const std::string& entry : entries) list->addItem(QString::fromStdString(entry));
    }
    list->setCurrentIndex(list->findText(QString::fromStdString(text)));
    syncing_ = was_syncing;
}

QPushButton* SettingsWindow::command_button(QWidget* parent, const char* name, const QString& caption,
                                            const char* tooltip, std::function<void()> action) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (tooltip) b->setToolTip(tooltip);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, action] { command(action); });
    return b;
}

void SettingsWindow::watch_box(QWidget* box, std::function<void()> got, std::function<void()> left) {
    FocusHandlers::attach(
        box,
        [this, box, got] {
            // Selected on the next turn of the event loop: a mouse press that brought the focus is
            // handled after the focus-in, and its cursor placing would undo the selection.
            if (auto* line = qobject_cast<QLineEdit*>(box)) QTimer::singleShot(0, line, [line] { line->selectAll(); });
            if (got && !syncing_) command(got);
        },
        [this, left] {
            // A rule may open a message box or move the focus, which makes another box lose it;
            // in_rule_ keeps that second leave from starting a rule inside the first. A hidden
            // window runs no leave rule.
            if (!left || in_rule_ || syncing_ || !isVisible()) return;
            in_rule_ = true;
            command(left);
            in_rule_ = false;
        });
}

QToolButton* SettingsWindow::info_button(QWidget* parent, const char* name, const char* file) {
    return information_button(parent, name, file, [this](const QString& f) { Q_EMIT information_requested(f); });
}

bool SettingsWindow::event(QEvent* e) {
    // The lists of stored sets hold their entries from the moment the window opens: the
    // first list may have the focus already, and a click on it then brings no focus-in.
    if (e->type() == QEvent::Show && !e->spontaneous() && !list_fills_.empty()) {
        // The fills go through run(), not command(), so several lists cost one refresh after the
        // last of them.
        for (const auto& [list, fill] : list_fills_) run(fill);
        refresh();
    }
    if (activations_.is_new_activation(*e)) {
        set_window_background(*this, program_.data_folder + "/back_colour.jpg");
        run([this] { activated(); });
        refresh();
    }
    return QWidget::event(e);
}

void SettingsWindow::closeEvent(QCloseEvent* e) {
    // A spontaneous close comes from the window system. When leave_on_close() has done the
    // leaving, the event is ignored so that Qt does not close the window a second time; a close()
    // called by the program does not enter this branch.
    if (e->spontaneous() && leave_on_close()) {
        e->ignore();
        return;
    }
    if (refuse_user_close(program_.messages, *this, *e)) return;
    QWidget::closeEvent(e);
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* e) {
    const auto fill = list_fills_.find(watched);
    if (fill != list_fills_.end() && e->type() == QEvent::FocusIn && !syncing_) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Closing the list's own drop-down and returning to the window also give focus-ins, and
        // these do not refill the list. The event itself is passed on, so the list still takes the
        // focus.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) command(fill->second);
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace velmorak
