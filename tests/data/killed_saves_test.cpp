// A save of the program's own killed part-way (the program killed at a write of the events
// file, after SQLite synced the save's journal), then the next start, through the event
// store as the start opens the file: the file at the name is the one the program last had,
// so the save is undone as SQLite undoes it, with no message, no copy and no check of its
// own, whatever else the file holds (index damage that only a whole check sees stays as it
// was) and however full the disk is.

#include "data/event_store.h"
#include "events_fixture.h"
#include "support/child_text.h"
#include "support/index_cell_damage.h"
#include "support/replaced_files.h"
#include "support/small_disk.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <sstream>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using test::integrity_of;
using test::EventWorld;
using test::type_new_event;
using test::TempFolder;

enum class Before { sound, index_cell_row_id_wrong };
enum class Room { enough, none };

struct Case {
    Before before;
    Room room;
    const char* name;
};

// What a start finds after the save of Clark, killed at the `kill_at`-th write of the events
// file, into a file holding Adams and Baker: the messages it showed, the events, whether
// SQLite's whole check says what it said before the save, and what lies beside the file.
// "not killed" once the save makes fewer writes. With no room, the disk is filled before the
// start but for 8 KiB, far less than a copy of the file would take.
std::string start_after_own_save_killed(const std::string& data, const Case& c, int kill_at) {
    std::string file;
    {
        EventWorld world(data);
        world.store.open_events_database_at_start();
        file = world.location.events_database->path();
        for (const char* name : {"Adams", "Baker"}) {
            type_new_event(world.entry, name);
            if (!world.store.save_event()) return std::string(name) + " not saved";
        }
    }
    if (c.before == Before::index_cell_row_id_wrong)
        if (const std::string why = test::give_an_index_cell_a_wrong_row_id(file, "Events"); !why.empty())
            return "the fixture: " + why;
    const std::string integrity_before = integrity_of(file);
    if ((c.before == Before::sound) != (integrity_before == "ok")) return "the fixture: " + integrity_before;
    const auto child = test::text_from_child([&] {
        test::FaultVfs vfs(test::kill_at_write_of(file, kill_at));
        EventWorld world(data);
        world.store.open_events_database_at_start();
        type_new_event(world.entry, "Clark");
        world.store.save_event();
        return std::string("not killed");
    });
    if (!child || !WIFSIGNALED(child->status)) return "not killed";
    if (!fs::exists(file + "-journal")) return "no journal left";
    if (c.room == Room::none && !test::leave_room_on_disk(data, 8192)) return "the disk did not fill";

    EventWorld world(data);
    world.store.open_events_database_at_start();
    std::ostringstream out;
    for (const Message& m : world.messages.shown()) out << "told: " << m.text << "\n";
    if (!world.location.events_database) return out.str() + "no events database";
    for (const std::string& name : test::surnames(file, "Events")) out << name << " ";
    const std::string integrity = integrity_of(file);
    out << (integrity == integrity_before ? "; the check as before" : "; the check now: " + integrity);
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("Velmorak.zod.mdb") && name != "Velmorak.zod.mdb") out << "; beside it: " << name;
    }
    return out.str();
}

TEST(KilledSaves, TheProgramsOwnSaveKilledAtAnyWriteIsUndoneAtTheNextStartWithoutAWordOrACopy) {
    const Case cases[] = {
        {Before::sound, Room::enough, "a sound file"},
        {Before::index_cell_row_id_wrong, Room::enough, "a file one of whose index cells has a wrong row id"},
        {Before::sound, Room::none, "a sound file on a full disk"},
        {Before::index_cell_row_id_wrong, Room::none, "an index cell's row id wrong, on a full disk"},
    };
    for (const Case& c : cases) {
        int writes = 0;
        for (int kill_at = 1; kill_at <= 40; ++kill_at) {
            SCOPED_TRACE(std::string(c.name) + ", killed at write " + std::to_string(kill_at));
            TempFolder data;
            std::string got;
            if (c.room == Room::enough) {
                got = start_after_own_save_killed(data.str(), c, kill_at);
            } else {
                const auto told = test::on_a_small_disk(data.str(), 4 << 20, [&] {
                    return start_after_own_save_killed(data.str(), c, kill_at);
                });
                if (!told) GTEST_SKIP() << "this system refuses a mount namespace or tmpfs, so no full disk";
                got = *told;
            }
            if (got == "not killed") break;
            ++writes;
            ASSERT_FALSE(got.starts_with("the fixture")) << got;
            EXPECT_EQ(got, "Adams Baker ; the check as before");
        }
        EXPECT_GE(writes, 3) << c.name << ": the save wrote the file fewer times than it should";
    }
}

}  // namespace
}  // namespace velmorak
