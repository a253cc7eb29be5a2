#include "windows/widgets/folder_file_chooser.h"

#include "common/file_patterns.h"
#include "data/event_store.h"
#include "windows/widgets/list_choice.h"
#include "windows/widgets/marked_rows.h"
#include "windows/widgets/text_width.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>
#include <utility>

namespace velmorak {

namespace {

// A name as long as most: the default events database's file name.
const QString kTypicalName =
    QString::fromUtf8(kDefaultEventsDatabase.data(), static_cast<qsizetype>(kDefaultEventsDatabase.size())) +
    QString::fromUtf8(kEventsFileEnding.data(), static_cast<qsizetype>(kEventsFileEnding.size()));

// The path without "." and ".." parts and without a final separator.
std::string normal_folder(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path), ec).lexically_normal();
    std::string text = p.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// The icons and types of the folder tree's entries: a folder's as the desktop shows it, a file's
// the plain file icon and type. The tree shows folders only, but its model reads every entry of
// each folder it has read, again at each change the file system reports there, and asks each
// file's icon and type, which the desktop's own provider finds by matching the file's name
// against every kind of file the desktop knows (some 150,000 instructions a file, on the
// user-interface thread): a program writing beside the folder shown kept an open window busy.
class FolderIcons : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override {
        return info.isDir() ? QFileIconProvider::icon(info) : QFileIconProvider::icon(File);
    }
    QString type(const QFileInfo& info) const override {
        return info.isDir() ? QFileIconProvider::type(info) : QStringLiteral("File");
    }
};

}  // namespace

FolderFileChooser::FolderFileChooser(std::vector<std::string> patterns, QWidget* parent)
    : QWidget(parent), patterns_(std::move(patterns)), icons_(std::make_unique<FolderIcons>()) {
    model_ = new QFileSystemModel(this);
    model_->setIconProvider(icons_.get());
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath("/");

    folder_caption_ = new QLabel(this);
    folder_caption_->setWordWrap(true);
    folder_box_ = new QLineEdit(this);
    folder_box_->setObjectName("folder_path");
    folder_box_->setToolTip("The folder shown; type a folder and press Enter to go there");
    tree_ = new QTreeView(this);
    tree_->setObjectName("folder_tree");
    tree_->setModel(model_);
    tree_->setRootIndex(model_->index("/"));
    for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
    tree_->header()->hide();
    tree_->setToolTip("Click a folder to list its files");
    file_caption_ = new QLabel(this);
    file_caption_->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setObjectName("file_list");
    // The file highlighted is the one chosen, by a click or by the keys.
    choice_ = new ListChoice(*list_, [this](int row) { Q_EMIT file_chosen(list_->item(row)->text()); });
    // Folder and file names with marks over capitals are shown whole, and at any font as
    // wide as the default events database's name.
    fit_rows_to_marks(*tree_);
    fit_rows_to_marks(*list_);
    keep_width_for_names(*tree_, kTypicalName);
    keep_width_for_names(*list_, kTypicalName);
    folder_caption_->setBuddy(tree_);
    file_caption_->setBuddy(list_);
    folder_caption_->hide();
    file_caption_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(folder_caption_);
    layout->addWidget(folder_box_);
    layout->addWidget(tree_, 3);
    layout->addWidget(file_caption_);
    layout->addWidget(list_, 2);

    // The user moved the tree (a click, the keys): its row stays where it is, under the mouse.
    // Scrolled while the press is handled, the tree would highlight the row the mouse is over
    // then, another than the folder shown.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (moving_tree_ || !current.isValid()) return;
                go_to(model_->filePath(current).toStdString(), false);
            });
    // The tree reads folders in the background: once the shown folder's parents are
    // read, it is brought into view (reading the folder's own entries moves not its row).
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        const QString shown = QString::fromStdString(folder_);
        if (loaded == shown || !shown.startsWith(loaded)) return;
        keep_in_tree();
        placed_before_sort_ = true;
    });
    // The model sorts a folder's rows once it has read them, moving the shown folder's row:
    // it is brought into view again where it stands then.
    connect(model_, &QFileSystemModel::layoutChanged, this, [this] {
        if (std::exchange(placed_before_sort_, false)) keep_in_tree();
    });
    // A folder read afresh (its time of change) tells the tree it may hold folders again,
    // though laid out expanded it showed none: the tree then turns the arrow beside the row
    // without drawing it (it draws the changed cell only), so the whole line is drawn again.
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& top_left, const QModelIndex& bottom_right) {
                if (top_left.column() > 0) return;
                for (int row = top_left.row(); row <= bottom_right.row(); ++row) {
                    const QModelIndex folder = top_left.sibling(row, 0);
                    if (!tree_->isExpanded(folder)) continue;
                    const QRect cell = tree_->visualRect(folder);
                    if (cell.isValid()) tree_->viewport()->update(0, cell.top(), tree_->viewport()->width(), cell.height());
                }
            });
    connect(folder_box_, &QLineEdit::returnPressed, this, [this] {
        if (!set_folder(folder_box_->text().toStdString())) folder_box_->setText(QString::fromStdString(folder_));
    });
}

void FolderFileChooser::set_captions(const QString& folder_caption, const QString& file_caption) {
    folder_caption_->setText(folder_caption);
    file_caption_->setText(file_caption);
    folder_caption_->setVisible(!folder_caption.isEmpty());
    file_caption_->setVisible(!file_caption.isEmpty());
}

bool FolderFileChooser::set_folder(const std::string& folder) { return go_to(folder, true); }

bool FolderFileChooser::go_to(const std::string& folder, bool move_tree) {
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return false;
    folder_ = normal_folder(folder);
    folder_box_->setText(QString::fromStdString(folder_));
    if (move_tree) {
        show_in_tree();
    } else if (const QModelIndex index = model_->index(QString::fromStdString(folder_)); index.isValid()) {
        tree_->expand(index);
    }
    fill_list();
    Q_EMIT folder_changed(QString::fromStdString(folder_));
    return true;
}

void FolderFileChooser::show_in_tree() {
    moving_tree_ = true;
    const QModelIndex index = model_->index(QString::fromStdString(folder_));
    if (index.isValid()) {
        tree_->setCurrentIndex(index);
        tree_->expand(index);
        tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
        // The names begin at the tree's left edge; a deep folder's name may run on past the
        // right one, the tree scrolling sideways to it.
        tree_->horizontalScrollBar()->setValue(0);
    }
    moving_tree_ = false;
}

FolderFileChooser::~FolderFileChooser() {
    // The model's reading thread asks icons_ until the model has stopped it.
    delete model_;
}

void FolderFileChooser::keep_in_tree() {
    const QModelIndex index = model_->index(QString::fromStdString(folder_));
    if (!index.isValid()) return;
    const QRect row = tree_->visualRect(index);
    const bool in_view = row.isValid() && row.top() >= 0 && row.bottom() < tree_->viewport()->height();
    if (tree_->currentIndex() != index || !tree_->isExpanded(index) || !in_view) show_in_tree();
}

void FolderFileChooser::fill_list() {
    QStringList names;
    for (const std::string& name : files_matching(folder_, patterns_)) names << QString::fromStdString(name);
    choice_->show(names, -1);
}

void FolderFileChooser::refresh() {
    const std::string chosen = chosen_file();
    fill_list();
    if (!chosen.empty()) choose_file(chosen);
}

std::string FolderFileChooser::chosen_file() const {
    // The line marked, which may not be the current one: a refused line the keys stay on is not.
    const QList<QListWidgetItem*> marked = list_->selectedItems();
    return marked.isEmpty() ? std::string() : marked.front()->text().toStdString();
}

void FolderFileChooser::choose_file(const std::string& name) {
    // Compared as written: Qt's own search of a list ignores the case of some letters.
    const QString wanted = QString::fromStdString(name);
    int row = -1;
    for (int i = 0; i < list_->count() && !name.empty(); ++i)
        if (list_->item(i)->text() == wanted) row = i;
    choice_->show_chosen(row);
}

std::vector<std::string> FolderFileChooser::files() const {
    std::vector<std::string> names;
    for (int i = 0; i < list_->count(); ++i) names.push_back(list_->item(i)->text().toStdString());
    return names;
}

void FolderFileChooser::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && !folder_.empty()) show_in_tree();
}

}  // namespace velmorak
