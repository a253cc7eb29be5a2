// Captions kept within the screen: a caption too wide for its room is laid over as few lines
// as keep within it, about even, its words in order; at a font where it fits it is shown as
// designed, and a control's caption follows the font the user chooses while it is shown. A
// tree of names shows each name whole as it comes: added, changed, brought into view by a
// folder expanded, or drawn at a new font.

#include "windows/widgets/text_width.h"

#include "windows/shell/shell_fixture.h"
#include "windows/widgets/cut_names.h"
#include "windows/widgets/marked_rows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardItemModel>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace velmorak {
namespace {

using test::settle;

// Ten pixels a character of the widest line: the lines a caption is laid in can be told by
// counting.
int ten_a_character(const QString& text) {
    qsizetype widest = 0;
    for (const QString& line : text.split('\n')) widest = std::max(widest, line.size());
    return 10 * static_cast<int>(widest);
}

TEST(CaptionLines, ACaptionTooWideForItsRoomIsLaidOverTheFewestEvenLinesThatKeepWithinIt) {
    struct Case {
        const char* what;
        QString caption;
        int room;
        std::vector<QString> lines;
    };
    const Case cases[] = {
        {"fits: as designed", "GIVE NAMES TO THE STAR GROUPS", 290, {"GIVE NAMES TO THE STAR GROUPS"}},
        {"its own line breaks kept where it fits", "Display stars\nin their colour", 150, {"Display stars\nin their colour"}},
        {"two lines, the longer as short as can be", "GIVE NAMES TO THE STAR GROUPS", 200,
         {"GIVE NAMES TO", "THE STAR GROUPS"}},
        {"three lines where two do not keep within", "ADD NEW ASPECT AND ASSOCIATED ORBS", 150,
         {"ADD NEW ASPECT", "AND ASSOCIATED", "ORBS"}},
        {"its own line breaks give way", "Display stars in the\nselected colour", 190,
         {"Display stars in", "the selected colour"}},
        {"a word wider than the room stands alone", "RECALCULATE DATABASE", 50, {"RECALCULATE", "DATABASE"}},
        {"one word is left as it is", "RECALCULATE", 50, {"RECALCULATE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(caption_lines(c.caption, c.room, ten_a_character), c.lines);
    }
}

// A command, a check box and a label on the test's screen, at the application's font and at
// one so large that each caption on one line would pass half the screen's width: laid over
// lines within that half there, and back as designed when the font is set back.
TEST(CaptionWithinScreen, ALongCaptionIsLaidOverLinesAtALargeFontAndShownAsDesignedAgainAtTheFirst) {
    test::test_application();
    const QFont started = QApplication::font();
    const auto restore = qScopeGuard([&] {
        QApplication::setFont(started);
        settle();
    });
    const QString caption = "GIVE NAMES TO THE STAR GROUPS";
    QWidget window;
    auto* command = new QPushButton(caption, &window);
    auto* box = new QCheckBox(caption, &window);
    auto* label = new QLabel(caption, &window);
    keep_caption_within_screen(*command);
    keep_caption_within_screen(*box);
    keep_caption_within_screen(*label);
    window.show();
    settle();
    const int half = window.screen()->availableGeometry().width() / 2;
    ASSERT_LT(command->fontMetrics().horizontalAdvance(caption), half) << "the test's font fits the screen";
    const auto texts = [&] { return QStringList{command->text(), box->text(), label->text()}; };
    EXPECT_EQ(texts(), QStringList({caption, caption, caption}));

    QFont large = started;
    large.setPointSizeF(started.pointSizeF() * (2.0 * half / command->fontMetrics().horizontalAdvance(caption)));
    QApplication::setFont(large);
    settle();
    for (const QString& shown : texts()) {
        EXPECT_TRUE(shown.contains('\n')) << shown.toStdString();
        EXPECT_EQ(QString(shown).replace('\n', ' '), caption);
        EXPECT_LE(command->fontMetrics().size(Qt::TextShowMnemonic, shown).width(), half) << shown.toStdString();
    }
    EXPECT_LE(label->sizeHint().width(), half);

    QApplication::setFont(started);
    settle();
    EXPECT_EQ(texts(), QStringList({caption, caption, caption}));
}

// A tree of short names in a window narrower than a long one, its folder "Charts" expanded and
// "Archive" not: each way a long name comes into view shows it whole, the column widened to it
// (the tree scrolling sideways to its end); a smaller font narrows the column again.
TEST(NamesInATree, ANameShownIsWholeWhenAddedChangedBroughtIntoViewOrDrawnAtALargerFont) {
    test::test_application();
    const QString long_name = "Events of the whole family since 1850, with the cousins abroad.zod.mdb";
    struct Case {
        const char* what;
        std::function<void(QTreeView&, QStandardItemModel&)> change;
    };
    const auto charts = [](QStandardItemModel& model) { return model.item(0); };
    const Case cases[] = {
        {"a long name added to a folder shown",
         [&](QTreeView&, QStandardItemModel& model) { charts(model)->appendRow(new QStandardItem(long_name)); }},
        {"a name shown changed to a long one",
         [&](QTreeView&, QStandardItemModel& model) { charts(model)->child(0)->setText(long_name); }},
        {"a long name added at the top",
         [&](QTreeView&, QStandardItemModel& model) { model.appendRow(new QStandardItem(long_name)); }},
        {"a folder expanded that holds a long name, in a folder of its own left expanded",
         [&](QTreeView& tree, QStandardItemModel& model) {
             QStandardItem* archive = model.item(1);
             QStandardItem* old = archive->child(0);
             old->appendRow(new QStandardItem(long_name));
             tree.expand(old->index());
             tree.expand(archive->index());
         }},
        {"a larger font",
         [&](QTreeView& tree, QStandardItemModel&) {
             QFont large = tree.font();
             large.setPointSizeF(tree.font().pointSizeF() * 4);
             tree.setFont(large);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* tree = new QTreeView(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(tree);
        QStandardItemModel model;
        for (const char* folder : {"Charts", "Archive"}) {
            auto* item = new QStandardItem(folder);
            for (const char* name : {"élan.zod.mdb", "Old"}) item->appendRow(new QStandardItem(name));
            model.appendRow(item);
        }
        tree->setModel(&model);
        tree->header()->hide();
        fit_rows_to_marks(*tree);
        keep_width_for_names(*tree, "Velmorak.zod.mdb");
        tree->expand(model.item(0)->index());
        window.resize(tree->minimumWidth() + 20, 600);
        window.show();
        settle();
        ASSERT_LT(tree->columnWidth(0), tree->fontMetrics().horizontalAdvance(long_name));
        const int before = tree->columnWidth(0);

        c.change(*tree, model);
        settle();
        EXPECT_GT(tree->columnWidth(0), before);
        std::string cut;
        for (const std::string& name : test::cut_names(&window)) cut += "\n  " + name;
        EXPECT_TRUE(cut.empty()) << cut;
        // Each row as wide as the style measures its name afresh, not only as the tree's own
        // delegate, which keeps the sizes it measured, says.
        const QStyledItemDelegate afresh;
        const QStyleOptionViewItem option = row_options(*tree);
        for (QModelIndex row = model.index(0, 0); row.isValid(); row = tree->indexBelow(row))
            EXPECT_GE(tree->visualRect(row).width(), afresh.sizeHint(option, row).width())
                << row.data().toString().toStdString();
    }

    // A font set back narrows the column to the names it shows at it.
    QWidget window;
    auto* tree = new QTreeView(&window);
    (new QVBoxLayout(&window))->addWidget(tree);
    QStandardItemModel model;
    model.appendRow(new QStandardItem("Velmorak.zod.mdb"));
    tree->setModel(&model);
    keep_width_for_names(*tree, "Velmorak.zod.mdb");
    window.show();
    settle();
    const int at_first = tree->columnWidth(0);
    const QFont first = tree->font();
    QFont large = first;
    large.setPointSizeF(first.pointSizeF() * 3);
    tree->setFont(large);
    settle();
    EXPECT_GT(tree->columnWidth(0), 2 * at_first);
    tree->setFont(first);
    settle();
    EXPECT_EQ(tree->columnWidth(0), at_first);
}

}  // namespace
}  // namespace velmorak
