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
#include "support/kill_at_call.h"
#include "support/no_unnamed_files.h"
#include "support/read_errors.h"
#include "support/refused_modes.h"
#include "support/replaced_files.h"
#include "support/without_file_privileges.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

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

// A working file's name with its six hex digits hidden ("month.pdf.writing-??????"), so that
// a listing can be compared; any other name as it is.
std::string without_working_digits(const std::string& name) {
    const auto at = name.rfind(".writing-");
    if (at == std::string::npos || name.size() != at + 15) return name;
    return name.substr(0, at + 9) + "??????";
}

// What stands in a folder and the folders in it, each entry with its size, "folder", "pipe",
// or the text of a link: "archive folder, archive/chart.pdf 300000, latest.pdf -> archive/chart.pdf".
std::string folder_listing(const fs::path& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = without_working_digits(entry.path().lexically_relative(folder).string());
        if (entry.is_symlink()) entries.push_back(name + " -> " + fs::read_symlink(entry.path()).string());
        else if (entry.is_directory()) entries.push_back(name + " folder");
        else if (entry.is_fifo()) entries.push_back(name + " pipe");
        else entries.push_back(name + " " + std::to_string(entry.file_size()));
    }
    std::sort(entries.begin(), entries.end());
    std::string text;
    for (const std::string& entry : entries) text += (text.empty() ? "" : ", ") + entry;
    return text;
}

// Every file in a folder and its folders with its bytes, for a folder left byte for byte.
std::map<std::string, std::string> folder_bytes(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_symlink() && entry.is_regular_file())
            files[entry.path().string()] = test::bytes_in_file(entry.path().string());
    return files;
}

// A document of `bytes` bytes of `letter` written to `name` in writes of 4,096 bytes, as a
// PDF writer writes: "whole", or the cause a message gives.
std::string write_document(const fs::path& name, std::size_t bytes, char letter = 'p') {
    FileWrittenWhole file(name);
    const std::string block(4096, letter);
    for (std::size_t done = 0; done < bytes; done += block.size())
        file.write(block.data(), std::min(block.size(), bytes - done));
    if (file.finish()) return "whole";
    return file_not_written_cause(name, *file.failure());
}

// Makes a chain of `links` links in `folder`, "c0" leading to "c1" and so on, the last to
// "chart.pdf"; and the folder's listing once the chain's file is written.
void make_chain(const fs::path& folder, int links) {
    for (int i = 0; i < links; ++i)
        fs::create_symlink(i + 1 < links ? "c" + std::to_string(i + 1) : std::string("chart.pdf"),
                           folder / ("c" + std::to_string(i)));
}
std::string chain_listing(int links) {
    std::vector<std::string> entries = {"chart.pdf 300000"};
    for (int i = 0; i < links; ++i)
        entries.push_back("c" + std::to_string(i) + " -> " +
                          (i + 1 < links ? "c" + std::to_string(i + 1) : std::string("chart.pdf")));
    std::sort(entries.begin(), entries.end());
    std::string text;
    for (const std::string& entry : entries) text += (text.empty() ? "" : ", ") + entry;
    return text;
}

// `work` in a forked child that has given up the administrator's privileges over files.
std::string without_privileges(const std::function<std::string()>& work) {
    const auto child = test::text_from_child([&] {
        return test::give_up_file_privileges() ? work() : std::string("privileges kept");
    });
    return child ? child->text : std::string("no child");
}

// A document written to a name: whole, the name then holds it and nothing else is left in
// the folder; refused at any step (the folder missing, a folder or a named pipe at the name,
// a file there that may not be written or that its folder lets only its owner and the file's
// replace, a file-size limit passed part-way, the disk refusing the sync), the cause is told
// in the message's words and the folder is as it was, an older file at the name byte for
// byte. A link at the name stays and the file it leads to is written, made there where it is
// not yet (through a chain of links, relative or not, up to the 40 the system follows), and a
// link that leads to no folder, round in a circle or through a longer chain is refused in
// words that tell which. A second name of the older file (a hard link) keeps the older
// document.
TEST(FileWrittenWhole, ADocumentTakesItsNameOnlyWholeAndAFailureLeavesTheNameAsItWas) {
    const std::string older(3000, 'o');
    const struct Case {
        const char* what;
        std::function<void(const fs::path& folder)> prepare;
        std::string name;  // in the folder
        std::function<std::string(const std::function<std::string()>&)> run;
        std::string outcome;
        std::string folder_after;  // "" for the folder as it was, byte for byte
        std::string older_at;      // a file that keeps the older bytes, "" for none
    } cases[] = {
        {"a new file", [](const fs::path&) {}, "month.pdf", nullptr, "whole", "month.pdf 300000", ""},
        {"an older file replaced", [&](const fs::path& f) { std::ofstream(f / "month.pdf") << older; }, "month.pdf",
         nullptr, "whole", "month.pdf 300000", ""},
        {"an older file with a second name (a hard link)",
         [&](const fs::path& f) {
             std::ofstream(f / "month.pdf") << older;
             fs::create_hard_link(f / "month.pdf", f / "kept.pdf");
         },
         "month.pdf", nullptr, "whole", "kept.pdf 3000, month.pdf 300000", "kept.pdf"},
        {"a link to a file", [&](const fs::path& f) {
             std::ofstream(f / "real.pdf") << older;
             fs::create_symlink(f / "real.pdf", f / "month.pdf");
         },
         "month.pdf", nullptr, "whole", "month.pdf -> {folder}/real.pdf, real.pdf 300000", ""},
        {"a link to a file not yet made",
         [](const fs::path& f) {
             fs::create_directories(f / "o");
             fs::create_directories(f / "archive");
             fs::create_symlink("../archive/chart.pdf", f / "o" / "latest.pdf");
         },
         "o/latest.pdf", nullptr, "whole",
         "archive folder, archive/chart.pdf 300000, o folder, o/latest.pdf -> ../archive/chart.pdf", ""},
        {"a chain of links, relative and not, to a file not yet made",
         [](const fs::path& f) {
             fs::create_directories(f / "archive" / "2024");
             fs::create_symlink("archive/latest.pdf", f / "month.pdf");
             fs::create_symlink(f / "archive" / "2024" / "march.pdf", f / "archive" / "latest.pdf");
         },
         "month.pdf", nullptr, "whole",
         "archive folder, archive/2024 folder, archive/2024/march.pdf 300000, "
         "archive/latest.pdf -> {folder}/archive/2024/march.pdf, month.pdf -> archive/latest.pdf",
         ""},
        {"a link to a file in a folder that does not exist",
         [](const fs::path& f) { fs::create_symlink("archive/chart.pdf", f / "month.pdf"); }, "month.pdf", nullptr,
         "it is a link to {folder}/archive/chart.pdf, and its folder {folder}/archive does not exist", "", ""},
        {"links leading round in a circle",
         [](const fs::path& f) {
             fs::create_symlink("other.pdf", f / "month.pdf");
             fs::create_symlink("month.pdf", f / "other.pdf");
         },
         "month.pdf", nullptr, "it is a link that leads to no file (its links lead round in a circle)", "", ""},
        {"a chain of 40 links", [](const fs::path& f) { make_chain(f, 40); }, "c0", nullptr, "whole",
         chain_listing(40), ""},
        {"a chain of 41 links, no circle", [](const fs::path& f) { make_chain(f, 41); }, "c0", nullptr,
         "it is a link that leads to no file (a chain of more than 40 links, more than the system follows)", "", ""},
        {"a folder that does not exist", [](const fs::path&) {}, "gone/month.pdf", nullptr,
         "its folder {folder}/gone does not exist", "", ""},
        {"a folder at the name", [](const fs::path& f) { fs::create_directory(f / "month.pdf"); }, "month.pdf",
         nullptr, "a folder of that name is there", "", ""},
        {"a named pipe at the name", [](const fs::path& f) { ::mkfifo((f / "month.pdf").c_str(), 0644); },
         "month.pdf", nullptr, "a named pipe of that name is there", "", ""},
        {"a link to a folder", [](const fs::path& f) {
             fs::create_directory(f / "archive");
             fs::create_symlink("archive", f / "month.pdf");
         },
         "month.pdf", nullptr, "a folder of that name is there", "", ""},
        {"a file-size limit passed part-way", [&](const fs::path& f) { std::ofstream(f / "month.pdf") << older; },
         "month.pdf", [](const std::function<std::string()>& work) { return test::with_file_size_limit(100'000, work); },
         "VELMORAK may write no file larger than 100,000 bytes (97.7 KB), the file-size limit it was started with "
         "(ulimit -f)",
         "", ""},
        {"the disk refusing the sync", [&](const fs::path& f) { std::ofstream(f / "month.pdf") << older; },
         "month.pdf",
         [](const std::function<std::string()>& work) {
             refuse_syncs_to_disk([](const fs::path&) { return EIO; });
             const std::string outcome = work();
             refuse_syncs_to_disk({});
             return outcome;
         },
         "the disk could not write it (an input/output error)", "", ""},
        {"a file at the name that may not be written",
         [&](const fs::path& f) {
             std::ofstream(f / "month.pdf") << older;
             fs::permissions(f / "month.pdf", fs::perms::owner_read | fs::perms::group_read);
         },
         "month.pdf", without_privileges, "the file of that name may not be written", "", ""},
        {"another user's file that every user may write, in a folder every user may write without the sticky bit",
         [&](const fs::path& f) {
             const fs::path shared = f / "shared", file = shared / "month.pdf";
             fs::create_directory(shared);
             std::ofstream(file) << older;
             if (::chown(shared.c_str(), 1234, 1234) != 0 || ::chmod(shared.c_str(), 0777) != 0 ||
                 ::chown(file.c_str(), 5678, 5678) != 0 || ::chmod(file.c_str(), 0666) != 0)
                 ADD_FAILURE() << "owners and modes not set";
         },
         "shared/month.pdf", without_privileges, "whole", "shared folder, shared/month.pdf 300000", ""},
        {"another user's file that every user may write, in a folder that lets only its owner and the file's "
         "replace it",
         [&](const fs::path& f) {
             const fs::path shared = f / "shared", file = shared / "month.pdf";
             fs::create_directory(shared);
             std::ofstream(file) << older;
             if (::chown(shared.c_str(), 1234, 1234) != 0 || ::chmod(shared.c_str(), 01777) != 0 ||
                 ::chown(file.c_str(), 5678, 5678) != 0 || ::chmod(file.c_str(), 0666) != 0)
                 ADD_FAILURE() << "owners and modes not set";
         },
         "shared/month.pdf", without_privileges,
         "it is another user's file, and its folder {folder}/shared lets no one but its owner (and the file's) replace "
         "it",
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const auto in_folder = [&](std::string text) {
            for (auto at = text.find("{folder}"); at != std::string::npos; at = text.find("{folder}"))
                text.replace(at, 8, folder.path().string());
            return text;
        };
        c.prepare(folder.path());
        const std::string before = folder_listing(folder.path());
        const auto bytes_before = folder_bytes(folder.path());
        const auto work = [&] { return write_document(folder.path() / c.name, 300'000); };
        const std::string outcome = c.run ? c.run(work) : work();
        EXPECT_EQ(outcome, in_folder(c.outcome));
        EXPECT_EQ(folder_listing(folder.path()), c.folder_after.empty() ? before : in_folder(c.folder_after));
        if (c.folder_after.empty()) {
            EXPECT_TRUE(folder_bytes(folder.path()) == bytes_before) << "byte for byte";
        }
        if (!c.older_at.empty()) {
            EXPECT_TRUE(test::bytes_in_file((folder.path() / c.older_at).string()) == older);
        }
    }
}

// The mode of a file and its owner and group: "0640 1234:5678".
std::string mode_and_owner(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return "not there";
    char text[64];
    std::snprintf(text, sizeof text, "%04o %u:%u", static_cast<unsigned>(st.st_mode & 07777),
                  static_cast<unsigned>(st.st_uid), static_cast<unsigned>(st.st_gid));
    return text;
}

// A file printed over keeps the mode it had, a private one staying private, and its owner
// and group where the program may give them (the administrator always may). A program that
// may not give the owner keeps the mode; one that may not give the group either gives the
// file's new group no more than every other user had, so that nobody may read what they
// could not before. A new file is made as any file is (the user's umask). Where the file
// system refuses every mode and owner (FAT through FUSE answers ENOSYS), the document is
// written all the same, with the mode it was made with: the older one's, its group's bits
// cut to the others', under the umask, never more open than the file it replaces.
TEST(FileWrittenWhole, AFilePrintedOverKeepsItsModeAndItsOwnerAndGroupWhereTheyMayBeGiven) {
    const mode_t umask_now = ::umask(022);
    ::umask(umask_now);
    const auto made = [&](unsigned mode) {
        char text[16];
        std::snprintf(text, sizeof text, "%04o 0:0", mode & ~umask_now);
        return std::string(text);
    };
    enum class Run { as_the_administrator, without_privileges, modes_refused };
    const struct {
        const char* what;
        int older_mode;  // -1: no file at the name
        uid_t owner;
        gid_t group;
        Run run;
        std::string after;
    } cases[] = {
        {"a new file", -1, 0, 0, Run::as_the_administrator, made(0666)},
        {"a private file", 0600, 0, 0, Run::as_the_administrator, "0600 0:0"},
        {"a file its group may read", 0640, 0, 0, Run::as_the_administrator, "0640 0:0"},
        {"a file every user may read and write", 0666, 0, 0, Run::as_the_administrator, "0666 0:0"},
        {"a file of another user and group", 0640, 1234, 5678, Run::as_the_administrator, "0640 1234:5678"},
        {"another user's file of the program's group, the owner not given", 0660, 1234, 0, Run::without_privileges,
         "0660 0:0"},
        {"another user's file that every user may write, neither given", 0662, 1234, 5678, Run::without_privileges,
         "0622 0:0"},
        {"a private file, modes refused", 0600, 0, 0, Run::modes_refused, made(0600)},
        {"a file every user may read and write, modes refused", 0666, 0, 0, Run::modes_refused, made(0666)},
        {"a file of another user and group, modes refused", 0640, 1234, 5678, Run::modes_refused, made(0600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const fs::path pdf = folder.path() / "month.pdf";
        if (c.older_mode >= 0) {
            std::ofstream(pdf) << "older";
            ASSERT_EQ(::chown(pdf.c_str(), c.owner, c.group), 0);
            ASSERT_EQ(::chmod(pdf.c_str(), static_cast<mode_t>(c.older_mode)), 0);
        }
        const auto work = [&] { return write_document(pdf, 300'000); };
        std::string outcome;
        if (c.run == Run::as_the_administrator) {
            outcome = work();
        } else {
            const auto child = test::text_from_child([&] {
                if (c.run == Run::without_privileges && !test::give_up_file_privileges()) return std::string("privileges kept");
                if (c.run == Run::modes_refused && !test::refuse_every_mode_and_owner_change(ENOSYS))
                    return std::string("no filter");
                return work();
            });
            outcome = child ? child->text : "no child";
        }
        EXPECT_EQ(outcome, "whole");
        EXPECT_EQ(mode_and_owner(pdf), c.after);
        EXPECT_EQ(fs::file_size(pdf), 300'000u);
    }
}

// The ways a print makes its working file: unnamed until whole where the file system can
// (Linux), else named from the start.
struct WorkingFiles {
    const char* what;
    bool unnamed_refused;
};
constexpr WorkingFiles kWorkingFiles[] = {{"unnamed working files", false},
                                          {"a file system without unnamed files", true}};

// `work` in a forked child, with unnamed files refused there where `ways` says so.
std::string in_child(const WorkingFiles& ways, const std::function<std::string()>& work) {
    const auto child = test::text_from_child([&] {
        if (ways.unnamed_refused && !test::refuse_unnamed_files()) return std::string("no filter");
        return work();
    });
    return child ? child->text : std::string("no child");
}

// A print killed at any step (SIGKILL, between any two of its changes on the disk): the name
// holds the older file byte for byte or the whole new document, never a part, and the folder
// holds at most one working file however many prints were killed, which the next print to
// the name removes; that print is whole and leaves the name alone in the folder.
TEST(FileWrittenWhole, APrintKilledAtAnyStepLeavesTheOlderFileOrTheWholeDocumentAndNothingThatPilesUp) {
    const std::string older(3000, 'o');
    const std::string whole(300'000, 'p');
    for (const WorkingFiles& ways : kWorkingFiles) {
        SCOPED_TRACE(ways.what);
        TempFolder folder;
        const fs::path pdf = folder.path() / "month.pdf";
        std::ofstream(pdf) << older;
        int kills = 0, kills_leaving_one = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE("killed at change " + std::to_string(n));
            const auto run = test::run_killed_at_call(n, [&] {
                if (ways.unnamed_refused && !test::refuse_unnamed_files()) ::_exit(3);
                write_document(pdf, whole.size());
            });
            if (!run) GTEST_SKIP() << "the system lets no test trace a child";
            if (!run->killed) {
                ASSERT_TRUE(WIFEXITED(run->status) && WEXITSTATUS(run->status) == 0) << run->status;
                break;
            }
            ++kills;
            const std::string at_name = test::bytes_in_file(pdf.string());
            EXPECT_TRUE(at_name == older || at_name == whole) << at_name.size() << " bytes at the name";
            int left = 0;
            for (const auto& entry : fs::directory_iterator(folder.path()))
                if (entry.path() != pdf) ++left;
            EXPECT_LE(left, 1) << folder_listing(folder.path());
            kills_leaving_one += left;
        }
        EXPECT_GT(kills, 70);
        // Unnamed, the working file has a name only between its link and its rename (a kill
        // there, and the kill at the rename of the next print, which first removed it, one
        // change later); named, it stands from the first step.
        if (ways.unnamed_refused) {
            EXPECT_GT(kills_leaving_one, 70);
        } else {
            EXPECT_LE(kills_leaving_one, 2);
        }
        EXPECT_EQ(in_child(ways, [&] { return write_document(pdf, 200'000, 'n'); }), "whole");
        EXPECT_EQ(folder_listing(folder.path()), "month.pdf 200000");
    }
}

// The next print to a name removes only a working file no print is writing: a print still
// writing its document keeps its working file and then takes the name whole, after another
// print to the name came and went. Files of the user named alike (another ending, a folder,
// a link, another name's working file) are left as they are.
TEST(FileWrittenWhole, APrintNeverRemovesTheWorkingFileOfAPrintStillWritingNorAFileOfTheUser) {
    for (const WorkingFiles& ways : kWorkingFiles) {
        SCOPED_TRACE(ways.what);
        TempFolder folder;
        const fs::path pdf = folder.path() / "month.pdf";
        std::ofstream(pdf) << "older";
        std::ofstream(folder.path() / "month.pdf.writing-notes") << "notes";
        fs::create_directory(folder.path() / "month.pdf.writing-abc123");
        fs::create_symlink("month.pdf.writing-notes", folder.path() / "month.pdf.writing-abc124");
        std::ofstream(folder.path() / "other.pdf.writing-abc125") << "another name's";
        std::string users = folder_listing(folder.path());
        users.replace(users.find("month.pdf 5"), 11, "month.pdf 200000");
        const std::string outcome = in_child(ways, [&] {
            FileWrittenWhole first(pdf);
            const std::string a(100'000, 'a');
            first.write(a.data(), a.size());
            const std::string second = write_document(pdf, 300'000);
            first.write(a.data(), a.size());
            const bool whole = first.finish();
            return second + ", then the first " + (whole ? "whole" : file_not_written_cause(pdf, *first.failure()));
        });
        EXPECT_EQ(outcome, "whole, then the first whole");
        EXPECT_EQ(test::bytes_in_file(pdf.string()), std::string(200'000, 'a'));
        EXPECT_EQ(folder_listing(folder.path()), users);
    }
}

}  // namespace
}  // namespace velmorak::db
