#pragma once
// "STAR DATABASE": finding a star of the catalogue by constellation or group and
// editing it. The rules live in StarCatalogueEditor; this window shows what the model
// holds and forwards its controls' events. Leaving (EXIT, or a close of the window
// system) is told by exited(); the shell then reloads the catalogue in memory.

#include "stars/star_catalogue_editor.h"
#include "windows/shell/tool_window.h"

#include <map>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velmorak {

class StarDatabaseWindow : public ToolWindow {
    Q_OBJECT
public:
    inline static const char* kCaption = "STAR DATABASE";

    StarDatabaseWindow(StarCatalogueEditor& model, std::string data_folder, HandlerGuard guard);

    QComboBox* constellation_name() const { return constellation_name_; }
    QComboBox* group_name() const { return group_name_; }
    QListWidget* star_list() const { return star_list_; }
    QGroupBox* star_frame() const { return star_frame_; }
    QLineEdit* text_box(const char* name) const;
    QCheckBox* flag_box(std::string_view flag) const;
    QComboBox* star_glyph() const { return star_glyph_; }

protected:
    void activate() override;

private:
    void build();
    void choose(QComboBox* list, void (StarCatalogueEditor::*fill)(const std::string&));
    void refresh_list();
    void refresh_frame();
    void show_line(int row);
    QLineEdit* add_box(const char* name, int max_length, bool editable);

    StarCatalogueEditor& model_;
    std::string data_folder_;
    QComboBox* constellation_name_ = nullptr;
    QComboBox* group_name_ = nullptr;
    QListWidget* star_list_ = nullptr;
    QGroupBox* star_frame_ = nullptr;
    QComboBox* star_glyph_ = nullptr;
    std::map<std::string, QLineEdit*, std::less<>> boxes_;
    std::map<std::string, QCheckBox*, std::less<>> flags_;
    bool filling_ = false;  // the program is filling controls: no user edit
};

}  // namespace velmorak
