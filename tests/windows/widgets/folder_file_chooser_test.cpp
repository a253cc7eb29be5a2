// The folder and file chooser shows its names whole at every font: squeezed by its window to
// its smallest width, its list still shows the default events database's name without
// scrolling, a longer name whole once scrolled to, and its tree the folder shown in view and
// every folder's name from its beginning, never cut short; at a font chosen while it is shown
// too, and a folder made while it is shown once the tree has read it. What another program
// makes and deletes beside the folder shown costs the tree the measuring of the rows it
// brings, not of every row the tree has loaded.

#include "windows/widgets/folder_file_chooser.h"

#include "windows/shell/shell_fixture.h"
#include "windows/widgets/cut_names.h"
#include "windows/widgets/marked_rows.h"
#include "windows/widgets/stale_layout.h"
#include "support/own_mounts.h"
#include "support/scratch_folders.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTest>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTreeView>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace velmorak {
namespace {

using test::settle;

TEST(FolderFileChooser, NamesAreWholeInTheListAndTreeAtEveryFontWhenTheWindowSqueezesIt) {
    test::test_application();
    const QFont started = QApplication::font();
    const auto restore = qScopeGuard([&] {
        QApplication::setFont(started);
        settle();
    });
    const std::filesystem::path folder =
        test::scratch_folder("velmorak_chooser_", "") / "Örebro events of the long winter";
    std::filesystem::create_directories(folder);
    for (const char* file : {"élan.zod.mdb", "Velmorak.zod.mdb", "Events of the whole family since 1850.zod.mdb"})
        std::ofstream(folder / file) << "x";

    // The chooser beside a part that takes every pixel the window can spare.
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* chooser = new FolderFileChooser({"*.zod.mdb"}, &window);
    auto* greedy = new QWidget(&window);
    greedy->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    greedy->setMinimumWidth(2000);
    layout->addWidget(chooser);
    layout->addWidget(greedy, 1);
    // The tree reads the folders in the background: the test goes on once it has read the
    // folder that holds the one shown, with its rows sorted.
    auto* folders = qobject_cast<QFileSystemModel*>(chooser->folder_tree()->model());
    ASSERT_NE(folders, nullptr);
    QSignalSpy loaded(folders, &QFileSystemModel::directoryLoaded);
    ASSERT_TRUE(chooser->set_folder(folder.string()));
    window.resize(100, 600);
    window.show();
    const QString parent = QString::fromStdString(folder.parent_path().string());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const QList<QVariant>& signal : loaded)
            if (signal.at(0).toString() == parent) return true;
        return false;
    }));
    settle();

    for (const double factor : {1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(factor);
        QFont font = started;
        font.setPointSizeF(started.pointSizeF() * factor);
        QApplication::setFont(font);
        window.resize(100, 600);
        settle();
        QListWidget* list = chooser->file_list();
        const auto listed = list->findItems("Velmorak.zod.mdb", Qt::MatchExactly);
        ASSERT_EQ(listed.size(), 1);
        list->scrollToItem(listed.front());
        list->horizontalScrollBar()->setValue(0);
        settle();
        const QRect row = list->visualItemRect(listed.front());
        EXPECT_LE(row.left() + list->fontMetrics().horizontalAdvance("Velmorak.zod.mdb"), list->viewport()->width())
            << "the list is " << list->viewport()->width() << " pixels wide";
        // The folder shown is in view in the tree, and every name in view whole.
        QTreeView* tree = chooser->folder_tree();
        EXPECT_TRUE(tree->viewport()->rect().intersects(tree->visualRect(tree->currentIndex())))
            << "the folder shown stands at " << tree->visualRect(tree->currentIndex()).y() << " in a tree "
            << tree->viewport()->height() << " pixels high";
        std::string cut;
        for (const std::string& name : test::cut_names(&window)) cut += "\n  " + name;
        EXPECT_TRUE(cut.empty()) << cut;
    }
}

// The chooser beside a part that takes every pixel the window can spare, squeezed to its
// smallest width, showing `folder` once its tree has read the folder and the one holding it.
struct SqueezedChooser {
    explicit SqueezedChooser(const std::filesystem::path& folder) : shown(folder) {
        auto* layout = new QHBoxLayout(&window);
        chooser = new FolderFileChooser({"*.zod.mdb"}, &window);
        auto* greedy = new QWidget(&window);
        greedy->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        greedy->setMinimumWidth(2000);
        layout->addWidget(chooser);
        layout->addWidget(greedy, 1);
        tree = chooser->folder_tree();
        model = qobject_cast<QFileSystemModel*>(tree->model());
        loaded = std::make_unique<QSignalSpy>(model, &QFileSystemModel::directoryLoaded);
        EXPECT_TRUE(chooser->set_folder(folder.string()));
        window.resize(100, 600);
        window.show();
        EXPECT_TRUE(read(folder.parent_path(), 1) && read(folder, 1));
        settle();
    }
    // How many times the tree's model has read `folder`.
    int reads_of(const std::filesystem::path& folder) const {
        const QString path = QString::fromStdString(folder.string());
        int reads = 0;
        for (const QList<QVariant>& signal : *loaded) reads += signal.at(0).toString() == path;
        return reads;
    }
    // Waits, by the model's reports, until it has read `folder` `times` times in all.
    bool read(const std::filesystem::path& folder, int times) const {
        return QTest::qWaitFor([&] { return reads_of(folder) >= times; }, 60000);
    }
    // The rows the tree shows.
    int rows() const {
        int shown_rows = 0;
        for (QModelIndex row = model->index(0, 0, tree->rootIndex()); row.isValid(); row = tree->indexBelow(row))
            ++shown_rows;
        return shown_rows;
    }
    std::string cut() {
        std::string names;
        for (const std::string& name : test::cut_names(&window)) names += "\n  " + name;
        return names;
    }

    std::filesystem::path shown;
    QWidget window;
    FolderFileChooser* chooser = nullptr;
    QTreeView* tree = nullptr;
    QFileSystemModel* model = nullptr;
    std::unique_ptr<QSignalSpy> loaded;
};

// A folder made in the folder the tree shows, with a name wider than the tree's column, widens
// the column to show it whole once the tree has read the folder. The tree shows the folders
// above the one it shows, the temporary folder among them, where a folder of another program or
// test with a longer name would make the column wide enough before: the test runs over a
// temporary folder of its own where the system gives it one.
TEST(FolderFileChooser, AFolderMadeInTheFolderShownIsWholeInTheTreeOnceTheTreeHasReadIt) {
    if (test::enter_own_mounts().empty())
        ::mount("tmpfs", std::filesystem::temp_directory_path().c_str(), "tmpfs", 0, "size=64m");
    test::test_application();
    const std::filesystem::path folder = test::scratch_folder("velmorak_chooser_", "made") / "Örebro";
    std::filesystem::create_directories(folder / "Old");
    SqueezedChooser shown(folder);
    const QString name = "Ärztliche Gutachten der ganzen Familie seit dem Jahr 1850 und früher";
    ASSERT_LT(shown.tree->columnWidth(0), shown.tree->fontMetrics().horizontalAdvance(name));

    const int reads = shown.reads_of(folder);
    std::filesystem::create_directory(folder / name.toStdString());
    const QString made = QString::fromStdString((folder / name.toStdString()).string());
    ASSERT_TRUE(shown.read(folder, reads + 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.model->index(made).isValid(); }, 60000));
    settle();
    shown.tree->scrollTo(shown.model->index(made));
    settle();
    EXPECT_GE(shown.tree->columnWidth(0), shown.tree->fontMetrics().horizontalAdvance(name));
    const std::string cut = shown.cut();
    EXPECT_TRUE(cut.empty()) << cut;
}

// A click on a folder in the tree, the folder shown in the middle of its rows, goes to the
// folder clicked and highlights it, where it stands under the mouse: the tree does not scroll
// while it handles the press, which would leave the highlight on the folder that came under
// the mouse instead, nor once the tree has read the folder clicked. The tree shows the
// folders above the one it shows, the temporary folder among them, where a folder another
// test makes or removes would move the rows below it: the test runs over a temporary folder of
// its own where the system gives it one.
TEST(FolderFileChooser, AFolderClickedIsTheFolderShownAndTheOneHighlightedWhereItStands) {
    if (test::enter_own_mounts().empty())
        ::mount("tmpfs", std::filesystem::temp_directory_path().c_str(), "tmpfs", 0, "size=64m");
    test::test_application();
    const std::filesystem::path root = test::scratch_folder("velmorak_chooser_", "clicked");
    for (int n = 10; n < 50; ++n) std::filesystem::create_directories(root / ("Folder " + std::to_string(n)));
    SqueezedChooser shown(root / "Folder 30");
    ASSERT_TRUE(shown.read(root, 1));
    settle();
    for (const char* clicked : {"Folder 31", "Folder 27", "Folder 33"}) {
        SCOPED_TRACE(clicked);
        const std::filesystem::path folder = root / clicked;
        const QModelIndex row = shown.model->index(QString::fromStdString(folder.string()));
        ASSERT_TRUE(row.isValid());
        const QRect before = shown.tree->visualRect(row);
        // On the folder's icon, at the start of its name.
        const QPoint at(before.left() + shown.tree->iconSize().width() / 2 + 2, before.center().y());
        ASSERT_TRUE(shown.tree->viewport()->rect().contains(at) && before.top() >= 0 &&
                    before.bottom() < shown.tree->viewport()->height())
            << "the folder to click is in view: " << before.x() << ", " << before.y() << " in "
            << shown.tree->viewport()->width() << " x " << shown.tree->viewport()->height();
        QTest::mouseClick(shown.tree->viewport(), Qt::LeftButton, {}, at);
        settle();
        const auto highlighted = [&] {
            std::string names;
            for (const QModelIndex& index : shown.tree->selectionModel()->selectedRows())
                names += (names.empty() ? "" : ", ") + shown.model->fileName(index).toStdString();
            return names;
        };
        EXPECT_EQ(shown.chooser->folder(), folder.string());
        EXPECT_EQ(shown.chooser->folder_box()->text().toStdString(), folder.string());
        EXPECT_EQ(shown.tree->currentIndex(), row);
        EXPECT_EQ(highlighted(), clicked);
        EXPECT_EQ(shown.tree->indexAt(at), row) << "the folder clicked moved from under the mouse";
        // The tree reads the folder clicked, as it opens it.
        ASSERT_TRUE(shown.read(folder, 1));
        settle();
        EXPECT_EQ(highlighted(), clicked) << "once the folder clicked is read";
        EXPECT_EQ(shown.tree->currentIndex(), row);
    }
}

// Another program makes a folder beside the folder shown, which has no folders of its own, then
// writes in the folder shown and beside it: the tree lays its rows out anew for the folder made,
// and then reads the folder's details afresh (its time of change), which tells the tree the
// folder may hold folders again. What the screen shows of the tree is what it draws.
TEST(FolderFileChooser, AFolderShownIsDrawnAsItIsAfterAnotherProgramWritesInItAndBesideIt) {
    test::test_application();
    const std::filesystem::path root = test::scratch_folder("velmorak_chooser_", "written");
    const std::filesystem::path folder = root / "Shown";
    std::filesystem::create_directories(folder);
    SqueezedChooser shown(folder);
    const std::filesystem::path made[] = {root / "Beside", folder / "Velmorak.zod.mdb", root / "Velmorak.zod.mdb"};
    for (const std::filesystem::path& written : made) {
        const std::filesystem::path read = written.parent_path();
        const int reads = shown.reads_of(read);
        if (written.extension().empty())
            std::filesystem::create_directory(written);
        else
            std::ofstream(written) << "x";
        ASSERT_TRUE(shown.read(read, reads + 1)) << written;
        settle();
    }
    const std::optional<QRect> stale = test::stale_pixels(&shown.window);
    ASSERT_TRUE(stale.has_value());
    EXPECT_TRUE(stale->isNull()) << "the screen shows at " << stale->x() << ", " << stale->y() << " ("
                                 << stale->width() << " x " << stale->height() << ") what the tree no longer draws";
}

// A delegate that counts the rows it measures.
class CountingRows : public MarkedRowsDelegate {
public:
    using MarkedRowsDelegate::MarkedRowsDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ++measured;
        return MarkedRowsDelegate::sizeHint(option, index);
    }
    mutable int measured = 0;
};

// What files and folders made and deleted in the folder shown cost a tree that has loaded the
// folder among `beside` others.
struct Burst {
    int rows = 0;
    int measured = 0;
};

Burst burst_in_folder_among(int beside) {
    const std::filesystem::path root = test::scratch_folder("velmorak_chooser_", "among " + std::to_string(beside));
    for (int n = 0; n < beside; ++n) std::filesystem::create_directories(root / ("Charts " + std::to_string(n)));
    const std::filesystem::path folder = root / "Shown";
    std::filesystem::create_directories(folder);
    SqueezedChooser shown(folder);
    auto* counting = new CountingRows(shown.tree);
    shown.tree->setItemDelegate(counting);
    settle();
    counting->measured = 0;
    // One at a time, as another program writes, each awaited until the tree has read it.
    int reads = shown.reads_of(folder);
    const auto change = [&](const auto& step) {
        step();
        EXPECT_TRUE(shown.read(folder, ++reads));
    };
    for (int n = 0; n < 4; ++n) {
        const std::filesystem::path made = folder / ("Download " + std::to_string(n));
        change([&] { std::filesystem::create_directory(made); });
        change([&] { std::ofstream(made.string() + ".zod.mdb") << "x"; });
    }
    for (int n = 0; n < 4; ++n) {
        const std::filesystem::path made = folder / ("Download " + std::to_string(n));
        change([&] { std::filesystem::remove(made); });
        change([&] { std::filesystem::remove(made.string() + ".zod.mdb"); });
    }
    settle();
    return {shown.rows(), counting->measured};
}

// The tree has read every folder above the one it shows, the temporary folder among them, so
// that folders other tests make and remove there as this test runs have the tree lay its rows
// out again: the test runs over a temporary folder of its own where the system gives it one
// (a test run on its own), and counts only what its own changes cost.
TEST(FolderFileChooser, ChangesInTheFolderShownMeasureNoneOfTheRowsTheTreeHadLoaded) {
    if (test::enter_own_mounts().empty())
        ::mount("tmpfs", std::filesystem::temp_directory_path().c_str(), "tmpfs", 0, "size=64m");
    test::test_application();
    const Burst few = burst_in_folder_among(20);
    const Burst many = burst_in_folder_among(320);
    ASSERT_GT(many.rows, few.rows + 250);
    // The rows in view are measured for their height as the tree lays itself out again: the
    // same in both trees. Each row the larger tree has loaded more, measured at each change
    // (the tree fitting its column to all its rows), would cost thousands more.
    EXPECT_LT(many.measured - few.measured, many.rows - few.rows)
        << few.measured << " measurings among " << few.rows << " rows, " << many.measured << " among " << many.rows;
}

}  // namespace
}  // namespace velmorak
