#pragma once
// The atlas windows. "VELMORAK ATLAS" is the event entry window's place look-up with the
// atlas in use (chart option pc_atlas): the user picks a country, a region and a place,
// may correct the date and clock time, and UPDATE EVENT writes place, coordinates, date,
// time and the time in force there into the entry window. The place-only atlas gives the
// epoch, predictive and biography item windows a place and its coordinates. The rules are
// AtlasLookup's; these classes show it.

// The program's headers come before Qt's: their members named "slots" must not meet
// Qt's keyword macro.
#include "data/atlas_lookup.h"
#include "windows/widgets/activation_watch.h"

#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeView;

namespace velmorak {

class Program;
class EventEntryWindow;
class AtlasPlacesModel;

// The atlas control: the State (country) and County (region) lists, the City search
// box, the places found, the chosen place's coordinates and, on the event window's
// atlas, the date and clock time with the time in force then.
class AtlasControlWidget : public QWidget {
    Q_OBJECT
public:
    AtlasControlWidget(AtlasLookup& lookup, bool with_clock, QWidget* parent = nullptr);

    // Shows the lookup's state: lists, search text, places found, choice, clock.
    void refresh();
    // The focus goes to the search box.
    void take_focus();
    // The date and clock boxes check themselves as they are left, telling their faults
    // through `messages`; until this is called they only refuse silently.
    void tell_faults_through(Messages& messages) { messages_ = &messages; }
    // The first date or clock box whose text its rule refuses: its fault is told, the
    // focus goes back to it, and the result is true. False when every box is accepted.
    bool refuse_faulty_clock_box();

    QComboBox* state_list() const { return state_; }
    QComboBox* county_list() const { return county_; }
    QLineEdit* city_box() const { return city_; }
    QTreeView* place_list() const { return places_; }
    QLineEdit* clock_box(int k) const { return clock_[static_cast<std::size_t>(k)]; }
    QLabel* time_in_force() const { return in_force_; }

Q_SIGNALS:
    // A place was picked with a double click or Enter: the window's update may follow.
    void place_picked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill_states();
    // The County list: "(every region)" for the chosen country, with its regions once the
    // user goes to the list (they come from a look at every place of the country, which
    // choosing a country does not wait for).
    void fill_counties();
    void list_counties();
    void fill_places();
    void show_choice();
    void clock_edited();
    void clock_box_left(std::size_t k);

    AtlasLookup& lookup_;
    bool with_clock_;
    QComboBox* state_ = nullptr;
    QComboBox* county_ = nullptr;
    QLineEdit* city_ = nullptr;
    QTreeView* places_ = nullptr;
    AtlasPlacesModel* places_model_ = nullptr;
    QLineEdit* county_field_ = nullptr;
    QLabel* coordinates_ = nullptr;
    QLabel* in_force_ = nullptr;
    std::array<QLineEdit*, 6> clock_{};  // Day, Month, Year, Hour, Minute, Second
    std::uint64_t states_write_count_ = 0;
    std::vector<std::uint32_t> state_entries_;   // list row to country (row 0: any)
    std::vector<std::uint32_t> county_entries_;  // list row to region (row 0: any)
    std::optional<std::uint32_t> counties_country_;  // the country the County list is for
    std::uint64_t counties_write_count_ = 0;
    bool counties_listed_ = false;  // its regions are listed
    bool syncing_ = false;
    Messages* messages_ = nullptr;
};

// The atlas and the lookup of one window, made at the first look-up; each search reads
// the place database.
class AtlasWindowBase : public QWidget {
    Q_OBJECT
public:
    AtlasWindowBase(Program& program, const char* object_name, const char* caption, QWidget* parent);
    ~AtlasWindowBase() override;

    // Makes the atlas when needed; false (after a message) when the place database is
    // not open.
    bool ensure_atlas();
    AtlasLookup* lookup() { return lookup_ ? &*lookup_ : nullptr; }
    AtlasControlWidget* control() const { return control_; }
    QPushButton* button(const char* object_name) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    // Builds the control once the atlas is there; the window adds it to its layout.
    virtual void place_control(AtlasControlWidget& control) = 0;
    virtual bool with_clock() const = 0;
    // A new look-up with the control's search name, shown in front with the focus in
    // the search box.
    void show_for_lookup();
    void activate();

    Program& program_;

private:
    std::unique_ptr<Atlas> atlas_;
    std::optional<AtlasLookup> lookup_;
    AtlasControlWidget* control_ = nullptr;
    ActivationWatch activations_;
};

// "VELMORAK ATLAS": the event entry window's atlas.
class AtlasWindow : public AtlasWindowBase {
    Q_OBJECT
public:
    AtlasWindow(Program& program, EventEntryWindow& entry, QWidget* parent = nullptr);

    // The entry window's place button with the atlas in use: checks the event's date
    // and time, hands them and the search name to the control, and shows the window.
    void ask_for_event();
    void update_event();
    void cancel();
    void toggle_help();
    bool help_shown() const;

Q_SIGNALS:
    // The information window should show this text file of the data folder.
    void information_requested(const QString& file);

protected:
    void place_control(AtlasControlWidget& control) override;
    bool with_clock() const override { return true; }

private:
    bool twelve_hour_clock() const;

    EventEntryWindow& entry_;
    QPushButton* hide_help_ = nullptr;
    std::vector<QWidget*> help_;
    QVBoxLayout* control_area_ = nullptr;
};

// "VELMORAK ATLAS - Find a geographical location": the place-only atlas.
class PlaceAtlasWindow : public AtlasWindowBase {
    Q_OBJECT
public:
    explicit PlaceAtlasWindow(Program& program, QWidget* parent = nullptr);

    // An asking window (target 2, 3 or 4) wants a place; its search name goes to the
    // control, and the answer arrives through the receiver registered for the target.
    void ask_for_place(double target, const std::string& own_place_text);
    void set_receiver(double target, std::function<void(const PlaceAnswer&)> receiver);
    void update();
    void cancel();
    double place_lookup_target() const { return target_; }

protected:
    void place_control(AtlasControlWidget& control) override;
    bool with_clock() const override { return false; }

private:
    std::map<double, std::function<void(const PlaceAnswer&)>> receivers_;
    double target_ = 0;
    QVBoxLayout* control_area_ = nullptr;
};

// Connects the entry window's place button (with the atlas in use) to the atlas.
void attach_atlas(EventEntryWindow& entry, AtlasWindow& atlas);

}  // namespace velmorak
