// Enter answers No to every question that deletes, clears or overwrites, and keeps the
// first button of any other question; a text laid out in columns with blanks is shown in
// a fixed-pitch font, where they line up; the desktop's message boxes show both.

#include "windows/shell/message_rules.h"
#include "windows/shell/qt_messages.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

namespace velmorak {
namespace {

using B = MessageButtons;
using A = MessageAnswer;

TEST(MessageRules, QuestionsThatDeleteOrOverwriteDefaultToNoAndOthersKeepTheirFirstButton) {
    struct Case {
        Message message;
        std::optional<A> expected;  // none: the box's first button stays the default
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
        {{"UPDATE EVENT?", "The Event has changed - do you want to save it", MessageIcon::Question, B::YesNo}, std::nullopt},
        {{"ZODIAC HAS CHANGED!", "Zodiac has changed. Do you want to save it ?", MessageIcon::Question, B::YesNo},
         std::nullopt},
        {{"PLACE DETAILS HAVE CHANGED", "Place details have changed. Do you want to save then?", MessageIcon::Question,
          B::YesNo},
         std::nullopt},
        // A word counts by its beginning only; the other kinds of box.
        {{"NUCLEAR", "Is this unclear?", MessageIcon::None, B::YesNo}, std::nullopt},
        {{"VELMORAK", "Remove the events and go on?", MessageIcon::None, B::YesNoCancel}, A::No},
        {{"VELMORAK", "Replace the file?", MessageIcon::None, B::OkCancel}, A::Cancel},
        {{"VELMORAK", "Delete it", MessageIcon::None, B::Ok}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(safe_default(c.message), c.expected) << c.message.title;
}

// Shows the question in a real message box and presses Enter on it.
MessageAnswer answer_by_enter(const Message& message) {
    test::test_application();
    QtMessages messages;
    QString default_caption;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        if (box->defaultButton() != nullptr) default_caption = box->defaultButton()->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    return messages.show(message);
}

TEST(MessageRules, EnterInTheDesktopsBoxAnswersNoToADeleteAndYesToASave) {
    EXPECT_EQ(answer_by_enter({"DELETE ACTIVE EVENT ?", "Are you sure you want to delete the Active Event",
                               MessageIcon::Question, B::YesNo}),
              A::No);
    EXPECT_EQ(answer_by_enter({"UPDATE EVENT?", "The Event has changed - do you want to save it",
                               MessageIcon::Question, B::YesNo}),
              A::Yes);
}

const char* const kDuplicateEvent =
    "DUPLICATE EVENT\n"
    "\n"
    "Event already exists for:-\n"
    "      SURNAME   = Smith\n"
    "      FIRSTNAME = Anne\n"
    "      EVENT     = Birth\n"
    "      VERSION   = 1\n"
    "\n"
    "This event will not be saved\n"
    "To save it you must first change one of the four fields above";

TEST(MessageRules, ATextInColumnsOfBlanksIsToldApartFromPlainSentences) {
    EXPECT_TRUE(laid_out_with_blanks({"DUPLICATE EVENT", kDuplicateEvent}));
    EXPECT_FALSE(laid_out_with_blanks({"VELMORAK", "Are you sure you want to delete this Zodiac"}));
    EXPECT_FALSE(laid_out_with_blanks({"VELMORAK", "Run-time error '7':\n\nOut of memory"}));
    EXPECT_FALSE(laid_out_with_blanks({"VELMORAK", "Two  blanks in a sentence that is not indented"}));
}

TEST(MessageRules, TheDuplicateEventsColumnsLineUpInTheFontTheBoxShowsThemIn) {
    test::test_application();
    QtMessages messages;
    std::vector<int> equals_at;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        if (label != nullptr) {
            const QFontMetrics metrics(label->font());
            for (const QString& line : label->text().split('\n'))
                if (line.contains('=')) equals_at.push_back(metrics.horizontalAdvance(line.left(line.indexOf('='))));
        }
        box->accept();
    });
    messages.show({"DUPLICATE EVENT", kDuplicateEvent, MessageIcon::None, B::Ok});
    ASSERT_EQ(equals_at.size(), 4u);
    for (int x : equals_at) EXPECT_EQ(x, equals_at.front());
}

// A message shown while another window than the main one is in use (the event window's
// warning on a saving of 3 hours) belongs to that window: the window manager keeps it
// over that window and gives that window the keys back once it is answered, instead of
// raising the main window over it.
TEST(MessageRules, AMessageStandsOverTheWindowInUseAndLeavesItInUse) {
    test::test_application();
    QWidget main_window;
    QWidget entry_window;
    QLineEdit* box = new QLineEdit(&entry_window);
    main_window.show();
    entry_window.show();
    QApplication::setActiveWindow(&entry_window);
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&entry_window));
    QtMessages messages(&main_window);
    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (shown == nullptr) return;
        owner = shown->parentWidget();
        QTest::keyClick(shown, Qt::Key_Return);
    });
    messages.show({"VELMORAK", "WARNING - Daylight Saving time normally 1 or 2 hours", MessageIcon::Exclamation, B::Ok});
    EXPECT_EQ(owner, &entry_window);

    // With no window in use, the main window holds the message.
    entry_window.hide();
    QApplication::setActiveWindow(nullptr);
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (shown == nullptr) return;
        owner = shown->parentWidget();
        shown->accept();
    });
    messages.show({"VELMORAK", "A message", MessageIcon::None, B::Ok});
    EXPECT_EQ(owner, &main_window);
}

}  // namespace
}  // namespace velmorak
