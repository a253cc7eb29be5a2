// A list whose highlight is its window's choice: every way a user moves the highlight chooses
// once, the program's own fills and marks choose nothing, and a refused choice puts the
// highlight back on the window's choice. A list that chooses once the keys rest chooses only
// the line a held key stops on, and any other input chooses it first: a button pressed at
// once acts on it, and input whose choice was refused goes no further.

#include "windows/widgets/list_choice.h"

#include "keyboard_fixture.h"
#include "keys_rest.h"
#include "windows/shell/shell_fixture.h"

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace velmorak {
namespace {

using test::settle_input;

// A list of five lines in a window of its own; the window's choice is the row it was last
// given, and `refuse` makes it refuse the next choice. `also` runs with each choice (a
// message shown, the choice refused by word). The button "&Go" notes the window's choice
// each time it is pressed.
struct ChoiceList {
    explicit ChoiceList(ListChoice::Moves moves = ListChoice::Moves::choose) {
        list = new QListWidget(&window);
        window.resize(300, 400);
        list->resize(300, 300);
        go = new QPushButton("&Go", &window);
        go->move(0, 320);
        QObject::connect(go, &QPushButton::clicked, [this] { acted_on.push_back(window_choice); });
        exit = new QPushButton("Exit", &window);
        exit->move(150, 320);
        acts_on_no_choice(*exit);
        QObject::connect(exit, &QPushButton::clicked, [this] { ++exits; });
        choice = new ListChoice(
            *list,
            [this](int row) {
                chosen.push_back(row);
                choice->show_chosen(refuse ? window_choice : (window_choice = row));
                refuse = false;
                if (also) also(row);
            },
            true, moves);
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
    std::function<void(int)> also;
    QPushButton* go = nullptr;
    std::vector<int> acted_on;
    QPushButton* exit = nullptr;  // leaves without a choice
    int exits = 0;
};

// A list that chooses once the keys rest, Alpha clicked.
struct KeysRestList : ChoiceList {
    KeysRestList() : ChoiceList(ListChoice::Moves::when_keys_rest) {
        click(0);
        chosen.clear();
    }
    void press_go() {
        QTest::mouseClick(go, Qt::LeftButton);
        settle_input();
    }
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

namespace velmorak {
namespace {

// Held Down (a press and its repeats), End, Page Down and typed letters move the highlight at
// once, and choose nothing until the keys rest: then the line they stopped on, once. Keys
// that come back to the chosen line choose nothing.
TEST(ListChoice, AHeldKeyChoosesOnlyTheLineItStopsOnOnceTheKeysRest) {
    const struct {
        const char* what;
        std::function<void(ChoiceList&)> keys;
        int row;
        std::vector<int> chosen;
    } cases[] = {
        {"Down held", [](ChoiceList& l) { EXPECT_TRUE(test::hold_key(l.list, Qt::Key_Down, 3)); }, 4, {4}},
        {"End", [](ChoiceList& l) { QTest::keyClick(l.list, Qt::Key_End); }, 4, {4}},
        {"Page Down", [](ChoiceList& l) { QTest::keyClick(l.list, Qt::Key_PageDown); }, 4, {4}},
        {"typed letters", [](ChoiceList& l) { QTest::keyClicks(l.list, "ch"); }, 2, {2}},
        {"Down, Down and Up twice", [](ChoiceList& l) {
             for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up}) QTest::keyClick(l.list, k);
         }, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeysRestList l;
        c.keys(l);
        EXPECT_EQ(l.marked(), c.row) << "the highlight moves at once";
        EXPECT_TRUE(l.chosen.empty()) << "nothing chosen before the keys rest";
        ASSERT_TRUE(test::keys_rest());
        EXPECT_EQ(l.chosen, c.chosen);
        EXPECT_EQ(l.marked(), c.row);
    }
}

// Whatever else the user does before the keys rest chooses their line first, once: a button
// pressed at once (by a click, by its shortcut, by Space once the focus is on it) acts on it,
// and so do Enter and Tab. A click on the keys' line chooses it once; a click on another line
// chooses only that line.
TEST(ListChoice, AnyOtherInputBeforeTheKeysRestChoosesTheirLineFirst) {
    const struct {
        const char* what;
        std::function<void(KeysRestList&)> input;
        std::vector<int> chosen;
        std::vector<int> acted_on;
    } cases[] = {
        {"a click on the button", [](KeysRestList& l) { l.press_go(); }, {3}, {3}},
        {"the button's shortcut",
         [](KeysRestList& l) {
             QTest::keyClick(l.list, Qt::Key_G, Qt::AltModifier);
             // The shortcut presses the button as the user sees it pressed: its click comes later.
             for (int events = 0; events < 1000 && l.acted_on.empty(); ++events)
                 QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
         },
         {3}, {3}},
        {"Space on the button",
         [](KeysRestList& l) {
             l.go->setFocus();
             QTest::keyClick(l.go, Qt::Key_Space);
             settle_input();
         },
         {3}, {3}},
        {"Enter", [](KeysRestList& l) { l.key(Qt::Key_Return); }, {3}, {}},
        {"Tab", [](KeysRestList& l) { l.key(Qt::Key_Tab); }, {3}, {}},
        {"a click on the keys' line", [](KeysRestList& l) { l.click(3); }, {3}, {}},
        {"a click on another line", [](KeysRestList& l) { l.click(1); }, {1}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeysRestList l;
        ASSERT_TRUE(test::hold_key(l.list, Qt::Key_Down, 2));
        ASSERT_TRUE(l.chosen.empty());
        c.input(l);
        EXPECT_EQ(l.chosen, c.chosen);
        EXPECT_EQ(l.acted_on, c.acted_on) << "the window's choice as the button acted";
        ASSERT_TRUE(test::keys_rest());
        EXPECT_EQ(l.chosen, c.chosen) << "nothing is chosen again once the keys would have rested";
    }
}

// Leaving acts on no choice: Escape, the window closed or hidden, or a click on a control
// that leaves without a choice let the keys' line go unchosen, and nothing is chosen once the
// keys would have rested. The control pressed acts.
TEST(ListChoice, LeavingTheWindowLetsTheKeysLineGoUnchosen) {
    const struct {
        const char* what;
        std::function<void(KeysRestList&)> input;
        int exits;
    } cases[] = {
        {"Escape, which presses Exit", [](KeysRestList& l) { l.key(Qt::Key_Escape); }, 1},
        {"the window closed", [](KeysRestList& l) { l.window.close(); }, 0},
        {"the window hidden", [](KeysRestList& l) { l.window.hide(); }, 0},
        {"a click on Exit",
         [](KeysRestList& l) {
             QTest::mouseClick(l.exit, Qt::LeftButton);
             settle_input();
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeysRestList l;
        ASSERT_TRUE(test::hold_key(l.list, Qt::Key_Down, 2));
        c.input(l);
        EXPECT_FALSE(l.choice->pending());
        EXPECT_EQ(l.exits, c.exits);
        ASSERT_TRUE(test::keys_rest());
        EXPECT_TRUE(l.chosen.empty()) << "chosen: " << ::testing::PrintToString(l.chosen);
        EXPECT_EQ(l.window_choice, 0);
    }
}

// Single keys, each let rest, pass lines the window refuses by marking its own choice again:
// the window's choice stays marked after each refusal while the next key moves on from the
// refused line, so Down after Down reaches the line after them, and Up comes back past them.
TEST(ListChoice, SingleKeysPassTheLinesTheWindowRefuses) {
    KeysRestList l;
    const auto key_at_rest = [&](Qt::Key key, bool refused) {
        l.refuse = refused;
        l.key(key);
        ASSERT_TRUE(test::keys_rest());
    };
    key_at_rest(Qt::Key_Down, true);
    EXPECT_EQ(l.marked(), 0) << "the window's choice stays marked";
    key_at_rest(Qt::Key_Down, true);
    EXPECT_EQ(l.marked(), 0);
    key_at_rest(Qt::Key_Down, false);
    EXPECT_EQ(l.chosen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(l.marked(), 3);
    key_at_rest(Qt::Key_Up, true);
    key_at_rest(Qt::Key_Up, true);
    key_at_rest(Qt::Key_Up, false);
    EXPECT_EQ(l.chosen, (std::vector<int>{1, 2, 3, 2, 1, 0}));
    EXPECT_EQ(l.marked(), 0);
    l.press_go();
    EXPECT_EQ(l.acted_on, std::vector<int>{0});
}

// The keys' line chosen as a button is pressed, and refused: by the window marking its own
// choice (the highlight goes back to it), by its word (the line stays marked), or told in a
// message (a modal window over the list's): the press goes no further, and the button acts
// on nothing. A press on a list that the choice filled afresh goes no further either, since
// its line under the mouse is not the line the user saw.
TEST(ListChoice, InputThatMadeARefusedChoiceOrFilledAListAfreshGoesNoFurther) {
    const struct {
        const char* what;
        std::function<void(KeysRestList&)> refusal;
        int marked;
    } refusals[] = {
        {"the window's own choice marked", [](KeysRestList& l) { l.refuse = true; }, 0},
        {"refused by word", [](KeysRestList& l) { l.also = [&l](int) { l.choice->refuse(); }; }, 3},
        {"a message",
         [](KeysRestList& l) {
             l.also = [&l](int) {
                 QDialog message(&l.window);
                 message.setModal(true);
                 QTimer::singleShot(0, &message, &QDialog::accept);
                 message.exec();
             };
         },
         3},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        KeysRestList l;
        r.refusal(l);
        ASSERT_TRUE(test::hold_key(l.list, Qt::Key_Down, 2));
        l.press_go();
        EXPECT_EQ(l.chosen, std::vector<int>{3});
        EXPECT_TRUE(l.acted_on.empty());
        EXPECT_EQ(l.marked(), r.marked);
        l.press_go();
        EXPECT_EQ(l.acted_on.size(), 1u) << "the next press acts";
    }

    for (const bool filled_afresh : {true, false}) {
        SCOPED_TRACE(filled_afresh ? "another list filled afresh" : "another list as it was");
        KeysRestList l;
        auto* other = new QListWidget(&l.window);
        other->setGeometry(150, 0, 150, 300);
        other->addItems({"Extra", "Friends"});
        other->show();
        l.list->resize(150, 300);
        l.also = [&](int row) {
            if (filled_afresh) show_lines(*other, {"Table " + QString::number(row), "Other"});
        };
        ASSERT_TRUE(test::hold_key(l.list, Qt::Key_Down, 1));
        QTest::mouseClick(other->viewport(), Qt::LeftButton, {}, other->visualItemRect(other->item(0)).center());
        settle_input();
        EXPECT_EQ(l.chosen, std::vector<int>{2});
        EXPECT_EQ(other->selectedItems().size(), filled_afresh ? 0 : 1);
    }
}

}  // namespace
}  // namespace velmorak
