#pragma once
// The planetary phenomena in the running program: the search window "PLANETARY
// PHENOMENA" (years, calendar, world view or eclipses, aspect set, kinds of phenomena
// and the two columns of bodies), its DISPLAY and PRINT, and the display window on
// which the listing's screen pages are drawn (destination "Phenomena") with its menu:
// Print, Continue: next page, Restart: beginning, Menu, Exit. A run works on the
// fields as they stood when it started; while it runs both windows are disabled
// except the display window's Cancel, and the window events are let run between the
// steps of the search.

#include "ephemeris/ephemeris_run.h"
#include "windows/ephemeris/phenomena_search_model.h"
#include "windows/shell/tool_window.h"

#include <QMainWindow>

#include <map>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace velmorak {

class Messages;
class Shell;
class SurfaceView;
class PhenomenaListing;
struct PhenomenaRun;

class PlanetaryAspectsWindow : public ToolWindow {
    Q_OBJECT
public:
    PlanetaryAspectsWindow(Messages& messages, std::string data_folder, HandlerGuard guard);

    // The aspect sets the list offers (read afresh when it gets the focus), and what
    // each activation does first (the option set loaded).
    std::function<std::vector<std::string>()> aspect_set_names;
    std::function<void()> on_activate;
    // The Chiron and asteroid switches of the option set, set by the start-year rule.
    std::function<void(bool)> set_minor_bodies;
    std::function<void()> on_display;
    std::function<void()> on_print;

    PhenomenaSearchFields fields() const;
    void set_fields(const PhenomenaSearchFields& fields);
    void which_planets();
    // A fault's message, with the focus put back on its field.
    void show_fault(const PhenomenaFault& fault);

    QLineEdit* start() const { return start_; }
    QLineEdit* end_year() const { return end_year_; }
    QComboBox* gj() const { return gj_; }
    QComboBox* aspects() const { return aspects_; }
    QRadioButton* view_button(PhenomenaView view) const;
    QCheckBox* box(PhenomenaBody body, bool left) const;
    QCheckBox* stars2() const { return stars2_; }
    QCheckBox* search_box(const char* name) const;
    QGroupBox* bodies_frame() const { return frame2_; }
    QGroupBox* search_frame() const { return search_for_; }
    QPushButton* display_button() const { return display_; }
    QPushButton* print_button() const { return print_; }
    QPushButton* exit_button() const { return exit_; }

protected:
    void activate() override;

private:
    Messages& messages_;
    std::string data_folder_;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_year_ = nullptr;
    QComboBox* gj_ = nullptr;
    QComboBox* aspects_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label5_ = nullptr;
    std::map<PhenomenaView, QRadioButton*> views_;
    QGroupBox* search_for_ = nullptr;
    QCheckBox* aspects_search_ = nullptr;
    QCheckBox* ingresses_search_ = nullptr;
    QCheckBox* stationary_search_ = nullptr;
    QCheckBox* nodes_apsides_search_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    std::array<QCheckBox*, kPhenomenaBodyCount> left_{};
    std::array<QCheckBox*, kPhenomenaBodyCount> right_{};
    QCheckBox* stars2_ = nullptr;
    QPushButton* planets_clear_ = nullptr;
    QPushButton* display_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* exit_ = nullptr;
    bool filling_ = false;
};

class PhenomenaDisplayWindow : public QMainWindow {
    Q_OBJECT
public:
    PhenomenaDisplayWindow();

    SurfaceView& view() { return *view_; }
    QAction* action(const char* name) const;
    QProgressBar* list_done() const { return list_done_; }
    QPushButton* cancel_button() const { return cancel_; }

    void show_progress(bool visible);
    void set_progress(int percent);
    // While a run lasts only Cancel is offered.
    void set_running(bool running);
    // After the last page there is no next one.
    void set_more_pages(bool more);
    bool cancel_requested() const { return cancel_requested_; }
    void clear_cancel() { cancel_requested_ = false; }

Q_SIGNALS:
    void print_phem();
    void next_page();
    void restart();
    void menu();
    void exit_phem();
    void redraw();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SurfaceView* view_ = nullptr;
    QWidget* strip_ = nullptr;
    QProgressBar* list_done_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool running_ = false;
    bool more_pages_ = true;
    bool cancel_requested_ = false;
};

class PhenomenaWindows : public EphemerisHost {
public:
    explicit PhenomenaWindows(Shell& shell);
    ~PhenomenaWindows() override;
    PhenomenaWindows(const PhenomenaWindows&) = delete;
    PhenomenaWindows& operator=(const PhenomenaWindows&) = delete;

    // The main window's "Search for planetary phenomena".
    void open();
    PlanetaryAspectsWindow& search_window();
    PhenomenaDisplayWindow& display_window();
    // The listing on the screen, if any.
    const PhenomenaListing* listing() const;

    void display();
    void print();
    void next_page();
    void restart();
    void print_from_display();
    void back_to_search();
    void exit_to_main();

    // EphemerisHost.
    void show_progress(bool visible) override;
    void set_progress(int percent) override;
    void yield() override;
    bool cancel_requested() override;

private:
    // Runs one step of a listing with the run's calculation and drawing set up, and both
    // windows disabled meanwhile.
    void run(const std::function<void(PhenomenaListing&)>& step, PhenomenaListing& listing);
    std::unique_ptr<PhenomenaRun> new_listing();
    void show_page();
    void close_display();
    void leave_search();

    Shell& shell_;
    std::unique_ptr<PlanetaryAspectsWindow> search_;
    std::unique_ptr<PhenomenaDisplayWindow> display_;
    std::unique_ptr<PhenomenaRun> listing_;
    PhenomenaRequest request_;
    bool printing_ = false;
};

}  // namespace velmorak
