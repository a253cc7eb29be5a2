#pragma once
// "CHART DISPLAY AND PRINT OPTIONS": the program options window. The rules are
// ProgramOptionsModel's; this class lays out the frames, shows the model and forwards
// the clicks and focus changes.

#include "windows/activation_watch.h"
#include "windows/program_options_model.h"

#include <QWidget>

#include <array>

class QAbstractButton;
class QLineEdit;

namespace velmorak {

class ProgramOptionsWindow : public QWidget {
    Q_OBJECT
public:
    ProgramOptionsWindow(Program& program, ProgramOptionsHooks hooks, QWidget* parent = nullptr);

    // The main window's "DISPLAY OPTIONS" shows the window; each activation shows what
    // the records hold.
    ProgramOptionsModel& model() { return model_; }
    QAbstractButton* switch_button(int index) const { return switches_[static_cast<std::size_t>(index)]; }
    QLineEdit* text_box(int index) const { return boxes_[static_cast<std::size_t>(index)]; }

Q_SIGNALS:
    void information_requested(const QString& file);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void refresh();
    void run(const std::function<void()>& command);
    // The focus leaves box `index` (or the window is left with the focus in it).
    void leave_box(int index);

    Program& program_;
    ProgramOptionsModel model_;
    std::array<QAbstractButton*, kOptionSwitchCount> switches_{};
    std::array<QLineEdit*, kOptionTextBoxCount> boxes_{};
    bool syncing_ = false;
    bool in_rule_ = false;
    ActivationWatch activations_;
};

}  // namespace velmorak
