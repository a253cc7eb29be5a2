#pragma once
// The folder-and-file chooser of the windows that pick database files (the events
// database window, the transfer window, the backup window, the analysis and import
// windows): a folder tree over the whole file system with a box holding the folder's
// path, and the list of that folder's files whose names match the window's patterns
// (letter case ignored). It opens at the folder it is given, as a rule the folder of
// the active events database.

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QAbstractFileIconProvider;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeView;

namespace velmorak {

class ListChoice;

class FolderFileChooser : public QWidget {
    Q_OBJECT
public:
    FolderFileChooser(std::vector<std::string> patterns, QWidget* parent = nullptr);
    ~FolderFileChooser() override;

    // Shows `folder` in the tree and lists its matching files, with none chosen.
    // A path that is no folder changes nothing and gives false.
    bool set_folder(const std::string& folder);
    // The folder shown, without a final separator (except the root "/").
    const std::string& folder() const { return folder_; }
    // Reads the folder's files again, e.g. after one was made or deleted; the choice
    // is kept when the file is still there.
    void refresh();
    // The name of the chosen file, or "" when none is chosen.
    std::string chosen_file() const;
    // Marks the file of that name as the chosen one, or none where it is not listed or
    // the name is empty (without telling file_chosen).
    void choose_file(const std::string& name);
    // The listed file names, in list order.
    std::vector<std::string> files() const;

    // Captions over the tree and the list ("SELECT DIRECTORY", "SELECT DATABASE" ...).
    void set_captions(const QString& folder_caption, const QString& file_caption);

    QTreeView* folder_tree() const { return tree_; }
    QLineEdit* folder_box() const { return folder_box_; }
    QListWidget* file_list() const { return list_; }
    // The file list's choice: how its keys choose, and the window's word on a choice.
    ListChoice& file_choice() const { return *choice_; }

Q_SIGNALS:
    // The user went to another folder (the tree, the path box, or set_folder).
    void folder_changed(const QString& folder);
    // The user chose a file: highlighted it by a click or by the keys, or clicked it or
    // pressed Enter on it again.
    void file_chosen(const QString& name);

protected:
    // At a new font the tree's rows change height: the shown folder is brought into view again.
    void changeEvent(QEvent* event) override;

private:
    // Shows `folder` and lists its files; with `move_tree` the tree is brought to it (the
    // program's move), else the tree's current row, which the user moved there, is opened.
    bool go_to(const std::string& folder, bool move_tree);
    void fill_list();
    // Makes the folder shown the tree's current row, expanded, and brings it into view with the
    // names from their beginnings.
    void show_in_tree();
    // The same where the folder's row is not the tree's current row, expanded and in view (the
    // model read its parents or moved it in sorting); else nothing, so that a change the model
    // reports does not scroll the tree and draw it again.
    void keep_in_tree();

    std::vector<std::string> patterns_;
    std::string folder_;
    // The icons and types of the model's entries, asked by the model's reading thread too
    // until the model is gone.
    std::unique_ptr<QAbstractFileIconProvider> icons_;
    QFileSystemModel* model_ = nullptr;
    QLabel* folder_caption_ = nullptr;
    QLabel* file_caption_ = nullptr;
    QTreeView* tree_ = nullptr;
    QLineEdit* folder_box_ = nullptr;
    QListWidget* list_ = nullptr;
    ListChoice* choice_ = nullptr;
    bool moving_tree_ = false;  // the program moves the tree: no folder change of the user's
    bool placed_before_sort_ = false;  // the shown folder placed before its rows were sorted
};

}  // namespace velmorak
