/*
 * Holds one chosen events database, one of its tables and at most one add run, and reports
 * failures through the message service. A run lives in run_, whose presence is what running()
 * tests: start_adding() creates it, step() feeds it batches until it is finished or fails, and
 * cancel() drops it early. Each of those endings empties run_, so a new run or a clearing is
 * accepted again. Choosing a database must come before choosing a table, but adding can do without
 * both by using the table active_table_ gives.
 */
#include "windows/ephemeris/analysis_window_model.h"

#include "core/legacy_numeric.h"
#include "platform/runtime_error.h"

namespace velmorak {

namespace {

constexpr const char* kAnalysisTitle = "VELMORAK";

}  // namespace

AnalysisWindowModel::~AnalysisWindowModel() {
    // A run still going is cancelled before the members go. run_ is declared after table_ and so
    // is destroyed first, while the table it was built on still exists.
    if (run_) run_->cancel();
}

bool AnalysisWindowModel::choose_database(const std::filesystem::path& file, std::vector<std::string>& tables) {
    try {
        // The new database is opened into a local first: if that fails, the earlier database, its
        // table and the caller's list stay as they were.
        auto database = db::Database::open(file.string());
        tables.clear();
        for (const std::string& name : database->table_names()) {
            if (name.rfind("MSys", 0) != 0) tables.push_back(name);
        }
        // The open table came from the old database, so it is dropped before that database is
        // replaced. ADD then falls back to the active table until choose_table() succeeds.
        table_.reset();
        database_ = std::move(database);
        return true;
    } catch (const RuntimeError&) {
        messages_.show(kAnalysisTitle, "Error opening database", MessageIcon::Information, MessageButtons::Ok);
        return false;
    }
}

bool AnalysisWindowModel::choose_table(const std::string& table) {
    if (!database_) return false;
    try {
        table_ = database_->open_table(table);
        return true;
    } catch (const RuntimeError&) {
        table_.reset();
        messages_.show("TABLE CORRUPT", "The selected table is corrupt", MessageIcon::Information, MessageButtons::Ok);
        return false;
    }
}

bool AnalysisWindowModel::start_adding() {
    if (running()) return false;
    // A table chosen here wins over the main window's active one, which is asked for at each start
    // because it may change or be null.
    db::Recordset* events = table_ ? table_.get() : (active_table_ ? active_table_() : nullptr);
    if (events == nullptr) {
        messages_.show(kAnalysisTitle, "Please select a table of events to add", MessageIcon::Information, MessageButtons::Ok);
        return false;
    }
    try {
        run_ = std::make_unique<AnalysisAddRun>(data_folder_, *events);
    } catch (const RuntimeError& e) {
        const std::string text = e.number() == 3024
                                     ? "There is no analysis database yet: CLEAR ANALYSIS DATABASE makes it."
                                     : "The analysis database could not be opened: " + e.description();
        messages_.show(kAnalysisTitle, text, MessageIcon::Information, MessageButtons::Ok);
        return false;
    }
    return true;
}

bool AnalysisWindowModel::step() {
    if (!running()) return false;
    try {
        if (run_->add_events(events_per_step)) return true;
        // finish() stands inside the try so that an error in the last step is cancelled and told
        // like one in a batch.
        run_->finish();
    } catch (const RuntimeError& e) {
        run_->cancel();
        // The run is dropped before the message, so running() is already false while the message
        // shows.
        run_.reset();
        messages_.show(kAnalysisTitle,
                       "The events could not be added: " + e.description() +
                           "\nThe analysis database is as it was before.",
                       MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    }
    end_run(true);
    return false;
}

void AnalysisWindowModel::cancel() {
    if (!running()) return;
    run_->cancel();
    run_.reset();
    messages_.show(kAnalysisTitle, "Adding was cancelled. The analysis database is as it was before.",
                   MessageIcon::Information, MessageButtons::Ok);
}

void AnalysisWindowModel::end_run(bool keep) {
    if (keep) {
        // The count and the refused list are read from the run, so this must come before run_ is
        // reset. With 23 refused events the text names 20 and ends "... and 3 more".
        count_ += run_->events_added();
        counted_ = true;
        const std::vector<std::string> refused = run_->refused();
        if (!refused.empty()) {
            std::string text = "These events were not added:";
            const std::size_t shown = std::min<std::size_t>(refused.size(), 20);
            for (std::size_t k = 0; k < shown; ++k) text += "\n" + refused[k];
            if (refused.size() > shown) text += "\n... and " + std::to_string(refused.size() - shown) + " more";
            messages_.show(kAnalysisTitle, text, MessageIcon::Information, MessageButtons::Ok);
        }
    }
    run_.reset();
}

bool AnalysisWindowModel::clear() {
    if (running()) return false;
    if (messages_.show("CLEAR ANALYSIS DATABASE", "Are you sure you wish to clear the analysis database",
                       MessageIcon::None, MessageButtons::YesNo) != MessageAnswer::Yes) {
        return false;
    }
    try {
        clear_analysis_database(data_folder_);
    } catch (const std::exception& e) {
        messages_.show(kAnalysisTitle,
                       std::string("The analysis database could not be cleared: ") + e.what() +
                           "\nThe old analysis database is kept.",
                       MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    }
    return true;
}

// counted_ tells "no run finished yet" (empty text) from a finished run that added nothing, which
// shows " 0".
std::string AnalysisWindowModel::count_text() const { return counted_ ? str(static_cast<long long>(count_)) : ""; }

}  // namespace velmorak
