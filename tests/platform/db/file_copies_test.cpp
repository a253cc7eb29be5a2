// The layer's byte copy: a copy is whole or not there. A read of the source that fails
// part-way fails the copy with the system's error and leaves nothing at the copy's name,
// never a shorter file taken for the whole; a disk with no room (no space, a quota, a file
// grown past its limit) fails it with an error the callers tell as no room.

#include "db_fixture.h"
#include "platform/db/disk_full.h"
#include "platform/db/file_copies.h"
#include "support/file_size_limit.h"
#include "support/read_errors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace velmorak::db {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// A file of `bytes` bytes of a repeating pattern, so a copy cut anywhere differs from it.
void make_file(const std::string& file, std::size_t bytes) {
    std::string text(bytes, '\0');
    for (std::size_t i = 0; i < bytes; ++i) text[i] = static_cast<char>('a' + i % 23);
    std::ofstream(file, std::ios::binary) << text;
}

// What a copy ended as, in words a test compares: "copied N bytes", or the system's error
// of the failure and whether anything was left at the copy's name.
std::string copy_outcome(const std::string& from, const std::string& to) {
    try {
        copy_file_bytes(from, to);
        return "copied " + std::to_string(fs::file_size(to)) + " bytes";
    } catch (const std::system_error& e) {
        std::error_code ec;
        return std::string(is_no_room(e.code().value()) ? "no room: " : "failed: ") + e.code().message() +
               (fs::exists(to, ec) ? ", a file left at the copy's name" : ", nothing left");
    }
}

TEST(FileCopies, ASystemErrorIsNoRoomForNoSpaceAQuotaAndAFileGrownPastItsLimitOnly) {
    for (const int error : {ENOSPC, EDQUOT, EFBIG}) EXPECT_TRUE(is_no_room(error)) << std::strerror(error);
    for (const int error : {0, EIO, EACCES, EROFS, ENOENT, EMFILE}) EXPECT_FALSE(is_no_room(error)) << error;
}

// A copy whose writes pass the process's file-size limit part-way (EFBIG, as a full disk
// refuses them): the error the copy raises is no room, and no part copy is left.
TEST(FileCopies, ACopyPastTheFileSizeLimitFailsAsNoRoomAndLeavesNothing) {
    TempFolder folder;
    const std::string from = folder.file("big.mdb"), to = folder.file("copy.mdb");
    make_file(from, 300'000);
    const std::string outcome = test::with_file_size_limit(100'000, [&] { return copy_outcome(from, to); });
    EXPECT_EQ(outcome, "no room: " + std::error_code(EFBIG, std::generic_category()).message() + ", nothing left");
    EXPECT_FALSE(fs::exists(to));
    // Under the limit the same copy is made whole.
    EXPECT_EQ(test::with_file_size_limit(400'000, [&] { return copy_outcome(from, to); }), "copied 300000 bytes");
}

// A read of the source that fails after the first part was read (a bad sector past it):
// the copy fails with the system's error and nothing is left, at every read it makes, the
// last one (which finds the file's end) too; only a copy whose every read was made is whole.
TEST(FileCopies, ACopyWhoseReadFailsPartWayFailsAndLeavesNoShorterCopy) {
    TempFolder folder;
    const std::string from = folder.file("events.mdb"), to = folder.file("copy.mdb");
    make_file(from, 200'000);  // four reads of the copy's buffer and one finding the end
    const std::string failed = "failed: " + std::error_code(EIO, std::generic_category()).message() + ", nothing left";
    for (int nth = 1; nth <= 6; ++nth) {
        SCOPED_TRACE("the read failing: " + std::to_string(nth));
        const auto run = test::with_reads_failing(from, nth, EIO, [&] { return copy_outcome(from, to); });
        if (!run) GTEST_SKIP() << "the system lets no test answer a child's reads";
        EXPECT_EQ(run->text, nth <= 5 ? failed : "copied 200000 bytes");
        EXPECT_EQ(run->failed, nth <= 5 ? 1 : 0);
        fs::remove(to);
    }
}

}  // namespace
}  // namespace velmorak::db
