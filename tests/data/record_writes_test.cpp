// The option editors' writes go into the file at option.mdb's name as it is: a copy
// written over the file's inode with the same change counter, or put at the name by rm and
// cp, or moved there, in which another program changed another record, takes the editor's
// save and keeps that change; a record that is another one's by now is not written over.

#include "data/record_writes.h"

#include "core/messages.h"
#include "platform/db/recordset.h"

#include "support/replaced_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace velmorak {
namespace {

namespace fs = std::filesystem;

struct OptionsFolder {
    OptionsFolder() {
        std::random_device random;
        path = fs::temp_directory_path() / ("velmorak_writes_" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(path);
    }
    ~OptionsFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// A table of named sets with a number each, "Alpha" and "Beta".
void make_sets(const std::string& file) {
    auto db = db::Database::create(file);
    db::TableDef def{"sets", {{"name", db::FieldType::Text, 20}, {"number", db::FieldType::Long}},
                     {{"name", "name", true, true}}};
    db->create_table(def);
    auto rs = db->open_table("sets");
    for (const char* name : {"Alpha", "Beta"}) {
        rs->add_new();
        rs->set("name", name);
        rs->set("number", 1);
        rs->update();
    }
    rs.reset();
    db->close();
}

// Sets `name`'s number in a file through a connection of another program.
void set_number_elsewhere(const std::string& file, const char* name, int number, const char* rename = nullptr) {
    auto db = db::Database::open(file);
    auto rs = db->open_table("sets");
    rs->set_index("name");
    rs->seek("=", {db::Value(name)});
    rs->edit();
    rs->set("number", number);
    if (rename) rs->set("name", rename);
    rs->update();
    rs.reset();
    db->close();
}

std::string sets_in(const std::string& file) {
    auto db = db::Database::open(file);
    std::string out;
    const std::vector<std::string> fields = {"name", "number"};
    db->open_table("sets")->read_all("name", fields, [&](std::span<const db::Value> v) {
        out += v[0].as_text() + "=" + v[1].as_text() + " ";
    });
    out += db->quick_check();
    db->close();
    return out;
}

// An editor's record set on "Alpha" of an option file, and its bookmark.
struct AlphaEditor {
    explicit AlphaEditor(const std::string& file) {
        make_sets(file);
        database = db::Database::open(file);
        sets = database->open_table("sets");
        sets->set_index("name");
        sets->seek("=", {db::Value("Alpha")});
        alpha = sets->bookmark();
    }
    bool save(int number) {
        return save_record(*sets, alpha, [&](db::Recordset& rs) { rs.set("number", number); }, messages, "");
    }
    std::shared_ptr<db::Database> database;
    std::unique_ptr<db::Recordset> sets;
    std::optional<db::Bookmark> alpha;
    RecordingMessages messages;
};

TEST(RecordWrites, AnEditorsSaveGoesIntoTheFileAtTheNameAsItIsThere) {
    for (const test::PutInPlace how : test::kEveryWayOfPuttingInPlace) {
        SCOPED_TRACE(test::way_named(how));
        OptionsFolder folder;
        const std::string file = (folder.path / "option.mdb").string();
        const std::string copy = (folder.path / "copy.mdb").string();
        AlphaEditor editor(file);
        ASSERT_TRUE(editor.save(2));
        fs::copy_file(file, copy);
        // One commit each since they parted: the editor's and another program's of Beta.
        ASSERT_TRUE(editor.save(3));
        set_number_elsewhere(copy, "Beta", 9);
        test::put_in_place(copy, file, how);
        EXPECT_TRUE(editor.save(4)) << editor.messages.last().text;
        EXPECT_TRUE(store_option(*editor.sets, "number", db::Value(5), editor.messages)) << editor.messages.last().text;
        EXPECT_EQ(sets_in(file), "Alpha=5 Beta=9 ok");
    }
}

TEST(RecordWrites, ARecordThatIsAnotherOnesInTheFileAtTheNameIsNotWrittenOver) {
    OptionsFolder folder;
    const std::string file = (folder.path / "option.mdb").string();
    const std::string copy = (folder.path / "copy.mdb").string();
    AlphaEditor editor(file);
    fs::copy_file(file, copy);
    set_number_elsewhere(copy, "Alpha", 7, "Gamma");
    test::put_in_place(copy, file, test::PutInPlace::removed_and_copied);
    EXPECT_FALSE(editor.save(4));
    ASSERT_FALSE(editor.messages.empty());
    EXPECT_NE(editor.messages.last().text.find("now holds another entry"), std::string::npos)
        << editor.messages.last().text;
    EXPECT_FALSE(delete_record_at(*editor.sets, *editor.alpha, editor.messages));
    EXPECT_EQ(sets_in(file), "Beta=1 Gamma=7 ok");
}

}  // namespace
}  // namespace velmorak
