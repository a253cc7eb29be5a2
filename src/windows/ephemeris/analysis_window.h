#pragma once
// The window "CREATE THE VELMORAK ANALYSIS DATABASE": a folder and an events database in
// it, one of its tables, ADD TABLE TO DATABASE with progress and Cancel, CLEAR ANALYSIS
// DATABASE, the count of events added, and EXIT. The rules are the model's
// (analysis_window_model.h).

#include "windows/ephemeris/analysis_window_model.h"
#include "windows/widgets/stepped_run_window.h"

#include <functional>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace velmorak {

class FolderFileChooser;

class AnalysisWindow : public SteppedRunWindow {
    Q_OBJECT
public:
    AnalysisWindow(Messages& messages, std::string data_folder, std::function<db::Recordset*()> active_table);

    // Shows the window at the folder given (the active events database's), the first time;
    // afterwards as the user left it.
    void open(const std::string& folder);

    AnalysisWindowModel& model() { return model_; }
    FolderFileChooser* chooser() const { return chooser_; }
    QListWidget* table_list() const { return analysis_table_; }
    QLabel* count_label() const { return no_events_; }
    QPushButton* button(const char* object_name) const;

protected:
    bool run_going() const override { return model_.running(); }
    bool run_step() override { return model_.step(); }
    void run_cancel() override { model_.cancel(); }
    void show_running(bool running) override;
    void show_progress() override;
    void run_ended() override;

private:
    void add_clicked();

    AnalysisWindowModel model_;
    std::string data_folder_;
    bool opened_ = false;
    FolderFileChooser* chooser_ = nullptr;
    QListWidget* analysis_table_ = nullptr;
    QLabel* no_events_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPushButton* stop_ = nullptr;
};

}  // namespace velmorak
