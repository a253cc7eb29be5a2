#pragma once
// The epoch windows on the desktop: "EPOCH OPTIONS WINDOW" (months, month kind, epoch
// place), "EPOCH CALCULATION WINDOW" (the index date and the four candidates, the
// birth-time correction, the time steps, the charts of each line and the choice that
// stores the epoch) and the prenatal selection window (the day range of a partial
// rectangular prenatal chart). Their rules are epoch_windows_model's and the
// search, correction and saving biography's; these classes only forward.

#include "biography/epoch_correction.h"
#include "biography/epoch_search.h"
#include "data/place_editor.h"
#include "windows/biography/epoch_windows_model.h"

#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <string>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velmorak {

class Shell;
class EpochWindows;

// A result line: its text in the chart glyph font (the Moon and the degree signs as
// symbols) on its background colour; a click chooses it.
class EpochLineLabel : public QWidget {
    Q_OBJECT
public:
    explicit EpochLineLabel(QWidget* parent = nullptr);
    void set_line(const std::string& text);
    const std::string& line() const { return text_; }
    void set_colour(const RgbColour& colour);
    const RgbColour& colour() const { return colour_; }
    // The width of the bar of the mark's colour at the left edge.
    static constexpr int kMarkBarWidth = 8;
    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string text_;
    RgbColour colour_{255, 255, 255};
};

class EpochOptionsWindow : public QWidget {
public:
    explicit EpochOptionsWindow(EpochWindows& owner);
    // Shows the model on the widgets.
    void refresh();
    QRadioButton* month_button(int months) const { return months_.at(months); }
    QRadioButton* sidereal() const { return sidereal_; }
    QRadioButton* synodic() const { return synodic_; }
    QRadioButton* same_as_birth() const { return same_; }
    QRadioButton* different_to_birth() const { return different_; }
    QGroupBox* place_frame() const { return place_frame_; }
    QLineEdit* box(EpochBox b) const { return boxes_[static_cast<std::size_t>(b)]; }
    QPushButton* calculate_button() const { return calculate_; }
    QPushButton* exit_button() const { return exit_; }
    QPushButton* place_button() const { return place_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take_texts();
    EpochWindows& owner_;
    std::map<int, QRadioButton*> months_;
    QRadioButton* sidereal_ = nullptr;
    QRadioButton* synodic_ = nullptr;
    QRadioButton* same_ = nullptr;
    QRadioButton* different_ = nullptr;
    QGroupBox* place_frame_ = nullptr;
    std::array<QLineEdit*, kEpochBoxCount> boxes_{};
    QPushButton* place_ = nullptr;
    QPushButton* calculate_ = nullptr;
    QPushButton* exit_ = nullptr;
    bool in_check_ = false;
};

class EpochDatesWindow : public QWidget {
public:
    explicit EpochDatesWindow(EpochWindows& owner);
    // The texts, caption and colours of the last search and correction.
    void refresh();
    EpochLineLabel* line(std::string_view label) const;
    QLabel* months_caption() const { return label_lunar_months_; }
    QPushButton* button(std::string_view name) const;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    EpochWindows& owner_;
    std::map<std::string, EpochLineLabel*, std::less<>> lines_;
    std::map<std::string, QPushButton*, std::less<>> buttons_;
    QLabel* label_lunar_months_ = nullptr;
};

class PrenatalSelectedWindow : public QWidget {
public:
    explicit PrenatalSelectedWindow(EpochWindows& owner);
    QLineEdit* start_day() const { return start_day_; }
    QLineEdit* end_day() const { return end_day_; }
    QPushButton* display_button() const { return display_; }
    QPushButton* cancel_button() const { return cancel_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    EpochWindows& owner_;
    QLineEdit* start_day_ = nullptr;
    QLineEdit* end_day_ = nullptr;
    QPushButton* display_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The three windows and what they share: the options, the results of the last
// search, the correction's state and the closeness marks.
class EpochWindows {
public:
    explicit EpochWindows(Shell& shell);
    ~EpochWindows();
    EpochWindows(const EpochWindows&) = delete;
    EpochWindows& operator=(const EpochWindows&) = delete;

    // CALCULATE/CHANGE EPOCH of the main window: the options preset from the active event.
    void open_epoch_options();
    // A partial rectangular prenatal chart command: the day-range window.
    void open_prenatal_selected();

    // EPOCH OPTIONS WINDOW.
    void choose_months(int months);
    void choose_sidereal(bool sidereal);
    void choose_same_place(bool same);
    void look_up_place();
    void calculate_epoch();
    void exit_epoch_options();
    // EPOCH CALCULATION WINDOW.
    void choose_line(int slot);
    void display_line(int slot);
    void correct_birth_time(int direction);
    void step_birth_time(std::string_view button);
    void show_epoch_options_again();
    void cancel_epoch_dates();
    // Prenatal selection.
    void display_prenatal_range();
    void cancel_prenatal_range();

    EpochOptionsModel& options() { return options_; }
    const EpochResults& results() const { return results_; }
    const EpochCorrectionState& correction() const { return correction_; }
    const std::array<CloseMark, 5>& close_marks() const { return marks_; }
    EpochOptionsWindow& options_window() { return *options_window_; }
    EpochDatesWindow& dates_window() { return *dates_window_; }
    PrenatalSelectedWindow& prenatal_window() { return *prenatal_window_; }
    Shell& shell() { return shell_; }
    Messages& messages();
    std::string background() const;

private:
    // One search of slot 5; false (results not converged) when an approach did not close.
    bool search();
    // Shows the dates window with the results and marks.
    void show_epoch_dates();
    void receive_place(const PlaceAnswer& answer);
    void show_chart(int return_to);
    // A line (or the birth beside it) whose moment the planetary tables do not serve is
    // told in the error list: true, and nothing is to be stored or drawn.
    bool line_outside_tables(int slot);

    Shell& shell_;
    EpochOptionsModel options_;
    EpochResults results_;
    EpochCorrectionState correction_;
    std::array<CloseMark, 5> marks_{};
    std::unique_ptr<EpochOptionsWindow> options_window_;
    std::unique_ptr<EpochDatesWindow> dates_window_;
    std::unique_ptr<PrenatalSelectedWindow> prenatal_window_;
};

}  // namespace velmorak
