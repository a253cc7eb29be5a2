/*
 * Two programs alive at once each keep their own calculation state, folder and messages.
 */
#include "windows/shell/program.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

TEST(Program, TwoProgramsAreIndependent) {
    RecordingMessages first_messages, second_messages;
    Program first(first_messages, "/tmp/a");
    Program second(second_messages, "/tmp/b");
    EXPECT_NE(&first.calculation, &second.calculation);
    EXPECT_EQ(first.data_folder, "/tmp/a");
    // Equal addresses show the program refers to the caller's object, which must outlive it.
    EXPECT_EQ(&second.messages, &second_messages);
}

}  // namespace
}  // namespace velmorak
