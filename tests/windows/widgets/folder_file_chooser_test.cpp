// The folder and file chooser shows its names whole at every font: squeezed by its window to
// its smallest width, its list still shows the default events database's name without
// scrolling, a longer name whole once scrolled to, and its tree the folder shown in view and
// every folder's name from its beginning, never cut short; at a font chosen while it is shown
// too.

#include "windows/widgets/folder_file_chooser.h"

#include "windows/shell/shell_fixture.h"
#include "windows/widgets/cut_names.h"
#include "support/scratch_folders.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTest>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTreeView>

#include <filesystem>
#include <fstream>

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

}  // namespace
}  // namespace velmorak
