/*
 * Shows the help in five windows: an information text, a list of help topics with its page, and a
 * list of training videos with its player. HelpWindows makes each window at its first use and
 * keeps it, so leaving a window hides it and a later opening uses it again. Each list line carries
 * its file name under Qt::UserRole; choosing the line sends that name to the topic page or, joined
 * to the data folder, to the player. Leaving the player opens the video list again, while leaving
 * either list calls back to the main window. Both lists are refilled at each opening.
 */
#include "windows/help/help_windows.h"

#include "display/qt_surface.h"
#include "windows/events/error_list_window.h"
#include "windows/help/help_texts.h"
#include "windows/help/training_video_player.h"
#include "windows/shell/window_fit.h"
#include "windows/widgets/list_choice.h"
#include "windows/widgets/marked_rows.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QVideoWidget>

#include <algorithm>
#include <filesystem>

namespace velmorak {

namespace {

QString q_help(const std::string& s) { return QString::fromStdString(s); }

std::string in_folder(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

QTextBrowser* text_browser(QWidget* parent, const char* name) {
    auto* browser = new QTextBrowser(parent);
    browser->setObjectName(name);
    // Links to the data sources open in the desktop's browser.
    browser->setOpenExternalLinks(true);
    return browser;
}

// A key that runs a window's command (EXIT on Escape ...).
void add_key(QWidget& window, const QKeySequence& key, const std::function<void()>& command) {
    auto* action = new QAction(&window);
    action->setShortcut(key);
    // The key works wherever the focus is inside this window, but not while another window is
    // active.
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, &window, command);
    // Being the action's parent only settles ownership. The shortcut reacts only once the action
    // is also added to a widget.
    window.addAction(action);
}

// A list line's file name (the line shows the topic's title).
std::string file_of(const QListWidget& list, int row) {
    const QListWidgetItem* item = list.item(row);
    // QListWidget::item gives null for a row that does not exist, such as -1. The empty name
    // returned then tells the callers that nothing was chosen.
    return item ? item->data(Qt::UserRole).toString().toStdString() : std::string();
}

}  // namespace

// ---- Information window ---------------------------------------------------------------

InformationWindow::InformationWindow(std::string data_folder) : data_folder_(std::move(data_folder)) {
    setObjectName("infosclose");
    setWindowTitle("VELMORAK - INFORMATION");
    rtffile_ = text_browser(this, "rtffile");
    auto* close = named_button(this, "close", "Close information window");
    // Enter presses the default button; Escape has its own key, added below.
    close->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rtffile_, 1);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    resize(572, 628);
    // Hidden rather than destroyed, so the window keeps its size and place for the next text.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    add_key(*this, QKeySequence(Qt::Key_Escape), [this] { hide(); });
}

void InformationWindow::show_text(const std::string& caller_name) {
    const HelpText text = read_help_text(data_folder_, caller_name);
    // Stays empty when the browser shows the "not available" message, so a missing text is not
    // reported as a file on show.
    shown_file_ = text.found ? text.file : std::string();
    rtffile_->setMarkdown(text.markdown);
    show();
    // show() does nothing for a window that is already visible, so raising and activating are
    // needed to bring one forward from behind others.
    raise();
    activateWindow();
}

// ---- Help topic -------------------------------------------------------------------------

HelpTopicWindow::HelpTopicWindow(std::string data_folder, PrinterSurface& printer)
    : data_folder_(std::move(data_folder)), printer_(printer) {
    setObjectName("help_topics");
    setWindowTitle(kHelpTopicCaption);
    topic_ = text_browser(this, "topic");
    auto* print = named_button(this, "print_topic", "PRINT HELP TOPIC");
    print->setToolTip("Print this help topic (Ctrl+P)");
    auto* cancel = named_button(this, "cancel", "EXIT");
    cancel->setToolTip("Close this topic and go back to the list of topics (Esc)");
    // The buttons sit under the text at a quarter and three quarters of the width.
    auto* buttons = new QHBoxLayout;
    // The stretches 1, 2 and 1 share out the spare width: with 400 pixels left over, 100 go before
    // PRINT, 200 between the buttons and 100 after EXIT.
    buttons->addStretch(1);
    buttons->addWidget(print);
    buttons->addStretch(2);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(topic_, 1);
    layout->addLayout(buttons);
    resize(788, 554);
    connect(print, &QPushButton::clicked, this, [this] { print_topic(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
    add_key(*this, QKeySequence::Print, [this] { print_topic(); });
    add_key(*this, QKeySequence(Qt::Key_Escape), [this] { hide(); });
}

void HelpTopicWindow::show_topic(const std::string& file_name) {
    // Kept for print_topic, which names the print job after the topic on show.
    file_ = file_name;
    // Both parts go into one arg call, so a "%2" inside a title is not taken for a placeholder.
    setWindowTitle(QString("%1 - %2").arg(kHelpTopicCaption, help_topic_title(file_name)));
    // The found flag is not looked at: for a missing topic the markdown holds the message, which
    // then appears on the page like any text.
    topic_->setMarkdown(read_help_text(data_folder_, file_name).markdown);
    show();
    raise();
    activateWindow();
}

void HelpTopicWindow::print_topic() {
    topic_->textCursor().clearSelection();
    printer_.print_dialog();
    // The status is that of the dialog just closed. A cancel returns before a document is begun,
    // so there is nothing to end.
    if (printer_.status() == kPrintDialogCancelled) return;
    // Set before the document begins, because the print job takes its name when it starts.
    printer_.printer().setDocName(help_topic_title(file_));
    // A file the printer writes is whole at its name or told (PrinterSurface).
    if (QPagedPaintDevice* device = printer_.begin_device_document()) topic_->document()->print(device);
    // Called even if no device came back and the printing was skipped, so each begin has its end.
    printer_.end_document();
}

// ---- Help topics list -------------------------------------------------------------------

HelpTopicsWindow::HelpTopicsWindow(std::string data_folder, HelpTopicWindow& topic_window,
                                   std::function<void()> on_leave)
    : data_folder_(std::move(data_folder)), topic_window_(topic_window), leave_(std::move(on_leave)) {
    // The topic page is held by reference: it must exist before this list is made and stay alive
    // as long as the list uses it.
    setObjectName("help_topics_files");
    setWindowTitle(kHelpTopicsCaption);
    auto* label = new QLabel("Click the help topic below that you wish to view", this);
    label->setObjectName("Label1");
    help_topics_list_ = new QListWidget(this);
    help_topics_list_->setObjectName("help_topics_list");
    fit_rows_to_marks(*help_topics_list_);
    label->setBuddy(help_topics_list_);
    auto* exit = named_button(this, "exit", "EXIT");
    exit->setToolTip("Close the help topics and go back to the main window (Esc)");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(help_topics_list_, 1);
    layout->addWidget(exit, 0, Qt::AlignHCenter);
    resize(611, 466);
    // A click, or Enter on the line with the focus.
    // The topic highlighted, by a click or by the keys, is shown; Enter shows it again.
    topic_choice_ = new ListChoice(*help_topics_list_, [this](int row) { choose(row); });
    connect(exit, &QPushButton::clicked, this, [this] { leave(); });
    add_key(*this, QKeySequence(Qt::Key_Escape), [this] { leave(); });
}

void HelpTopicsWindow::open() {
    topic_choice_->refill(
        [this] {
            help_topics_list_->clear();
            for (const std::string& name : help_topic_names(data_folder_)) {
                auto* item = new QListWidgetItem(help_topic_title(name), help_topics_list_);
                // The title has lost the "HT" number and the ending, so the full file name travels
                // with the line: "HT01 The main window.md" behind "The main window". choose needs
                // it to find the text.
                item->setData(Qt::UserRole, q_help(name));
                item->setToolTip(q_help(name));
            }
        },
        -1);
    show();
    set_window_background(*this, in_folder(data_folder_, "back_colour.jpg"));
    raise();
    activateWindow();
    help_topics_list_->setFocus();
    // Makes the first line current, so the arrow keys have a starting point, but NoUpdate leaves
    // the selection alone and the line is not highlighted by the opening itself.
    if (help_topics_list_->count() > 0) help_topics_list_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

// Reached through topic_choice_. A row without a file name is ignored and the page keeps what it
// shows.
void HelpTopicsWindow::choose(int row) {
    const std::string file = file_of(*help_topics_list_, row);
    if (!file.empty()) topic_window_.show_topic(file);
}

void HelpTopicsWindow::leave() {
    // The page is a window of its own and would stay on the screen after its list had gone.
    topic_window_.hide();
    hide();
    // The callback may be empty, and calling an empty std::function throws.
    if (leave_) leave_();
}

void HelpTopicsWindow::closeEvent(QCloseEvent* event) {
    // When leave_on_user_close takes the close, the window goes the way of EXIT, with the page
    // hidden and the callback run. Any other close gets Qt's ordinary handling.
    if (leave_on_user_close(*event, [this] { leave(); })) return;
    QWidget::closeEvent(event);
}

// ---- Video player -----------------------------------------------------------------------

VideoWindow::VideoWindow(Messages& messages, std::function<void()> on_leave)
    : messages_(messages), leave_(std::move(on_leave)), player_(std::make_unique<TrainingVideoPlayer>()) {
    setObjectName("TV_show_video");
    setWindowTitle(kPlayVideoCaption);
    tv_ = new QVideoWidget(this);
    tv_->setObjectName("tv");
    setCentralWidget(tv_);
    // The output is connected once here, and each file opened later plays into the same widget.
    player_->set_video_output(tv_);
    // One row for each menu command: object name, caption, key and action. The loop below turns a
    // row into a menu entry, so a new command needs only a new row.
    struct Command {
        const char* name;
        const char* caption;
        QKeySequence key;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"play_video", "&Play", QKeySequence(Qt::Key_P), [this] { player_->play(); }},
        {"stop_video", "&Stop", QKeySequence(Qt::Key_S), [this] { player_->stop(); }},
        {"reverse_video", "&Reverse", QKeySequence(Qt::Key_R), [this] { player_->reverse(); }},
        {"exit_video", "E&xit", QKeySequence(Qt::Key_Escape), [this] { exit_video(); }},
    };
    for (const Command& c : commands) {
        QAction* action = menuBar()->addAction(QString::fromUtf8(c.caption));
        action->setObjectName(c.name);
        action->setShortcut(c.key);
        action->setShortcutContext(Qt::WindowShortcut);
        // connect stores its own copy of the function, so the local table may go when the
        // constructor ends.
        connect(action, &QAction::triggered, this, c.run);
    }
    resize(788, 554);
    // A failure is told first, with the file's name without its folder, and then leaves by the
    // same way as Exit. The user is thus not left in front of an empty player.
    connect(player_.get(), &TrainingVideoPlayer::failed, this, [this](const QString& error) {
        const QString name = QString::fromStdString(std::filesystem::path(player_->file().toStdString()).filename().string());
        messages_.show(kPlayVideoCaption, QString("The video \"%1\" cannot be played: %2").arg(name, error).toStdString(),
                       MessageIcon::Exclamation, MessageButtons::Ok);
        exit_video();
    });
}

// Defined here because std::unique_ptr needs the complete TrainingVideoPlayer type to delete the
// player, and this file includes it.
VideoWindow::~VideoWindow() = default;

void VideoWindow::play_file(const std::string& path) {
    setWindowTitle(QString("%1 - %2").arg(kPlayVideoCaption,
                                          QString::fromStdString(std::filesystem::path(path).filename().string())));
    show();
    raise();
    activateWindow();
    // Opened last, after the window is shown. Should the failure signal arrive during this call,
    // exit_video hides the window; a show() after it would bring the empty player back.
    player_->open(q_help(path));
}

void VideoWindow::exit_video() {
    // The window is only hidden and the player lives on, so without the stop the video could go on
    // playing unseen.
    player_->stop();
    hide();
    if (leave_) leave_();
}

void VideoWindow::closeEvent(QCloseEvent* event) {
    // Closing by the user goes through exit_video as well, so the video is stopped and the
    // callback runs just as with the Exit command.
    if (leave_on_user_close(*event, [this] { exit_video(); })) return;
    QMainWindow::closeEvent(event);
}

// ---- Training videos list -----------------------------------------------------------------

TrainingVideosWindow::TrainingVideosWindow(std::string data_folder, std::function<void(const std::string&)> play,
                                           std::function<void()> on_leave)
    : data_folder_(std::move(data_folder)), play_(std::move(play)), leave_(std::move(on_leave)) {
    setObjectName("TV_files");
    setWindowTitle(kTrainingVideosCaption);
    note_ = new QLabel(this);
    note_->setObjectName("Label1");
    note_->setWordWrap(true);
    tv_list_ = new QListWidget(this);
    tv_list_->setObjectName("tv_list");
    fit_rows_to_marks(*tv_list_);
    note_->setBuddy(tv_list_);
    // The endings named in this text repeat those of training_video_patterns, so a change to that
    // list needs a change here too.
    hint_ = new QLabel("Training videos are files ending in .avi, .mp4, .webm, .mkv or .ogv placed in that "
                       "folder; they are listed here the next time you open this window.",
                       this);
    hint_->setObjectName("hint");
    hint_->setWordWrap(true);
    auto* exit = named_button(this, "exit", "EXIT");
    exit->setToolTip("Close the training videos and go back to the main window (Esc)");
    // Its notes, laid over lines, are taller than a small screen at a large font: it scrolls.
    auto* layout = new QVBoxLayout(scrolling_window_body(this));
    layout->setContentsMargins(window_layout_margins(*this));
    layout->addWidget(note_);
    layout->addWidget(hint_);
    layout->addWidget(tv_list_, 1);
    // Takes the spare height while the list is hidden, keeping the texts at the top and EXIT at
    // the bottom. While the list shows, its stretch of 1 wins over this one's 0.
    layout->addStretch();
    layout->addWidget(exit, 0, Qt::AlignHCenter);
    resize(500, 469);
    // A click or Enter plays a video; the keys only move the highlight to it, as playing
    // hides the list.
    video_choice_ = new ListChoice(*tv_list_, [this](int row) { choose(row); }, true, ListChoice::Moves::highlight_only);
    connect(exit, &QPushButton::clicked, this, [this] { leave(); });
    add_key(*this, QKeySequence(Qt::Key_Escape), [this] { leave(); });
}

void TrainingVideosWindow::open() {
    video_choice_->refill(
        [this] {
            tv_list_->clear();
            for (const std::string& name : training_video_names(data_folder_)) {
                auto* item = new QListWidgetItem(q_help(name), tv_list_);
                // The same string as the visible text here, but file_of reads the role, which lets
                // both list windows share it.
                item->setData(Qt::UserRole, q_help(name));
            }
        },
        -1);
    // Counted after the refill, as it decides the rest: the note's wording, whether the list or
    // the hint is shown, the window's size and where the focus goes.
    const bool none = tv_list_->count() == 0;
    note_->setText(none ? QString("No training videos are installed in %1.").arg(q_help(data_folder_))
                        : QString("Click on the required training video to play it"));
    tv_list_->setVisible(!none);
    hint_->setVisible(none);
    // Without a list the window needs only the room of its texts.
    // The hint wraps, so its height follows from the window's width.
    if (none)
        resize(500, std::max(minimumSizeHint().height(), layout()->totalHeightForWidth(500)));
    else
        resize(500, 469);
    show();
    set_window_background(*this, in_folder(data_folder_, "sun_moon.jpg"));
    raise();
    activateWindow();
    if (!none) {
        tv_list_->setFocus();
        // As in the topics list, the first line becomes current without being selected. Opening
        // the window therefore picks out no video by itself.
        tv_list_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    }
}

void TrainingVideosWindow::choose(int row) {
    const std::string file = file_of(*tv_list_, row);
    // Tested before hide(), or a row without a file would make the list vanish with no player to
    // replace it.
    if (file.empty()) return;
    // The list makes way for the player. In HelpWindows the player's leave callback opens it
    // again, which also reads the folder afresh.
    hide();
    // The lines hold bare names, while the player needs a path, so the data folder is put in front
    // here.
    if (play_) play_(in_folder(data_folder_, file));
}

// There is no second window to hide as in the topics list, because choose has already hidden this
// one by the time a video plays.
void TrainingVideosWindow::leave() {
    hide();
    if (leave_) leave_();
}

void TrainingVideosWindow::closeEvent(QCloseEvent* event) {
    if (leave_on_user_close(*event, [this] { leave(); })) return;
    QWidget::closeEvent(event);
}

// ---- The windows together -------------------------------------------------------------------

HelpWindows::HelpWindows(std::string data_folder, Messages& messages, PrinterSurface& printer,
                         std::function<void()> show_main_window)
    : data_folder_(std::move(data_folder)),
      messages_(messages),
      printer_(printer),
      show_main_window_(std::move(show_main_window)) {}

HelpWindows::~HelpWindows() = default;

void HelpWindows::show_information(const std::string& caller_name) { information().show_text(caller_name); }

void HelpWindows::open_help_topics() { help_topics().open(); }

void HelpWindows::open_training_videos() { training_videos().open(); }

// Made at the first call and the same window from then on, so a program run that never asks for
// information never builds it. The other accessors below work alike.
InformationWindow& HelpWindows::information() {
    if (!information_) information_ = std::make_unique<InformationWindow>(data_folder_);
    return *information_;
}

HelpTopicWindow& HelpWindows::help_topic() {
    if (!help_topic_) help_topic_ = std::make_unique<HelpTopicWindow>(data_folder_, printer_);
    return *help_topic_;
}

HelpTopicsWindow& HelpWindows::help_topics() {
    // Calling help_topic() here makes the page first if need be, since the list takes a reference
    // to it. Opening the list thus creates both windows, though the page is not shown until a
    // topic is chosen.
    if (!help_topics_) help_topics_ = std::make_unique<HelpTopicsWindow>(data_folder_, help_topic(), show_main_window_);
    return *help_topics_;
}

VideoWindow& HelpWindows::video() {
    // The list is looked up when the player is left, not now. The two windows refer to each other,
    // and fetching the list while making the player, and the player while making the list, would
    // never end.
    if (!video_) video_ = std::make_unique<VideoWindow>(messages_, [this] { training_videos().open(); });
    return *video_;
}

// The player is made only when the first video is chosen, inside the callback, so opening the list
// alone does not set up video playback. EXIT in the list goes to the main window, whereas leaving
// the player comes back here.
TrainingVideosWindow& HelpWindows::training_videos() {
    if (!training_videos_)
        training_videos_ = std::make_unique<TrainingVideosWindow>(
            data_folder_, [this](const std::string& path) { video().play_file(path); }, show_main_window_);
    return *training_videos_;
}

}  // namespace velmorak
