#pragma once
// "SIDEREAL ZODIAC OPTIONS": the editor of the user's sidereal zodiacs. The rules are
// ZodiacWindowModel's; this class shows its model and forwards the user's actions.

#include "windows/settings/settings_window.h"
#include "windows/settings/zodiac_window_model.h"

#include <array>
#include <functional>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace velmorak {

class ErrorReport;

class ZodiacWindow : public SettingsWindow {
    Q_OBJECT
public:
    // leave: EXIT's return to the main window (after this window is hidden).
    ZodiacWindow(Program& program, ErrorReport& errors, std::function<void()> leave, QWidget* parent = nullptr);

    // The main window's "ZODIAC".
    void open();

    ZodiacWindowModel& model() { return model_; }
    QWidget* box(ZodiacBox b) const { return boxes_[static_cast<std::size_t>(b)]; }
    QComboBox* zodiac_list() const { return edit_zodiac_; }

protected:
    void refresh() override;
    void activated() override { model_.activate(); }

private:
    void build();
    void place_date_boxes(bool day_first);

    ZodiacWindowModel model_;
    std::array<QWidget*, kZodiacBoxCount> boxes_{};
    QComboBox* edit_zodiac_ = nullptr;
    QGroupBox* zodiac_frame_ = nullptr;
    QGroupBox* f_unequal_ = nullptr;
    QLabel *l_star_ = nullptr, *l_epoch_ = nullptr, *l_epoch_date_ = nullptr, *l_position_ = nullptr,
           *l_vp_ = nullptr, *l_degs_ = nullptr;
    QHBoxLayout* date_row_ = nullptr;
    QPushButton *z_save_ = nullptr, *z_delete_ = nullptr;
    bool day_first_shown_ = true;
};

}  // namespace velmorak
