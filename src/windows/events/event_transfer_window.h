#pragma once
// The window "MOVE/COPY EVENTS FROM ONE TABLE TO ANOTHER" (ORGANISE EVENTS on the main
// window): two mirrored sides, each a folder, its events databases, the chosen
// database's tables and the chosen table's events, with the buttons between them.
// Its rules are EventTransferModel's; whole-table runs show their progress with a
// Cancel once they have begun.

#include "windows/events/event_transfer_model.h"

#include <QWidget>

#include <array>

class QCloseEvent;
class QListWidget;
class QPushButton;

namespace velmorak {

class FolderFileChooser;
class ListChoice;
class Shell;

class EventTransferWindow : public QWidget {
public:
    explicit EventTransferWindow(Shell& shell);

    // ORGANISE EVENTS: a fresh opening at the active database's folder.
    void open();

    EventTransferModel& model() { return model_; }
    FolderFileChooser& chooser(Side side) const { return *choosers_[index(side)]; }
    QListWidget* tables(Side side) const { return tables_[index(side)]; }
    QListWidget* events(Side side) const { return events_[index(side)]; }
    QPushButton* button(const char* object_name) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    static std::size_t index(Side s) { return static_cast<std::size_t>(s); }
    void build_side(Side side);
    // The lines the keys highlighted on either side chosen; false where one was refused.
    bool choices_settled();
    // Runs a rule of the model and shows both sides afresh.
    void run(const std::function<void()>& rule);
    void refresh();
    // Marks the side's file in its file list where the list shows the side's folder.
    void show_side_file(Side side);
    // A whole-table run with the busy pointer, and a progress window with its Cancel once
    // the first event has gone across.
    void run_all(const char* label, const std::function<void(const AllEventsRun&)>& rule);
    void leave();

    Shell& shell_;
    EventTransferModel model_;
    std::array<FolderFileChooser*, 2> choosers_{};
    std::array<QListWidget*, 2> tables_{};
    std::array<ListChoice*, 2> table_choices_{};
    std::array<QListWidget*, 2> events_{};
    bool filling_ = false;  // the program fills the lists
};

}  // namespace velmorak
