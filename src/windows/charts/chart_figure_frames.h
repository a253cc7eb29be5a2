#pragma once
// The chart window's planetary motion frame and aspect-figure frame in the running
// program: their widgets, the motion chart's drawing routine with its progress and
// Cancel, and the figure search over the event search list with its progress and
// Cancel. The rules live in motion_frame_model.h and aspect_pattern_model.h.

#include "display/planetary_motion.h"
#include "windows/charts/aspect_pattern_model.h"
#include "windows/charts/motion_frame_model.h"

#include <QElapsedTimer>
#include <QObject>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QWidget;

namespace velmorak {

class Shell;

class ChartFigureFrames : public QObject, public AspectPatternHooks, public MotionFrameHooks {
public:
    // Adds the motion chart's drawing routine and makes the motion frame's command
    // available.
    explicit ChartFigureFrames(Shell& shell);
    ~ChartFigureFrames() override;

    // Fills the chart window's two frames with their controls.
    void build(QFrame& motion, QFrame& pattern);

    // The motion frame as the user left it, and the header and order of its dates.
    MotionFrame motion_frame() const;
    void set_motion_frame(const MotionFrame& frame);
    void order_date_fields(bool day_first, std::string_view header);
    void focus_start_day();
    // DISPLAY of the motion frame.
    void display_motion();
    // The settings of the chart last displayed.
    const MotionSettings& motion_settings() const { return drawn_; }

    // DISPLAY SEARCH of the event search window.
    bool enter_pattern_search(std::vector<std::string> bookmarks, int selected);
    AspectPatternModel& pattern() { return pattern_; }

    // The control of that object name in either frame, or nullptr.
    QWidget* control(const char* name) const;
    // The progress window of a long run on show (nullptr between runs).
    QProgressDialog* progress_window() const { return progress_.get(); }

    // AspectPatternHooks.
    bool load_event_into_slot(const std::string& bookmark, int slot, bool tell) override;
    bool settle_entry_edits() override;
    void tell_passed_over(int count) override;
    void select_list_line(int line) override;
    void apply_display_options() override;
    void load_chart_options() override;
    void read_aspect_set() override;
    void calculate_chart(int slot) override;
    void show_event_labels(const PatternEventLabels& labels) override;
    void hide_search_window() override;
    void show_search_window() override;
    void show_chart_window() override;
    void hide_chart_window() override;
    void show_main_window() override;
    bool search_progress(int looked_at, int to_look_at) override;
    void search_done() override;

    // AspectPatternHooks and MotionFrameHooks.
    void load_colour_sets() override;
    void screen_display() override;
    // MotionFrameHooks.
    void show_errors(const std::vector<std::string>& lines) override;
    void load_planetary_motion_options() override;

protected:
    // Date fields: the whole text selected on entry, checked on leaving.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_motion(QFrame& frame);
    void build_pattern(QFrame& frame);
    void draw_motion();
    void choose_view(MotionView view);
    bool step_progress(double done, const char* label);
    void end_progress();
    // The entry window shown, raised and made the window in use, the focus in it.
    void bring_entry_window_forward();

    Shell& shell_;
    AspectPatternModel pattern_;
    MotionSettings drawn_;
    bool running_ = false;
    std::unique_ptr<QProgressDialog> progress_;
    QElapsedTimer since_;  // since the windows' events last ran

    QFrame* motion_ = nullptr;
    QFrame* pattern_frame_ = nullptr;
    std::array<QLineEdit*, 6> dates_{};  // start day, month, year, end day, month, year
    QLabel* date_header_ = nullptr;
    QWidget* start_row_ = nullptr;
    QWidget* end_row_ = nullptr;
    std::array<QCheckBox*, kMotionBodies> bodies_{};
    std::array<QRadioButton*, 4> views_{};
    std::array<QComboBox*, 3> rotations_{};
    QLabel* rot_text_ = nullptr;
    std::array<QLabel*, 3> rot_labels_{};
    QLabel* ap_event_ = nullptr;
    QLabel* ap_firstname_ = nullptr;
    QLabel* ap_surname_ = nullptr;
};

}  // namespace velmorak
