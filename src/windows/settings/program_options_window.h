#pragma once
// "CHART DISPLAY AND PRINT OPTIONS": the program options window. The rules are
// ProgramOptionsModel's; this class lays out the frames, shows the model and forwards
// the clicks and focus changes.

#include "windows/settings/program_options_model.h"
#include "windows/settings/settings_window.h"

#include <array>

class QAbstractButton;
class QLineEdit;

namespace velmorak {

class ProgramOptionsWindow : public SettingsWindow {
    Q_OBJECT
public:
    ProgramOptionsWindow(Program& program, ProgramOptionsHooks hooks, QWidget* parent = nullptr);

    // The main window's "DISPLAY OPTIONS" shows the window; each activation shows what
    // the records hold.
    ProgramOptionsModel& model() { return model_; }
    QAbstractButton* switch_button(int index) const { return switches_[static_cast<std::size_t>(index)]; }
    QLineEdit* text_box(int index) const { return boxes_[static_cast<std::size_t>(index)]; }

protected:
    void refresh() override;
    void activated() override { model_.activate(); }
    // Leaving the window for another of the program's stores the box being typed in.
    bool event(QEvent* event) override;

private:
    void build();

    ProgramOptionsModel model_;
    std::array<QAbstractButton*, kOptionSwitchCount> switches_{};
    std::array<QLineEdit*, kOptionTextBoxCount> boxes_{};
};

}  // namespace velmorak
