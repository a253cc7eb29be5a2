#pragma once
// "EVENT DETAILS WINDOW": the edit buffer of one event. Its boxes show the entry
// model of the Program (program.entry_window); the field rules, the whole-window
// check and the event store do the work, this class wires them to the controls.
//
// The main window opens it after filling the model (show_slot_in_input_form,
// clear_input_form ...) with show_window(), and learns through event_stored(slot)
// that an event went into one of its four panels. Windows this one asks for but does
// not own (information texts, the event search, the atlas) are requested by signal.

// Headers that declare members named "slots" (chart slots, menu state) stay out of
// this one: Qt's keyword macro of that name would meet them in the moc build.
#include "data/entry_field_rules.h"
#include "data/entry_window_model.h"
#include "windows/widgets/activation_watch.h"

#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace velmorak {

class Program;
class ErrorReport;
class EventStore;
class EventStoreHooks;
class ProgramOptionsEventOptions;
struct MenuState;
struct ProgramOptions;
class PlaceWindow;
class ZoneTableWindow;
struct EntryWrite;

// The place a look-up window hands back: the text for the place box and the eight
// latitude and longitude texts, in the window's box order.
struct PlaceHandOver {
    std::string place;
    std::array<std::string, 8> coordinates;  // lat deg, N/S, min, sec, long deg, E/W, min, sec
};

class EventEntryWindow : public QWidget {
    Q_OBJECT
public:
    inline static const char* kCaption = "EVENT DETAILS WINDOW";

    // main_hooks receives what the event store asks of the main window (panels,
    // menus, display options); may be null.
    EventEntryWindow(Program& program, ErrorReport& errors, EventStoreHooks* main_hooks = nullptr,
                     QWidget* parent = nullptr);
    ~EventEntryWindow() override;

    // Shows the window with the model's content, in front, not modal.
    void show_window();
    // Shows the model's content in the boxes, the window left where it is: after a command
    // of another window filled the model (Save active event, the chart window's SAVE).
    void show_model();
    // The whole-window check; lists the faults in the error window. True when valid.
    // The box holding the focus is left first (leave_focused_box): false, with nothing
    // listed, when its rule refused it.
    bool validate_event_entry();
    // Runs the rule of the box holding the focus as leaving it would, before anything
    // uses the window's event (a save, a copy to a panel, the question whether to save):
    // a zone typed and not left fills its meridian and saving. False when the rule
    // refused the box (told, the focus kept on it).
    bool leave_focused_box();
    // The event store working on this window's model and the active events table.
    EventStore& event_store() { return *store_; }

    // The place window that the place button asks; it answers into this window.
    void attach_place_window(PlaceWindow& place_window);
    // Writes a place from the place window into the place and coordinate boxes, as
    // typed text, and moves the focus to `focus`.
    void receive_place(const PlaceHandOver& place, EntryControl focus);
    // Writes a look-up window's texts into the boxes as typed (each box's change rule
    // runs), shows the layout of the time mode written, and moves the focus to `focus`.
    void receive_writes(const std::vector<EntryWrite>& writes, EntryControl focus);
    // Puts the focus on a box (used by look-up windows when they return).
    void focus_box(EntryControl control);

    // The box of a field, for tests and look-up windows: a QLineEdit or an editable
    // QComboBox.
    QWidget* box(EntryControl control) const { return boxes_[index(control)]; }
    QPushButton* button(const char* object_name) const;
    QWidget* place_button() const;
    QWidget* zone_table_button() const;
    // Labels changed by activation.
    QLabel* label_dmy() const { return label_dmy_; }
    // "Degs", "Mins", "Secs" over the latitude boxes; "Hour", "Mins", "Secs" over the clock time.
    const std::vector<QLabel*>& lat_long_captions() const { return lat_long_captions_; }
    const std::vector<QLabel*>& time_captions() const { return time_captions_; }

    // The buttons' commands, callable directly.
    void add_event();
    void save_event();
    void delete_event();
    void next_event();
    void previous_event();
    void search_record();
    void store(int slot);
    void exit_window();
    void place_lookup();
    void show_zone_table();

Q_SIGNALS:
    // An event was copied into main-window slot 1 to 4.
    void event_stored(int slot);
    // The window was left by EXIT.
    void exited();
    // The event search window should be shown.
    void search_requested();
    // The information window should show this text file of the data folder.
    void information_requested(const QString& file);
    // A place look-up was asked for: with the atlas (pc_atlas), or the place database
    // while no place window is attached.
    void atlas_lookup_requested();
    void place_lookup_requested(const QString& search_text);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Hooks;
    static std::size_t index(EntryControl c) { return static_cast<std::size_t>(c); }

    void build();
    QLineEdit* line_box(EntryControl control, const char* name, const char* tooltip);
    QComboBox* combo_box(EntryControl control, const char* name, const char* tooltip);
    QToolButton* info_button(const char* name, const char* file);
    void activate();
    void refresh_boxes();
    void refresh_menu_state();
    // The seconds of the coordinates: on show when asked for or when the place has some.
    void show_seconds_boxes();
    void apply_layout(const LmzLayout& layout);
    void apply_outcome(EntryControl field, const FieldRuleOutcome& outcome);
    void box_text_changed(EntryControl control, const QString& text);
    // The zone rule of a zone a look-up wrote into the zone box.
    void zone_written();
    void set_tab_order(bool day_first);
    void step_event(bool forward);
    EntryRuleOptions rule_options() const;
    bool option(bool (ProgramOptions::*flag)() const) const;

    Program& program_;
    EntryWindowModel& model_;
    ErrorReport& errors_;
    std::unique_ptr<ProgramOptionsEventOptions> options_;
    std::unique_ptr<Hooks> hooks_;
    std::unique_ptr<EventStore> store_;
    std::unique_ptr<MenuState> menu_state_;
    bool shared_menus_ = false;  // the main window's menu state rules the three controls

    std::array<QWidget*, kEntryControlCount> boxes_{};
    QGridLayout* date_layout_ = nullptr;
    QLabel* label_dmy_ = nullptr;
    std::vector<QLabel*> lat_long_captions_;
    std::vector<QLabel*> time_captions_;
    QLabel* label_am_pm_ = nullptr;
    QLabel* label_time_zone_ = nullptr;
    QLabel* label_med_ = nullptr;
    QLabel* label_dst_ = nullptr;
    QToolButton* time_zones_ = nullptr;
    QToolButton* zone_table_opener_ = nullptr;
    QToolButton* place_ = nullptr;
    QGroupBox* epoch_ = nullptr;
    QGroupBox* input_db_options_ = nullptr;
    QPushButton* delete_event_ = nullptr;
    ZoneTableWindow* zone_table_ = nullptr;
    PlaceWindow* place_window_ = nullptr;

    bool lat_long_secs_ = false;    // option_lat_long_secs, read at each activation
    bool syncing_ = false;          // boxes being written from the model
    bool in_rule_ = false;          // a leave rule is running (its messages take the focus)
    ActivationWatch activations_;
};

}  // namespace velmorak
