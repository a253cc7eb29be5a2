#pragma once
// "MONTHLY EPHEMERIS WINDOW": the first and last month of a printed monthly ephemeris
// or star calendar, the calendar, and for the monthly ephemeris the world view and
// whether the month's phenomena are printed, for the star calendar the aspect sets of
// its geocentric and heliocentric searches. The rules live in monthly_window_model.h;
// the window forwards its controls' events. Its close box leaves as EXIT does.

#include "windows/ephemeris/monthly_window_model.h"
#include "windows/shell/tool_window.h"

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velmorak {

// The names of the world-view buttons in the window's order ("geo", "lemni", "helio",
// "hermetic"): what world_view_button takes.
std::vector<std::string> monthly_world_view_names();

class MonthlyWindow : public ToolWindow {
    Q_OBJECT
public:
    MonthlyWindow(Messages& messages, std::string data_folder, HandlerGuard guard);

    // The two aspect-set lists: the names they offer (read afresh when a list gets
    // the focus), the option values they show when the window becomes active, and
    // the storing of a choice ("star_calender_geo" or "star_calender_helio").
    std::function<std::vector<std::string>()> aspect_set_names;
    std::function<std::string(const std::string& field)> option_value;
    std::function<void(const std::string& field, const std::string& name)> store_choice;
    // PRINT, after the boxes' own checks.
    std::function<void()> on_print;

    // Mode 1 offers the world view and phenomena, mode 2 the star calendar's sets.
    void set_mode(std::int16_t monthly_mode);
    // The fields as they stand.
    MonthlyFields fields() const;

    QLineEdit* start_month() const { return start_month_; }
    QLineEdit* start_year() const { return start_year_; }
    QLineEdit* end_month() const { return end_month_; }
    QLineEdit* end_year() const { return end_year_; }
    QLineEdit* g_j_monthly() const { return g_j_monthly_; }
    // The button of one of monthly_world_view_names(); null for any other name.
    QRadioButton* world_view_button(const std::string& name) const;
    QRadioButton* p_no() const { return p_no_; }
    QRadioButton* p_yes() const { return p_yes_; }
    QGroupBox* world_view_frame() const { return world_view_frame_; }
    QGroupBox* phenomena_frame() const { return phenomena_frame_; }
    QGroupBox* star_calender_frame() const { return star_calender_frame_; }
    QComboBox* geo_calender() const { return geo_calender_; }
    QComboBox* helio_calender() const { return helio_calender_; }
    QPushButton* print_button() const { return print_; }
    QPushButton* exit_button() const { return exit_; }

protected:
    void activate() override;

private:
    QLineEdit* text_box(const char* name, int max_length);
    void check_on_leaving(QLineEdit* box, bool (*refused)(std::string_view, Messages&));
    void attach_aspect_list(QComboBox* list, const std::string& field);
    void show_in_list(QComboBox* list, const std::vector<std::string>& items, const std::string& shown);

    Messages& messages_;
    std::string data_folder_;
    QLineEdit* start_month_ = nullptr;
    QLineEdit* start_year_ = nullptr;
    QLineEdit* end_month_ = nullptr;
    QLineEdit* end_year_ = nullptr;
    QLineEdit* g_j_monthly_ = nullptr;
    QGroupBox* world_view_frame_ = nullptr;
    std::vector<std::pair<std::string, QRadioButton*>> world_views_;
    QGroupBox* phenomena_frame_ = nullptr;
    QRadioButton* p_no_ = nullptr;
    QRadioButton* p_yes_ = nullptr;
    QGroupBox* star_calender_frame_ = nullptr;
    QComboBox* geo_calender_ = nullptr;
    QComboBox* helio_calender_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* exit_ = nullptr;
    bool filling_ = false;
};

}  // namespace velmorak
