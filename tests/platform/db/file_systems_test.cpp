// Whether two paths lead to one file, where a second mount of a folder (a FUSE view, as bindfs
// or a network share of the same disk gives it) shows each of its files under another device:
// one file only where a mark written through one path is seen through the other, another file
// though it holds the same bytes and attributes, and not told where the system keeps no marks.

#include "db_fixture.h"
#include "platform/db/file_systems.h"
#include "support/fuse_view.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace velmorak::db {
namespace {

using testing::TempFolder;

std::string bytes_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every extended attribute's name of a file.
std::string attribute_names(const std::string& file) {
    char names[4096];
    const ssize_t n = ::listxattr(file.c_str(), names, sizeof names);
    return n > 0 ? std::string(names, static_cast<std::size_t>(n)) : std::string();
}

TEST(OneFile, TwoPathsAreOneFileOnlyWhereAMarkWrittenThroughOneIsSeenThroughTheOther) {
    namespace fs = std::filesystem;
    TempFolder folder, mounts;
    const std::string file = folder.file("Mine.zod.mdb");
    std::ofstream(file) << "the active database";
    // A copy with the same bytes and the attribute an earlier question of this very process
    // might have left on it.
    const std::string mark = "user.velmorak.probe-" + std::to_string(::getpid());
    fs::create_directories(folder.path() / "backup");
    const std::string copy = folder.file("backup/Mine.zod.mdb");
    fs::copy_file(file, copy);
    ASSERT_EQ(::setxattr(copy.c_str(), mark.c_str(), "0123", 4, 0), 0);
    fs::create_hard_link(file, folder.file("Linked.zod.mdb"));
    const test::FuseView view(folder.path(), mounts.path() / "view");
    if (!view.mounted()) GTEST_SKIP() << view.why_not();
    const test::FuseView bare(folder.path(), mounts.path() / "bare", {"--xattr-none"});
    if (!bare.mounted()) GTEST_SKIP() << bare.why_not();
    const std::string through = view.path().string() + "/";
    const struct {
        std::string written, looked_at;
        OneFile one;
    } cases[] = {
        {file, through + "backup/Mine.zod.mdb", OneFile::no},  // first, while the copy bears that attribute
        {folder.file("Linked.zod.mdb"), file, OneFile::yes},
        {copy, file, OneFile::no},
        {through + "Mine.zod.mdb", file, OneFile::yes},
        {file, through + "Mine.zod.mdb", OneFile::yes},
        {through + "Linked.zod.mdb", through + "Mine.zod.mdb", OneFile::yes},
        {through + "backup/Mine.zod.mdb", file, OneFile::no},
        {bare.path().string() + "/Mine.zod.mdb", file, OneFile::cannot_tell},
        {folder.file("Gone.zod.mdb"), file, OneFile::cannot_tell},
    };
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written + " and " + c.looked_at);
        EXPECT_EQ(one_file(c.written, c.looked_at), c.one);
    }
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(bytes_of(file), "the active database");
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(attribute_names(file), "") << "a mark left behind";
}

}  // namespace
}  // namespace velmorak::db
