#pragma once
// The main window: the four event panels with the active one marked, the comparison
// and similar-chart boxes, the open events database, the ten option lists, the
// background pictures, the menus and the buttons.

#include "common/display_options.h"
#include "common/event_descriptions.h"
#include "common/menu_state.h"
#include "windows/shell/main_window_model.h"
#include "windows/shell/option_lists.h"
#include "windows/shell/tool_commands.h"

#include <QDir>
#include <QMainWindow>
#include <QPixmap>

#include <array>
#include <map>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;

namespace velmorak {

class ListChoice;
class Shell;

inline constexpr const char* kMainWindowCaption = "VELMORAK (TARVIK) - Version 2.007";

class MainWindow : public QMainWindow {
public:
    explicit MainWindow(Shell& shell);
    ~MainWindow() override;

    void set_panel_colours(const PanelColours& colours);
    void set_panel_description(int n, const EventDescription& description);
    void set_database_caption(const std::string& caption);
    void set_table_caption(const std::string& caption);
    void apply_menu_state(const MenuState& state);
    void set_option_list_texts(const DisplayOptionLists& texts);
    // Load: the eleven house systems into both lists; the polar list shows `polar`.
    void fill_house_system_lists(const std::string& polar);
    // The "Display charts" menu, which the chart window pops up.
    QMenu* chart_menu() { return chart_menu_; }
    // Shows only the chart commands whose drawings exist; greys the commands whose
    // windows are not built (window_registry.h) and lets the others open them.
    void refresh_chart_commands();
    // Enables the tool commands whose windows are there.
    void refresh_tool_commands();
    // Loads "back_colour.jpg" from the data folder; keeps the picture on a failure.
    void reload_background();
    void refresh_picture_list();

    QComboBox* option_list(OptionList list) { return lists_[static_cast<std::size_t>(list)]; }
    QFrame* panel(int n) { return panels_[static_cast<std::size_t>(n)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build_menus();
    QWidget* build_panels();
    QWidget* build_side();
    QAction* add_command(QMenu* menu, const char* name, const char* caption);
    void set_item(const std::string& name, const ItemState& state);
    void update_item(const std::string& name);
    QPushButton* tool_button(const ToolCommand& command, QWidget* parent);
    // The commands of window_registry.h: greyed while their windows are not there.
    void apply_command_windows();
    QDir data_folder() const;
    // Shows `text` as an option list's choice, with its line as the list's current line: the
    // keys and the drop-down move on from what the list shows.
    static void show_choice(QComboBox& list, const QString& text);

    Shell& shell_;
    QPixmap background_;
    std::array<QFrame*, 5> panels_{};
    std::array<std::array<QLabel*, 9>, 5> panel_labels_{};
    std::array<QRadioButton*, 5> compare_{};
    std::array<QCheckBox*, 5> similar_{};
    QWidget* compare_frame_ = nullptr;
    QWidget* similar_frame_ = nullptr;
    QLabel* ac_db_ = nullptr;
    QLabel* ac_table_ = nullptr;
    std::array<QComboBox*, 10> lists_{};
    QListWidget* pictures_ = nullptr;
    ListChoice* picture_choice_ = nullptr;
    QPushButton* calculate_epoch_ = nullptr;
    QPushButton* remove_epoch_ = nullptr;
    QMenu* chart_menu_ = nullptr;
    std::map<std::string, QAction*> items_;          // menu items and submenus by control name
    std::map<std::string, QAction*> chart_actions_;  // chart commands by control name
    std::map<std::string, QAction*> tool_actions_;   // tool menu items by control name
    std::map<std::string, bool> menu_enabled_;       // what the menu state allows, by control name
    std::map<std::string, bool> available_;          // tool items: their window is there
    bool filling_ = false;                           // the program is refilling a list
};

}  // namespace velmorak
