#include "windows/shell/qt_messages.h"

#include <QApplication>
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
    QMessageBox box(qt_icon(message.icon), QString::fromStdString(message.title),
                    QString::fromStdString(message.text), qt_buttons(message.buttons), parent_);
    return answer_of(box.exec());
}

void QtMessages::end_program(const Message&) {
    if (QApplication::instance()) QApplication::instance()->quit();
    std::exit(EXIT_FAILURE);
}

}  // namespace velmorak
