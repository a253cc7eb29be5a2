#include "windows/shell/qt_messages.h"

#include "windows/shell/message_rules.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>

#include <cstdlib>

namespace velmorak {

namespace {
QMessageBox::Icon qt_icon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::None: return QMessageBox::NoIcon;
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Question: return QMessageBox::Question;
        case MessageIcon::Exclamation: return QMessageBox::Warning;
        case MessageIcon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qt_buttons(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok: return QMessageBox::Ok;
        case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
        case MessageButtons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton qt_button(MessageAnswer answer) {
    switch (answer) {
        case MessageAnswer::Ok: return QMessageBox::Ok;
        case MessageAnswer::Cancel: return QMessageBox::Cancel;
        case MessageAnswer::Yes: return QMessageBox::Yes;
        case MessageAnswer::No: return QMessageBox::No;
        case MessageAnswer::Retry: return QMessageBox::Retry;
        case MessageAnswer::Abort: return QMessageBox::Abort;
        case MessageAnswer::Ignore: return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

MessageAnswer answer_of(int button) {
    switch (button) {
        case QMessageBox::Cancel: return MessageAnswer::Cancel;
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        case QMessageBox::Retry: return MessageAnswer::Retry;
        case QMessageBox::Abort: return MessageAnswer::Abort;
        case QMessageBox::Ignore: return MessageAnswer::Ignore;
        default: return MessageAnswer::Ok;
    }
}
}  // namespace

MessageAnswer QtMessages::show(const Message& message) {
    // The box stands over the window in use (the event window, the atlas), so the window
    // manager does not raise the main window over it and the keys typed after the answer
    // go on into it; with no window in use, over the main window.
    QWidget* owner = QApplication::activeWindow();
    QMessageBox box(qt_icon(message.icon), QString::fromStdString(message.title),
                    QString::fromStdString(message.text), qt_buttons(message.buttons), owner ? owner : parent_);
    // Enter presses No on a question that would delete or overwrite (message_rules.h).
    if (const std::optional<MessageAnswer> safe = safe_default(message)) box.setDefaultButton(qt_button(*safe));
    // Columns made with blanks line up only where every character is as wide as a blank.
    if (laid_out_with_blanks(message)) {
        if (auto* label = box.findChild<QLabel*>("qt_msgbox_label"))
            label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    }
    // Over a wait (the busy pointer) the box is answered with the ordinary pointer.
    const bool over_busy = QApplication::overrideCursor() != nullptr;
    if (over_busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = box.exec();
    if (over_busy) QApplication::restoreOverrideCursor();
    return answer_of(answer);
}

void QtMessages::end_program(const Message&) {
    if (QApplication::instance()) QApplication::instance()->quit();
    std::exit(EXIT_FAILURE);
}

}  // namespace velmorak
