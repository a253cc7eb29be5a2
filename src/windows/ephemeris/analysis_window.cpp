/*
 * Lays out the analysis window and passes the user's actions on to model_, showing what comes
 * back. Choosing a file fills the table list, choosing a table tells the model, and the add button
 * starts a run if the model agrees. Around a run, show_running switches the controls,
 * show_progress moves the bar and run_ended refreshes the event count. The handlers that choose,
 * add or clear call the model inside guarded().
 */
#include "windows/ephemeris/analysis_window.h"
#include "windows/shell/window_fit.h"

#include "windows/events/error_list_window.h"
#include "windows/widgets/folder_file_chooser.h"
#include "windows/widgets/marked_rows.h"
#include "windows/widgets/text_width.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace velmorak {

// data_folder is copied for model_ and afterwards moved into data_folder_. Members are initialised
// in the order of their declaration, so model_ must stay declared before data_folder_, or it would
// receive a moved-from string.
AnalysisWindow::AnalysisWindow(Messages& messages, std::string data_folder,
                               std::function<db::Recordset*()> active_table)
    : model_(messages, data_folder, std::move(active_table)), data_folder_(std::move(data_folder)) {
    setObjectName("ALLDATA");
    setWindowTitle(kAnalysisCaption);
    // Child widgets inherit this font unless they set their own, so the captions turn bold as
    // well.
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    clear_ = named_button(this, "clear_db", "CLEAR ANALYSIS DATABASE");
    auto* recalculate = named_button(this, "recal_db", "RECALCULATE DATABASE WITH CURRENT ZODIAC");
    recalculate->setEnabled(false);
    keep_caption_within_screen(*recalculate);
    auto* count_frame = new QGroupBox("Number of events in database", this);
    count_frame->setObjectName("Frame2");
    no_events_ = new QLabel(count_frame);
    no_events_->setObjectName("no_events");
    no_events_->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(count_frame))->addWidget(no_events_);
    exit_ = named_button(this, "exit", "EXIT");

    auto* add_frame = new QGroupBox("ADD SELECTED TABLE TO DATABASE", this);
    add_frame->setObjectName("Frame1");
    chooser_ = new FolderFileChooser({"*.zod.mdb"}, add_frame);
    chooser_->set_captions("SELECT FOLDER - double click", "SELECT DATABASE - double click");
    auto* table_caption = new QLabel("SELECT (HIGHLIGHT) TABLE - single click", add_frame);
    analysis_table_ = new QListWidget(add_frame);
    analysis_table_->setObjectName("analysis_table");
    fit_rows_to_marks(*analysis_table_);
    table_caption->setBuddy(analysis_table_);
    add_ = named_button(add_frame, "add_table_to_analysis_db", "ADD TABLE TO DATABASE");
    progress_ = new QProgressBar(add_frame);
    // show_progress hands model_.progress() straight to the bar, so it has to be a value from 0 to
    // 100; QProgressBar ignores values outside its range.
    progress_->setRange(0, 100);
    progress_->hide();
    stop_ = named_button(add_frame, "stop_adding", "Cancel");
    stop_->hide();
    auto* add_column = new QVBoxLayout(add_frame);
    add_column->addWidget(chooser_, 3);
    add_column->addWidget(table_caption);
    add_column->addWidget(analysis_table_, 1);
    add_column->addWidget(add_);
    auto* progress_row = new QHBoxLayout;
    progress_row->addWidget(progress_, 1);
    progress_row->addWidget(stop_);
    add_column->addLayout(progress_row);

    auto* left = new QVBoxLayout;
    left->addWidget(clear_);
    left->addWidget(recalculate);
    left->addWidget(count_frame);
    left->addWidget(exit_);
    left->addStretch();
    auto* layout = new QHBoxLayout(scrolling_window_body(this));
    layout->addLayout(left, 2);
    layout->addWidget(add_frame, 3);
    resize(900, 640);

    connect(chooser_, &FolderFileChooser::file_chosen, this, [this](const QString& name) {
        guarded([&] {
            std::vector<std::string> tables;
            // When the model turns the file down, the handler returns before the list is cleared,
            // so the tables listed earlier stay on show.
            if (!model_.choose_database(std::filesystem::path(chooser_->folder()) / name.toStdString(), tables)) return;
            analysis_table_->clear();
            for (const std::string& table : tables) analysis_table_->addItem(QString::fromStdString(table));
        });
    });
    connect(analysis_table_, &QListWidget::currentTextChanged, this, [this](const QString& table) {
        // The text is empty when the list loses its current row, as when it is cleared for another
        // database. That is not a choice of a table, so the model is not told.
        if (!table.isEmpty()) guarded([&] { model_.choose_table(table.toStdString()); });
    });
    connect(add_, &QPushButton::clicked, this, [this] { guarded([this] { add_clicked(); }); });
    connect(clear_, &QPushButton::clicked, this, [this] { guarded([this] { model_.clear(); }); });
    connect(stop_, &QPushButton::clicked, this, [this] { stop_run(); });
    connect(exit_, &QPushButton::clicked, this, [this] { leave(); });
}

// The search also covers nested widgets, so buttons inside the add frame are found; an unknown
// name gives a null pointer.
QPushButton* AnalysisWindow::button(const char* object_name) const {
    return findChild<QPushButton*>(QString::fromUtf8(object_name));
}

// `folder` counts on the first opening alone; an empty or refused one falls back to the data
// folder. Later openings refresh the chooser and ignore the argument.
void AnalysisWindow::open(const std::string& folder) {
    if (!opened_) {
        if (folder.empty() || !chooser_->set_folder(folder)) chooser_->set_folder(data_folder_);
        opened_ = true;
    } else {
        chooser_->refresh();
    }
    set_window_background(*this, data_folder_ + "/back_colour.jpg");
    show();
    // show() alone does not bring forward a window that is already open behind others, so it is
    // raised and activated too.
    raise();
    activateWindow();
    chooser_->folder_tree()->setFocus();
}

void AnalysisWindow::add_clicked() {
    if (model_.start_adding()) begin_run();
}

void AnalysisWindow::show_progress() { progress_->setValue(model_.progress()); }

void AnalysisWindow::run_ended() { no_events_->setText(QString::fromStdString(model_.count_text())); }

// Serves both ends of a run, and the bar goes back to 0 each time. While a run is on, the controls
// that could change its input, clear the database or leave the window are disabled, and the stop
// button takes their place.
void AnalysisWindow::show_running(bool running) {
    progress_->setValue(0);
    progress_->setVisible(running);
    stop_->setVisible(running);
    // The element type is spelled out because the pointers have different types and a plain braced
    // list could not be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{add_, clear_, exit_, chooser_, analysis_table_}) {
        w->setEnabled(!running);
    }
}

}  // namespace velmorak
