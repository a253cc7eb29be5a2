#pragma once
// "TOWN LATITUDE AND LONGITUDE WINDOW": searching, paging, editing and adding the
// places of the place database, and the picker that hands a place to the window
// that asked for it. The rules are PlaceEditor's; this class shows its model.

#include "data/place_editor.h"
#include "windows/widgets/activation_watch.h"

#include <QWidget>

#include <array>
#include <functional>
#include <map>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velmorak {

class ListChoice;
class Program;
class ErrorReport;

class PlaceWindow : public QWidget {
    Q_OBJECT
public:
    PlaceWindow(Program& program, ErrorReport& errors, QWidget* parent = nullptr);

    // An asking window (target 1 to 4) wants a place; the answer arrives through the
    // receiver registered for that target.
    void ask_for_place(double target, const std::string& own_place_text);
    // The main window's place command: browsing and editing only. CANCEL brings the main
    // window back and returns to the window the user was in when this opened.
    void open_for_maintenance();
    void set_receiver(double target, std::function<void(const PlaceAnswer&)> receiver);

    PlaceWindowModel& model() { return model_; }
    PlaceEditor& editor() { return editor_; }
    QLineEdit* box(PlaceBox b) const { return boxes_[static_cast<std::size_t>(b)]; }
    QLineEdit* search_name() const { return ll_search_name_; }
    QListWidget* search_list() const { return ll_search_list_; }
    QComboBox* search_index() const { return ll_search_index_; }
    QPushButton* button(const char* object_name) const;

Q_SIGNALS:
    // CANCEL of a maintenance visit: the main window comes back.
    void main_window_requested();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void ensure_loaded();
    void refresh();
    void activate();
    // Runs a command; a database failure is told, never thrown into Qt.
    void run(const std::function<void()>& command, bool busy = false);
    void answer(const PlaceAnswer& answer);
    void search();

    Program& program_;
    ErrorReport& errors_;
    PlaceWindowModel model_;
    PlaceEditor editor_;
    std::map<double, std::function<void(const PlaceAnswer&)>> receivers_;

    std::array<QLineEdit*, kPlaceBoxCount> boxes_{};
    QLabel* ll_search_heading_ = nullptr;
    QLineEdit* ll_search_name_ = nullptr;
    QComboBox* ll_search_index_ = nullptr;
    QListWidget* ll_search_list_ = nullptr;
    std::vector<QWidget*> detail_group_;
    ListChoice* ll_search_choice_ = nullptr;
    QPushButton* ll_exit_ = nullptr;
    bool loaded_ = false;
    bool syncing_ = false;
    bool in_rule_ = false;
    ActivationWatch activations_;
};

}  // namespace velmorak
