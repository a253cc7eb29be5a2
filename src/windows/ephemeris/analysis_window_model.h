#pragma once
// The rules of the window "CREATE THE VELMORAK ANALYSIS DATABASE": an events database
// and one of its tables are chosen, ADD TABLE TO DATABASE adds the table's events to the
// analysis database of the data folder in batches (progress and Cancel between them),
// CLEAR ANALYSIS DATABASE makes it anew after a confirmation. The count shows the events
// added since the window was first opened. The chosen database is opened by the window
// itself: the main window's active events table stays as it is.

#include "core/messages.h"
#include "data/analysis_database.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmorak {

inline constexpr const char* kAnalysisCaption = "CREATE THE VELMORAK ANALYSIS DATABASE";

class AnalysisWindowModel {
public:
    // active_table: the main window's active events table (may give null), which ADD
    // uses while no table is chosen here.
    AnalysisWindowModel(Messages& messages, std::filesystem::path data_folder,
                        std::function<db::Recordset*()> active_table)
        : messages_(messages), data_folder_(std::move(data_folder)), active_table_(std::move(active_table)) {}
    ~AnalysisWindowModel();

    // Opens the events database; its tables (system tables left out), or false with
    // "Error opening database" when it is no database.
    bool choose_database(const std::filesystem::path& file, std::vector<std::string>& tables);
    // Opens a table of the chosen database; false (with a message) when it cannot.
    bool choose_table(const std::string& table);

    // ADD: true when a run started (then step() until it returns false).
    bool start_adding();
    bool step();
    void cancel();
    bool running() const { return run_ != nullptr; }
    int progress() const { return run_ ? run_->progress() : 0; }

    // CLEAR, after the question; true when the database was made anew.
    bool clear();

    // The count's text: "" at first, then a blank and the number (" 3").
    std::string count_text() const;
    long events_added() const { return count_; }

    long events_per_step = 200;

private:
    void end_run(bool keep);

    Messages& messages_;
    std::filesystem::path data_folder_;
    std::function<db::Recordset*()> active_table_;
    std::shared_ptr<db::Database> database_;
    std::unique_ptr<db::Recordset> table_;
    std::unique_ptr<AnalysisAddRun> run_;
    long count_ = 0;
    bool counted_ = false;
};

}  // namespace velmorak
