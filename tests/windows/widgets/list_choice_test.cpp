// A list whose highlight is its window's choice: every way a user moves the highlight chooses
// once, the program's own fills and marks choose nothing, and a refused choice puts the
// highlight back on the window's choice.

#include "windows/widgets/list_choice.h"

#include "keyboard_fixture.h"
#include "windows/shell/shell_fixture.h"

#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace velmorak {
namespace {

using test::settle_input;

// A list of five lines in a window of its own; the window's choice is the row it was last
// given, and `refuse` makes it refuse the next choice.
struct ChoiceList {
    ChoiceList() {
        list = new QListWidget(&window);
        window.resize(300, 300);
        list->resize(300, 300);
        choice = new ListChoice(*list, [this](int row) {
            chosen.push_back(row);
            choice->show_chosen(refuse ? window_choice : (window_choice = row));
            refuse = false;
        });
        choice->show({"Alpha", "Bravo", "Charlie", "Delta", "Echo"}, -1);
        test::bring_to_front(window);
        list->setFocus();
        settle_input();
    }
    ~ChoiceList() { window.hide(); }
    void click(int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(row)).center());
        settle_input();
    }
    void double_click(int row) {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        settle_input();
    }
    void key(Qt::Key k, const QString& text = {}) {
        QTest::keyClick(list, k, Qt::NoModifier);
        if (!text.isEmpty()) QTest::keyClicks(list, text);
        settle_input();
    }
    int marked() const {
        const auto items = list->selectedItems();
        return items.size() == 1 ? list->row(items.front()) : -1;
    }

    struct Application {
        Application() { test::test_application(); }
    } application;  // before the window
    QWidget window;
    QListWidget* list = nullptr;
    ListChoice* choice = nullptr;
    std::vector<int> chosen;
    int window_choice = -1;
    bool refuse = false;
};

// Each way of moving the highlight from the line clicked first (Bravo) chooses the line it
// marks, once.
TEST(ListChoice, EveryKeyThatMovesTheHighlightChoosesTheLineOnceAsAClickDoes) {
    const struct {
        const char* what;
        std::function<void(ChoiceList&)> move;
        int row;
    } moves[] = {
        {"a click", [](ChoiceList& l) { l.click(3); }, 3},
        {"a double click", [](ChoiceList& l) { l.double_click(3); }, 3},
        {"Down", [](ChoiceList& l) { l.key(Qt::Key_Down); }, 2},
        {"Up", [](ChoiceList& l) { l.key(Qt::Key_Up); }, 0},
        {"End", [](ChoiceList& l) { l.key(Qt::Key_End); }, 4},
        {"Home", [](ChoiceList& l) { l.key(Qt::Key_Home); }, 0},
        {"Page Down", [](ChoiceList& l) { l.key(Qt::Key_PageDown); }, 4},
        {"a typed letter", [](ChoiceList& l) { QTest::keyClicks(l.list, "d"); settle_input(); }, 3},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        ChoiceList l;
        l.click(1);
        EXPECT_EQ(l.chosen, std::vector<int>{1});
        m.move(l);
        EXPECT_EQ(l.chosen, (std::vector<int>{1, m.row}));
        EXPECT_EQ(l.marked(), m.row);
    }
}

// A click on the line chosen, or Enter on it, chooses it again; the program's fills and marks
// choose nothing; a line the user unmarks (Ctrl and a click) stays marked, chosen again.
TEST(ListChoice, TheChosenLineIsChosenAgainByAClickOrEnterAndTheProgramChoosesNothing) {
    ChoiceList l;
    l.choice->show({"Alpha", "Bravo", "Charlie", "Delta", "Echo"}, 2);
    l.choice->show({"Alpha", "Bravo", "Charlie"}, 1);
    l.choice->refill([&] { l.list->addItem("Delta"); }, 3);
    EXPECT_TRUE(l.chosen.empty());
    EXPECT_EQ(l.marked(), 3);
    l.window_choice = 3;
    l.click(3);
    l.key(Qt::Key_Return);
    EXPECT_EQ(l.chosen, (std::vector<int>{3, 3}));
    l.click(3, Qt::ControlModifier);
    EXPECT_EQ(l.marked(), 3);
    EXPECT_EQ(l.chosen, (std::vector<int>{3, 3, 3})) << "a click on the chosen line, as without Ctrl";
}

// A choice the window refuses puts the highlight back on its own choice, by a click or a key.
TEST(ListChoice, ARefusedChoiceLeavesTheHighlightOnTheWindowsChoice) {
    ChoiceList l;
    l.click(1);
    for (const bool by_key : {false, true}) {
        SCOPED_TRACE(by_key ? "Down" : "a click");
        l.refuse = true;
        if (by_key)
            l.key(Qt::Key_Down);
        else
            l.click(4);
        EXPECT_EQ(l.marked(), 1);
        EXPECT_EQ(l.chosen.size(), by_key ? 3u : 2u) << "chosen once";
    }
}

}  // namespace
}  // namespace velmorak
