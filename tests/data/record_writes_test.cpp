// The option editors' writes go into the file at option.mdb's name as it is: a copy
// written over the file's inode with the same change counter, or put at the name by rm and
// cp, or moved there, in which another program changed another record, takes the editor's
// save and keeps that change; a record that is another one's by now is not written over.

#include "data/record_writes.h"

#include "core/messages.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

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

std::string option_file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(RecordWrites, AnEditorsSaveGoesIntoTheFileAtTheNameAsItIsThere) {
    enum class How { over_the_inode, removed_and_copied, moved };
    for (const How how : {How::over_the_inode, How::removed_and_copied, How::moved}) {
        SCOPED_TRACE(static_cast<int>(how));
        OptionsFolder folder;
        const std::string file = (folder.path / "option.mdb").string();
        const std::string copy = (folder.path / "copy.mdb").string();
        make_sets(file);
        auto database = db::Database::open(file);
        auto sets = database->open_table("sets");
        sets->set_index("name");
        sets->seek("=", {db::Value("Alpha")});
        std::optional<db::Bookmark> alpha = sets->bookmark();
        RecordingMessages messages;
        const auto save_alpha = [&](int number) {
            return save_record(*sets, alpha, [&](db::Recordset& rs) { rs.set("number", number); }, messages, "");
        };
        ASSERT_TRUE(save_alpha(2));
        fs::copy_file(file, copy);
        // One commit each since they parted: the editor's and another program's of Beta.
        ASSERT_TRUE(save_alpha(3));
        set_number_elsewhere(copy, "Beta", 9);
        switch (how) {
        case How::over_the_inode: {
            const std::string bytes = option_file_bytes(copy);
            std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
            break;
        }
        case How::removed_and_copied:
            fs::remove(file);
            fs::copy_file(copy, file);
            break;
        case How::moved:
            fs::rename(copy, file);
            break;
        }
        EXPECT_TRUE(save_alpha(4)) << messages.last().text;
        EXPECT_TRUE(store_option(*sets, "number", db::Value(5), messages)) << messages.last().text;
        EXPECT_EQ(sets_in(file), "Alpha=5 Beta=9 ok");
    }
}

TEST(RecordWrites, ARecordThatIsAnotherOnesInTheFileAtTheNameIsNotWrittenOver) {
    OptionsFolder folder;
    const std::string file = (folder.path / "option.mdb").string();
    const std::string copy = (folder.path / "copy.mdb").string();
    make_sets(file);
    auto database = db::Database::open(file);
    auto sets = database->open_table("sets");
    sets->set_index("name");
    sets->seek("=", {db::Value("Alpha")});
    std::optional<db::Bookmark> alpha = sets->bookmark();
    fs::copy_file(file, copy);
    set_number_elsewhere(copy, "Alpha", 7, "Gamma");
    fs::remove(file);
    fs::copy_file(copy, file);
    RecordingMessages messages;
    EXPECT_FALSE(save_record(*sets, alpha, [](db::Recordset& rs) { rs.set("number", 4); }, messages, ""));
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.last().text.find("now holds another entry"), std::string::npos) << messages.last().text;
    EXPECT_FALSE(delete_record_at(*sets, *alpha, messages));
    EXPECT_EQ(sets_in(file), "Beta=1 Gamma=7 ok");
}

}  // namespace
}  // namespace velmorak
