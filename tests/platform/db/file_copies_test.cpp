// The layer's byte copy: a copy is whole or not there. A read of the source that fails
// part-way fails the copy with the system's error and leaves nothing at the copy's name,
// never a shorter file taken for the whole; a disk with no room (no space, a quota, a file
// grown past its limit) fails it with an error the callers tell as no room. A file the user
// names is written whole at its name or not at all, and what kept it from its name is told.

#include "db_fixture.h"
#include "platform/db/disk_full.h"
#include "platform/db/file_copies.h"
#include "support/child_text.h"
#include "support/file_size_limit.h"
#include "support/read_errors.h"
#include "support/without_file_privileges.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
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

// What stands in a folder, each entry with its size or "folder": "doc.pdf 12, old 3".
std::string folder_listing(const fs::path& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder))
        entries.push_back(entry.path().filename().string() + " " +
                          (entry.is_directory() ? std::string("folder")
                                                : entry.is_symlink() ? std::string("link")
                                                                     : std::to_string(entry.file_size())));
    std::sort(entries.begin(), entries.end());
    std::string text;
    for (const std::string& entry : entries) text += (text.empty() ? "" : ", ") + entry;
    return text;
}

// A document of `bytes` bytes written to `name` in writes of 4,096 bytes, as a PDF writer
// writes: "whole", or the cause a message gives.
std::string write_document(const fs::path& name, std::size_t bytes) {
    FileWrittenWhole file(name);
    const std::string block(4096, 'p');
    for (std::size_t done = 0; done < bytes; done += block.size())
        file.write(block.data(), std::min(block.size(), bytes - done));
    if (file.finish()) return "whole";
    return file_not_written_cause(name, *file.failure());
}

// A document written to a name: whole, the name then holds it and nothing else is left in
// the folder; refused at any step (the folder missing, a folder at the name, a file there
// that may not be written, a file-size limit passed part-way, the disk refusing the sync),
// the cause is told in the message's words and the folder is as it was, an older file at the
// name byte for byte. A link at the name leads to the file written.
TEST(FileWrittenWhole, ADocumentTakesItsNameOnlyWholeAndAFailureLeavesTheNameAsItWas) {
    const std::string older(3000, 'o');
    const struct Case {
        const char* what;
        std::function<void(const fs::path& folder)> prepare;
        std::string name;  // in the folder
        std::function<std::string(const std::function<std::string()>&)> run;
        std::string outcome;
        std::string folder_after;  // "" for the folder as it was
    } cases[] = {
        {"a new file", [](const fs::path&) {}, "month.pdf", nullptr, "whole", "month.pdf 300000"},
        {"an older file replaced", [&](const fs::path& f) { std::ofstream(f / "month.pdf") << older; }, "month.pdf",
         nullptr, "whole", "month.pdf 300000"},
        {"a link to a file", [&](const fs::path& f) {
             std::ofstream(f / "real.pdf") << older;
             fs::create_symlink(f / "real.pdf", f / "month.pdf");
         },
         "month.pdf", nullptr, "whole", "month.pdf link, real.pdf 300000"},
        {"a folder that does not exist", [](const fs::path&) {}, "gone/month.pdf", nullptr,
         "its folder {folder}/gone does not exist", ""},
        {"a folder at the name", [](const fs::path& f) { fs::create_directory(f / "month.pdf"); }, "month.pdf",
         nullptr, "a folder of that name is there", ""},
        {"a file-size limit passed part-way", [&](const fs::path& f) { std::ofstream(f / "month.pdf") << older; },
         "month.pdf", [](const std::function<std::string()>& work) { return test::with_file_size_limit(100'000, work); },
         "VELMORAK may write no file larger than 100,000 bytes (97.7 KB), the file-size limit it was started with "
         "(ulimit -f)",
         ""},
        {"the disk refusing the sync", [&](const fs::path& f) { std::ofstream(f / "month.pdf") << older; },
         "month.pdf",
         [](const std::function<std::string()>& work) {
             refuse_syncs_to_disk([](const fs::path&) { return EIO; });
             const std::string outcome = work();
             refuse_syncs_to_disk({});
             return outcome;
         },
         "the disk could not write it (an input/output error)", ""},
        {"a file at the name that may not be written",
         [&](const fs::path& f) {
             std::ofstream(f / "month.pdf") << older;
             fs::permissions(f / "month.pdf", fs::perms::owner_read | fs::perms::group_read);
         },
         "month.pdf",
         [](const std::function<std::string()>& work) {
             const auto child = test::text_from_child([&] {
                 return test::give_up_file_privileges() ? work() : std::string("privileges kept");
             });
             return child ? child->text : std::string("no child");
         },
         "the file of that name may not be written", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        c.prepare(folder.path());
        const std::string before = folder_listing(folder.path());
        const auto work = [&] { return write_document(folder.path() / c.name, 300'000); };
        std::string outcome = c.run ? c.run(work) : work();
        std::string expected = c.outcome;
        if (const auto at = expected.find("{folder}"); at != std::string::npos)
            expected.replace(at, 8, folder.path().string());
        EXPECT_EQ(outcome, expected);
        EXPECT_EQ(folder_listing(folder.path()), c.folder_after.empty() ? before : c.folder_after);
    }
}

}  // namespace
}  // namespace velmorak::db
