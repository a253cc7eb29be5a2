/*
 * Holds the modal error list and the small helpers the event windows share: the background
 * picture, the named button and two answers to a close box. Both close helpers go by whether the
 * close event is spontaneous, that is, sent by the window system, so a close the program asks for
 * passes through them. show_errors() blocks in exec(), so a check that calls it goes on after the
 * dialog has ended.
 */
#include "windows/events/error_list_window.h"

#include "common/entry_validation.h"
#include "data/data_backup.h"

#include <QCloseEvent>
#include "windows/widgets/marked_rows.h"

#include <QListWidget>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmorak {

// Reads the file at each call and paints it through the palette; a picture smaller than the window
// is tiled.
void set_window_background(QWidget& window, const std::string& file) {
    QPixmap picture;
    // Read only from a file: a named pipe of the picture's name would hold the window for ever.
    const std::optional<std::string> bytes = read_whole_file(file);
    if (!bytes || !picture.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<uint>(bytes->size())))
        return;
    QPalette palette = window.palette();
    palette.setBrush(QPalette::Window, QBrush(picture));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

bool refuse_user_close(Messages& messages, const QWidget& window, QCloseEvent& event) {
    if (!event.spontaneous()) return false;
    messages.show(window.windowTitle().toStdString(), "You can't close windows in VELMORAK",
                  MessageIcon::Exclamation, MessageButtons::Ok);
    event.ignore();
    return true;
}

// The event is ignored first, so Qt does not close the window itself and `leave` alone decides
// what happens to it.
bool leave_on_user_close(QCloseEvent& event, const std::function<void()>& leave) {
    if (!event.spontaneous()) return false;
    event.ignore();
    leave();
    return true;
}

QPushButton* named_button(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    return button;
}

ErrorListWindow::ErrorListWindow(Messages& messages, std::string data_folder, QWidget* parent)
    : QDialog(parent), messages_(messages), data_folder_(std::move(data_folder)) {
    setObjectName("input_errors");
    setWindowTitle(kErrorWindowCaption);
    setModal(true);
    list_of_errors_ = new QListWidget(this);
    list_of_errors_->setObjectName("list_of_errors");
    fit_rows_to_marks(*list_of_errors_);  // "ÖREBRO - ..." whole at any font
    event_errors_ok_ = new QPushButton("OK", this);
    event_errors_ok_->setObjectName("event_errors_ok");
    // As the default button, OK answers to Enter.
    event_errors_ok_->setDefault(true);
    connect(event_errors_ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_of_errors_);
    layout->addWidget(event_errors_ok_, 0, Qt::AlignHCenter);
    // Its design size; on a smaller screen (a large desktop font) the list scrolls.
    resize(584, 280);
}

// The list is emptied even when there are no lines, so that faults of an earlier check do not stay
// in it.
void ErrorListWindow::show_errors(const std::vector<std::string>& lines) {
    list_of_errors_->clear();
    for (const std::string& line : lines) list_of_errors_->addItem(QString::fromStdString(line));
    if (lines.empty()) return;
    // The dialog is used again and again, and the focus may have been left in the list.
    event_errors_ok_->setFocus();
    exec();
}

void ErrorListWindow::closeEvent(QCloseEvent* event) {
    if (refuse_user_close(messages_, *this, *event)) return;
    QDialog::closeEvent(event);
}

void ErrorListWindow::showEvent(QShowEvent* event) {
    set_window_background(*this, data_folder_ + "/sun_moon.jpg");
    QDialog::showEvent(event);
}

}  // namespace velmorak
