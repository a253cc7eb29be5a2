/*
 * Checks the wording of fatal error texts, the path of a fatal error from message box to
 * exception, and the recorder that stands in for the user. RecordingMessages keeps each box shown
 * and supplies its answer, so the tests need no window.
 */
#include "core/messages.h"
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

TEST(Messages, FatalTextForms) {
    EXPECT_EQ(fatal_code_text("QZ41"), "QZ41-This is a fatal error. Please contact Wessikar");
    EXPECT_EQ(fatal_error_number_text("QZ14-Error ", 0, ""),
              "QZ14-Error  0 - . This is a fatal error. Please contact Wessikar");
    EXPECT_EQ(fatal_error_number_text("QZ1-Error ", 3024, "Could not find file"),
              "QZ1-Error  3024 - Could not find file. This is a fatal error. Please contact Wessikar");
    // The number keeps a leading blank when it is not negative and has none when it is, so -1
    // follows the prefix directly while 0 after "Error " gives two blanks.
    EXPECT_EQ(fatal_error_number_text("QZ5-Error opening TIME CHANGE DATABASE", -1, "x"),
              "QZ5-Error opening TIME CHANGE DATABASE-1 - x. This is a fatal error. Please contact Wessikar");
}

TEST(Messages, FatalErrorShowsTitledInformationBoxThenEnds) {
    RecordingMessages messages;
    try {
        fatal_error(messages, "open option database", fatal_code_text("QZ1"));
        FAIL() << "fatal_error returned";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.title(), "Fatal Error in OPEN OPTION DATABASE");
    }
    // last() needs an entry to return, so the test stops here if nothing was shown.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().icon, MessageIcon::Information);
    EXPECT_EQ(messages.last().buttons, MessageButtons::Ok);
    EXPECT_EQ(messages.last().text, "QZ1-This is a fatal error. Please contact Wessikar");
}

TEST(Messages, RecorderAnswersScriptedThenFirstButton) {
    RecordingMessages messages;
    // The scripted answer serves one box only; the next identical question gets Yes.
    messages.answer_next(MessageAnswer::No);
    EXPECT_EQ(messages.show("T", "save?", MessageIcon::Question, MessageButtons::YesNo), MessageAnswer::No);
    EXPECT_EQ(messages.show("T", "save?", MessageIcon::Question, MessageButtons::YesNo), MessageAnswer::Yes);
    EXPECT_EQ(messages.show("T", "x"), MessageAnswer::Ok);
    EXPECT_EQ(messages.shown().size(), 3u);
}

}  // namespace
}  // namespace velmorak
