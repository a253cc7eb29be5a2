// Waiting for a file another program holds: a user's action waits once, however many
// statements of however many connections meet the lock, and says so to the windows while
// it waits; once the lock is gone, the next action writes without waiting.

#include "db_fixture.h"
#include "platform/db/busy_wait.h"
#include "support/other_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmorak::db {
namespace {

using testing::make_numbers_file;
using testing::TempFolder;

struct LockedFile : ::testing::Test {
    void SetUp() override { make_numbers_file(file, 3); }
    // Reads the file's tables; true when the lock kept it out.
    static bool refused_reading(Database& db) {
        try {
            db.table_names();
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), detail::record_locked) << e.description();
            return true;
        }
        return false;
    }
    static void add(Database& db, const char* name) {
        auto rs = db.open_table("Numbers");
        rs->add_new();
        rs->set("Name", std::string(name));
        rs->set("Number", 1);
        rs->update();
    }

    TempFolder folder;
    const std::string file = folder.file("held.db");
};

TEST_F(LockedFile, AnActionWaitsOnceForALockMetByManyStatementsAndShowsTheWaitWhileItLasts) {
    std::vector<bool> shown;
    set_wait_shown([&](bool waiting) { shown.push_back(waiting); });
    auto first = Database::open(file), second = Database::open(file);
    const auto held = test::sqlite_client_holding(file, true);
    const long before = lock_waits_begun();
    {
        const UserAction action;
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(refused_reading(*first));
            EXPECT_TRUE(refused_reading(*second));
        }
        EXPECT_EQ(shown, std::vector<bool>({true, false})) << "shown from the first wait to its end";
        // An action inside it is part of it.
        const UserAction inner;
        EXPECT_TRUE(refused_reading(*first));
    }
    EXPECT_EQ(lock_waits_begun() - before, 1);
    EXPECT_EQ(shown, std::vector<bool>({true, false}));
    set_wait_shown({});
}

TEST_F(LockedFile, ALockGoneBeforeTheNextActionLetsThatActionWriteWithoutAWait) {
    std::vector<bool> shown;
    set_wait_shown([&](bool waiting) { shown.push_back(waiting); });
    auto db = Database::open(file);
    auto held = test::sqlite_client_holding(file, false);  // reading: a write waits
    const long before = lock_waits_begun();
    {
        const UserAction action;
        EXPECT_THROW(add(*db, "Z1"), RuntimeError);
        EXPECT_EQ(shown, std::vector<bool>({true, false}));
    }
    {
        const UserAction action;
        held.reset();  // the other program ends before the next action
        add(*db, "Z2");
        EXPECT_TRUE(shown.size() == 2u) << "no wait, nothing shown";
    }
    EXPECT_EQ(lock_waits_begun() - before, 1);
    set_wait_shown({});
}

// The commonest lock: another program holds the file for a moment, and lets it go while the
// action waits (here as the wait begins: the other program ends). The action goes on and does
// what it was asked, after one wait, and the wait shown ends with the action: the busy pointer
// never outlives it. Another program writing keeps a read waiting; one reading, a write.
TEST_F(LockedFile, ALockGonePartWayThroughTheWaitLetsTheActionGoOnAndTheWaitShownEndsWithIt) {
    for (const bool writing : {true, false}) {
        SCOPED_TRACE(writing ? "another program writing, the action reading" : "another program reading, the action writing");
        auto db = Database::open(file);
        auto held = test::sqlite_client_holding(file, writing);
        std::vector<bool> shown;
        set_wait_shown([&](bool waiting) {
            shown.push_back(waiting);
            if (waiting) held.reset();
        });
        const long before = lock_waits_begun();
        {
            const UserAction action;
            if (writing) {
                EXPECT_FALSE(refused_reading(*db));
            } else {
                EXPECT_NO_THROW(add(*db, "Z1"));
            }
        }
        set_wait_shown({});
        EXPECT_EQ(lock_waits_begun() - before, 1);
        EXPECT_EQ(shown, std::vector<bool>({true, false})) << "shown from the wait's beginning to the action's end";
        EXPECT_FALSE(held) << "the other program did not end";
        if (!writing) {
            auto again = Database::open(file);
            auto rs = again->open_table("Numbers");
            rs->set_index("Name");
            rs->seek("=", {Value("Z1")});
            EXPECT_FALSE(rs->no_match()) << "the action's write is in the file";
        }
    }
}


// The start that runs after a backup, within the click that made the backup, is an action of
// its own: whatever the click waited, it waits once for a lock itself, is told as a new action
// and shows its wait afresh, and an action inside it is part of it; once it ends, the click goes
// on as it was, its number and its spent wait its own (a lock it meets again is refused at once).
TEST_F(LockedFile, AnActionOfItsOwnWithinAnotherWaitsOnceItselfAndLeavesTheOtherAsItWas) {
    set_lock_wait_ms(100);
    std::vector<bool> shown;
    set_wait_shown([&](bool waiting) { shown.push_back(waiting); });
    auto db = Database::open(file);
    const auto held = test::sqlite_client_holding(file, true);
    const long before = lock_waits_begun();
    {
        const UserAction click;
        const long number = current_user_action();
        EXPECT_TRUE(refused_reading(*db));
        {
            const UserAction start(UserAction::Within::of_its_own);
            EXPECT_GT(current_user_action(), number);
            EXPECT_TRUE(refused_reading(*db));
            EXPECT_EQ(lock_waits_begun() - before, 2) << "the click's wait and the start's";
            EXPECT_EQ(shown, std::vector<bool>({true, false, true, false}));
            const UserAction inner;
            EXPECT_TRUE(refused_reading(*db));
        }
        EXPECT_EQ(current_user_action(), number);
        EXPECT_TRUE(refused_reading(*db));
    }
    EXPECT_EQ(current_user_action(), 0);
    EXPECT_EQ(lock_waits_begun() - before, 2);
    EXPECT_EQ(shown, std::vector<bool>({true, false, true, false}));
    set_wait_shown({});
    set_lock_wait_ms(detail::kBusyTimeoutMs);
}

}  // namespace
}  // namespace velmorak::db
