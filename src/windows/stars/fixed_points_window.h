#pragma once
// "FIXED POINTS": the user's twelve fixed points. The rules live in
// FixedPointsEditor; this window shows the list and the point chosen and forwards
// its controls' events. The zodiac list fills itself, as the main window's zodiac
// list does, each time it gets the focus.

#include "stars/fixed_points_editor.h"
#include "windows/shell/tool_window.h"

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace velmorak {

class FixedPointsWindow : public ToolWindow {
    Q_OBJECT
public:
    inline static const char* kCaption = "FIXED POINTS";

    // zodiac_names: "Tropical", "Draconic" and the user zodiacs, read afresh.
    FixedPointsWindow(FixedPointsEditor& model, std::string data_folder, HandlerGuard guard,
                      std::function<std::vector<std::string>()> zodiac_names);

    QListWidget* fixed_list() const { return fixed_list_; }
    QGroupBox* fixed_frame() const { return fixed_frame_; }
    QLineEdit* fixed_name() const { return fixed_name_; }
    QLineEdit* fixed_degs() const { return fixed_degs_; }
    QLineEdit* fixed_mins() const { return fixed_mins_; }
    QComboBox* fixed_world_view() const { return fixed_world_view_; }
    QComboBox* fixed_zodiac() const { return fixed_zodiac_; }
    QCheckBox* fixed_active() const { return fixed_active_; }
    QLabel* fixed_sigil() const { return fixed_sigil_; }

protected:
    void activate() override;

private:
    void refresh_list();
    void refresh_frame();
    void fill_list(QComboBox* list, const std::vector<std::string>& items, const std::string& shown);
    void after(FixedPointsEditor::Leave result, QWidget* field);

    FixedPointsEditor& model_;
    std::string data_folder_;
    std::function<std::vector<std::string>()> zodiac_names_;
    QListWidget* fixed_list_ = nullptr;
    QGroupBox* fixed_frame_ = nullptr;
    QLineEdit* fixed_name_ = nullptr;
    QLineEdit* fixed_degs_ = nullptr;
    QLineEdit* fixed_mins_ = nullptr;
    QComboBox* fixed_world_view_ = nullptr;
    QComboBox* fixed_zodiac_ = nullptr;
    QCheckBox* fixed_active_ = nullptr;
    QLabel* fixed_sigil_ = nullptr;
    bool filling_ = false;
};

}  // namespace velmorak
