#pragma once
// The biography windows on the desktop: the set-up window "BIOGRAPHY" (its rules in
// BiographyWindowModel), the page window that lists a run's phenomena page by page,
// and the progress window with its CANCEL. The shell opens them through the tool
// commands; the run itself is display_biography's. These classes only forward.

#include "biography/biography_driver.h"
#include "windows/biography/biography_item_windows.h"
#include "windows/biography/biography_window_model.h"

#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace velmorak {

class Shell;
class SurfaceView;
class BiographyWindows;
class PredictivePrintWindow;

// "BIOGRAPHY": the choices of a run.
class BiographySetupWindow : public QWidget {
public:
    BiographySetupWindow(BiographyWindows& owner, BiographyWindowModel& model);
    // Shows the model's state on the widgets.
    void refresh();
    QAbstractButton* button(const std::string& name) const;
    QLineEdit* date_field(const std::string& name) const;
    QComboBox* time_zone() const { return time_zone_; }
    QComboBox* output_format() const { return output_format_; }
    QComboBox* aspect_set() const { return aspect_set_; }
    QPushButton* display_button() const { return display_; }
    QPushButton* print_button() const { return print_; }
    // Puts the focus into the first date field of the user's date format.
    void focus_first_date(bool day_first);
    // The boxes' texts and list entries as the user left them go to the model.
    void take_texts();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The buttons of a frame's list, and its labelled groups with theirs.
    void add_controls(QGroupBox* box, const std::vector<const char*>& names);
    BiographyWindows& owner_;
    BiographyWindowModel& model_;
    std::map<std::string, QAbstractButton*> buttons_;
    std::map<BiographyFrame, QGroupBox*> frames_;
    std::map<std::string, QLineEdit*> dates_;
    std::map<QObject*, std::string> date_names_;
    QLabel* label_dmy_ = nullptr;
    QComboBox* time_zone_ = nullptr;
    QComboBox* output_format_ = nullptr;
    QComboBox* aspect_set_ = nullptr;
    QPushButton* display_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// "ab_display": the listed phenomena of the screen page, and its six commands.
class BiographyPageWindow : public QWidget {
public:
    explicit BiographyPageWindow(BiographyWindows& owner);
    SurfaceView& view() { return *view_; }
    QPushButton* command(const std::string& name) const;
    // The progress line of a running page: the lifetime date, percent and CANCEL.
    QWidget* progress() const { return progress_; }
    QLabel* lifetime() const { return lifetime_; }
    QProgressBar* done() const { return done_; }
    QPushButton* cancel() const { return cancel_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    BiographyWindows& owner_;
    SurfaceView* view_ = nullptr;
    std::map<std::string, QPushButton*> commands_;
    QWidget* progress_ = nullptr;
    QLabel* lifetime_ = nullptr;
    QProgressBar* done_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

class BiographyWindows : public BiographyHost {
public:
    explicit BiographyWindows(Shell& shell);
    ~BiographyWindows() override;

    // The tool command: the kind and period as the command set them, the window loaded
    // on first use and activated.
    void open();
    BiographyWindowModel& model() { return model_; }
    Messages& messages();
    BiographySetupWindow& setup_window() { return *setup_; }
    BiographyPageWindow& page_window() { return *page_; }

    // The set-up window's commands.
    void display();
    void print();
    void cancel();
    void option_clicked(const std::string& name);
    // The aspect-set list lost the focus: the name goes to the option record.
    void write_aspect_set();
    // The page window's commands: state 3 next page, 1 restart from the beginning, 2
    // restart from the restart window's date.
    void page(std::int16_t state);
    void print_listing();
    void back_to_menu();
    void exit();
    // A click on the page at (x, y) pixels: the index of the page item it picks, or -1.
    int page_clicked(int x, int y);
    int selected_item() const { return selected_item_; }

    // "Restart:New-Lifedate": the restart window over the page, and its commands.
    void open_restart();
    void restart_from_date();
    void cancel_restart();
    BiographyRestartWindow& restart_window() { return *restart_; }
    // The item window of the selected page item, and its commands.
    void show_item();
    void display_item();
    // True when the moment was saved as a new event.
    bool save_item();
    void exit_item();
    void look_up_item_place();
    BiographyItemWindow& item_window() { return *item_; }
    // "PRINT PREDICTIVE CHARTS", made on first use.
    PredictivePrintWindow& predictive_print_window();

    // BiographyHost
    void show_progress(bool visible) override;
    void show_lifetime(const std::string& date_text) override;
    void show_percent(std::int16_t percent) override;
    void yield() override;
    bool cancel_requested() override { return listing_stop_; }
    void set_biography_menus(bool running) override;
    void set_continue_enabled(bool enabled) override;
    void request_cancel() { listing_stop_ = true; }

private:
    void read_activation_inputs();
    BiographyItemInputs item_inputs() const;
    bool start_run(bool printing);
    void run_display();
    // After a run on the screen: where its start was refused, the page window is hidden
    // (true), to leave the window the run was asked from.
    bool put_away_refused_page();

    Shell& shell_;
    BiographyWindowModel model_;
    std::unique_ptr<BiographySetupWindow> setup_;
    std::unique_ptr<BiographyPageWindow> page_;
    std::unique_ptr<BiographyRestartWindow> restart_;
    std::unique_ptr<BiographyItemWindow> item_;
    std::unique_ptr<PredictivePrintWindow> predictive_;
    BiographyItemLabels item_labels_;
    bool listing_stop_ = false;
    bool running_ = false;
    bool continue_enabled_ = true;
    int selected_item_ = -1;
};

}  // namespace velmorak
