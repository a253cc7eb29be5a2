#pragma once
// "ASPECTS WINDOW": the editor of the aspect and orb sets. The rules are
// AspectWindowModel's; this class shows its model and forwards the user's actions.

#include "windows/settings/aspect_window_model.h"
#include "windows/settings/settings_window.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velmorak {

class ErrorReport;
class GlyphView;
class ListChoice;

class AspectWindow : public SettingsWindow {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> apply_display_options;
        std::function<void()> leave;  // EXIT's return to the main window
    };
    AspectWindow(Program& program, ErrorReport& errors, Hooks hooks, QWidget* parent = nullptr);

    // The main window's "ASPECT / ORB SET".
    void open(const std::string& current_aspect_set);

    AspectWindowModel& model() { return model_; }
    QLineEdit* box(AspectBox b) const { return boxes_[static_cast<std::size_t>(b)]; }
    QComboBox* set_list() const { return edit_aspect_; }
    QListWidget* aspect_list() const { return list_of_aspects_; }
    QCheckBox* aspectogram() const { return aspectogram_; }

protected:
    void refresh() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void choose_line(const QString& line);

    AspectWindowModel model_;
    std::array<QLineEdit*, kAspectBoxCount> boxes_{};
    QComboBox* edit_aspect_ = nullptr;
    QGroupBox* aspect_set_frame_ = nullptr;
    QGroupBox* aspect_frame_ = nullptr;
    QListWidget* list_of_aspects_ = nullptr;
    QCheckBox* aspectogram_ = nullptr;
    GlyphView* sigil_ = nullptr;
    ListChoice* aspect_choice_ = nullptr;
};

}  // namespace velmorak
