#pragma once
// The window "THE TABLES TO BE INCLUDED WHEN LISTING PLANETARY PHENOMENA OR SIMILARS"
// (SELECT TABLES FOR LISTINGS AND SIMILARS on the main window): the five listing
// tables with their ADD/CHANGE and REMOVE buttons, and the frame that browses for a
// table: the folder-and-file chooser over "*.zod.mdb" files, the chosen file's tables
// and SELECT TABLE. Its rules are ListingTablesModel's.

#include "windows/listings/listing_tables_model.h"
#include "windows/shell/tool_window.h"

#include <array>
#include <string>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace velmorak {

class FolderFileChooser;

class ListingTablesWindow : public ToolWindow {
    Q_OBJECT
public:
    ListingTablesWindow(ListingTablesModel& model, std::string data_folder, HandlerGuard guard);

    // Shows the window afresh: the labels read, the browsing frame hidden.
    void open();

    FolderFileChooser& chooser() const { return *chooser_; }
    QListWidget* table_list() const { return table_list_; }
    QLabel* table_label(int n) const { return table_labels_[static_cast<std::size_t>(n - 1)]; }
    QLabel* folder_label(int n) const { return folder_labels_[static_cast<std::size_t>(n - 1)]; }
    QGroupBox* select_frame() const { return select_frame_; }
    QPushButton* button(const char* name) const;

protected:
    // Each activation: the background and the labels as the option record holds them.
    void activate() override;

private:
    void run(const std::function<void()>& rule);
    void refresh();

    ListingTablesModel& model_;
    std::string data_folder_;
    std::array<QLabel*, kListingTableCount> table_labels_{}, folder_labels_{};
    QGroupBox* select_frame_ = nullptr;
    FolderFileChooser* chooser_ = nullptr;
    QListWidget* table_list_ = nullptr;
    bool refreshing_ = false;
};

}  // namespace velmorak
