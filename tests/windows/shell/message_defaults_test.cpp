// Enter answers No to every question that deletes, clears or overwrites, and keeps the
// first button of any other question; the desktop's message boxes show it so.

#include "windows/shell/message_defaults.h"
#include "windows/shell/qt_messages.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace velmorak {
namespace {

using B = MessageButtons;
using A = MessageAnswer;

// Each case pairs a complete message with the answer Enter should give. The deciding word may
// stand in the title or only in the text, as in the question about the left hand table, whose
// title is just the program's name. The answer must also be one the box offers: a replace question
// with OK and Cancel gives Cancel, one with Yes, No and Cancel gives No, and a box with OK alone
// gives Ok even though its text says delete.
TEST(MessageDefaults, QuestionsThatDeleteOrOverwriteDefaultToNoAndOthersToTheirFirstButton) {
    struct Case {
        Message message;
        A expected;
    };
    // The program's own questions.
    const Case cases[] = {
        {{"DELETE ACTIVE EVENT ?",
          "Are you sure you want to delete the Active Event both from the Table(Disk) and from the screen",
          MessageIcon::Question, B::YesNo},
         A::No},
        {{"DELETE SELECTED EVENT ?", "Are you sure you want to delete the selected Event", MessageIcon::Question,
          B::YesNo},
         A::No},
        {{"VELMORAK", "Are you sure you want to delete all the events in the left hand table?", MessageIcon::Question,
          B::YesNo},
         A::No},
        {{"DELETE TABLE AND ITS EVENTS?", "Are you sure you want to delete the selected table and all its events?",
          MessageIcon::Question, B::YesNo},
         A::No},
        {{"DELETE DATABASE?", "Are you sure you want to delete the selected database?", MessageIcon::Question, B::YesNo},
         A::No},
        {{"DELETE ZODIAC ?", "Are you sure you want to delete this Zodiac", MessageIcon::Question, B::YesNo}, A::No},
        {{"DELETE COLOUR SET ?", "Are you sure you want to delete this Colour Set", MessageIcon::Question, B::YesNo},
         A::No},
        {{"DELETE ASPECT ?", "Are you sure you want to delete this Aspect", MessageIcon::Question, B::YesNo}, A::No},
        {{"CLEAR ANALYSIS DATABASE", "Are you sure you wish to clear the analysis database", MessageIcon::None,
          B::YesNo},
         A::No},
        {{"DUPLICATE FILE NAME", "The database file EPHEMERIS.MDB already exists. Do you wish to overwrite it?",
          MessageIcon::None, B::YesNo},
         A::No},
        // Saving the user's edits: Yes keeps them, so Enter keeps them.
        {{"UPDATE EVENT?", "The Event has changed - do you want to save it", MessageIcon::Question, B::YesNo}, A::Yes},
        {{"ZODIAC HAS CHANGED!", "Zodiac has changed. Do you want to save it ?", MessageIcon::Question, B::YesNo},
         A::Yes},
        {{"PLACE DETAILS HAVE CHANGED", "Place details have changed. Do you want to save then?", MessageIcon::Question,
          B::YesNo},
         A::Yes},
        // A word counts by its beginning only; the other kinds of box.
        {{"NUCLEAR", "Is this unclear?", MessageIcon::None, B::YesNo}, A::Yes},
        {{"VELMORAK", "Remove the events and go on?", MessageIcon::None, B::YesNoCancel}, A::No},
        {{"VELMORAK", "Replace the file?", MessageIcon::None, B::OkCancel}, A::Cancel},
        {{"VELMORAK", "Delete it", MessageIcon::None, B::Ok}, A::Ok},
    };
    // The title is printed on failure to point to the case, though several cases share one title.
    for (const Case& c : cases) EXPECT_EQ(default_answer(c.message), c.expected) << c.message.title;
}

// Shows the question in a real message box and presses Enter on it.
MessageAnswer answer_by_enter(const Message& message) {
    // Qt needs its application object before any widget exists, so this comes ahead of the message
    // box.
    test::test_application();
    QtMessages messages;
    QString default_caption;
    // Showing the message blocks until the box is answered, so the key press must be queued
    // beforehand. A timer of zero runs once the box's own event loop is turning, when the box is
    // already the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        if (box->defaultButton() != nullptr) default_caption = box->defaultButton()->text();
        // The key goes to the box itself and not to a chosen button, so the button that answers is
        // the one the box treats as its default.
        QTest::keyClick(box, Qt::Key_Return);
    });
    // Returns only after the queued key press has closed the box, with the answer of the button it
    // triggered.
    return messages.show(message);
}

// Where the table above checks the rule alone, this checks that the rule reaches the real box: a
// default computed correctly but never set on the box would pass there and fail here.
TEST(MessageDefaults, EnterInTheDesktopsBoxAnswersNoToADeleteAndYesToASave) {
    EXPECT_EQ(answer_by_enter({"DELETE ACTIVE EVENT ?", "Are you sure you want to delete the Active Event",
                               MessageIcon::Question, B::YesNo}),
              A::No);
    // No word here asks for No, so Enter takes the first button, Yes. Together with the delete
    // case this rules out a box that gives the same answer to everything.
    EXPECT_EQ(answer_by_enter({"UPDATE EVENT?", "The Event has changed - do you want to save it",
                               MessageIcon::Question, B::YesNo}),
              A::Yes);
}

}  // namespace
}  // namespace velmorak
