// SQLite's whole-file check read through a map of the file (the start's check of the
// reference databases): it finds what the check through the page cache finds, a file
// made shorter while the check reads it ends nothing, and a check that fails is no verdict.

#include "db_fixture.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>

#include <unistd.h>

namespace velmorak::db {
namespace {

using testing::TempFolder;

// A file of two thousand numbers with notes of 150 letters (about 400 KiB).
std::string make_rows_file(const TempFolder& folder) {
    const std::string file = folder.file("rows.mdb");
    testing::make_numbers_file(file, 2000, 150);
    return file;
}

// The check's result, or the error it raised, as a text.
std::string outcome(const std::function<std::string()>& check) {
    try {
        return check();
    } catch (const RuntimeError& error) {
        return "error " + std::to_string(error.number()) + ": " + error.description();
    }
}

TEST(MappedCheck, FindsWhatTheCheckThroughThePageCacheFinds) {
    struct Case {
        const char* name;
        bool damaged;
    };
    for (const Case& c : {Case{"a sound file", false}, Case{"a leaf page of the table zeroed", true}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string file = make_rows_file(folder);
        if (c.damaged) testing::overwrite_page(file, 0, testing::leaf_pages(file, "Numbers")[10]);
        auto db = Database::open(file);
        const std::string mapped = outcome([&] { return db->quick_check_through_map(); });
        EXPECT_EQ(mapped, outcome([&] { return db->quick_check(); }));
        EXPECT_EQ(mapped == "ok", !c.damaged) << mapped;
        db->close();
    }
}

// A file system layer (VFS) over the default one that passes every call on, mapped pages
// too, and lets a test act at each fetch of a mapped page of the database file (another
// program cutting the file short while the check reads it) and answer its reads (a disk
// that no longer reads it). Installed as the default for the life of the object.
class HookedVfs {
public:
    // Told before the n-th fetch of a mapped page of the database file (from 1).
    std::function<void(int n)> before_fetch;
    // The error a read or fetch of the database file at an offset gives, SQLITE_OK to make it.
    std::function<int(sqlite3_int64 offset)> read_error;

    HookedVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "velmorak_hooked";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~HookedVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    HookedVfs(const HookedVfs&) = delete;
    HookedVfs& operator=(const HookedVfs&) = delete;

private:
    struct File {
        sqlite3_file base;
        sqlite3_io_methods methods;
        HookedVfs* owner;
        bool main;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
        int read_error(sqlite3_int64 offset) const {
            return main && owner->read_error ? owner->read_error(offset) : SQLITE_OK;
        }
    };
    static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
        auto* self = static_cast<HookedVfs*>(vfs->pAppData);
        File* f = of(file);
        std::memset(f, 0, sizeof(File));
        const int rc = self->real_->xOpen(self->real_, name, f->real(), flags, out_flags);
        if (f->real()->pMethods == nullptr) return rc;
        f->owner = self;
        f->main = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        f->methods = *f->real()->pMethods;
        // Every call goes on to the real file; a read and a fetch are asked first.
        f->methods.xClose = [](sqlite3_file* p) { return of(p)->real()->pMethods->xClose(of(p)->real()); };
        f->methods.xRead = [](sqlite3_file* p, void* b, int n, sqlite3_int64 o) {
            if (const int rc = of(p)->read_error(o)) return rc;
            return of(p)->real()->pMethods->xRead(of(p)->real(), b, n, o);
        };
        f->methods.xWrite = [](sqlite3_file* p, const void* b, int n, sqlite3_int64 o) {
            return of(p)->real()->pMethods->xWrite(of(p)->real(), b, n, o);
        };
        f->methods.xTruncate = [](sqlite3_file* p, sqlite3_int64 s) {
            return of(p)->real()->pMethods->xTruncate(of(p)->real(), s);
        };
        f->methods.xSync = [](sqlite3_file* p, int fl) { return of(p)->real()->pMethods->xSync(of(p)->real(), fl); };
        f->methods.xFileSize = [](sqlite3_file* p, sqlite3_int64* s) {
            return of(p)->real()->pMethods->xFileSize(of(p)->real(), s);
        };
        f->methods.xLock = [](sqlite3_file* p, int l) { return of(p)->real()->pMethods->xLock(of(p)->real(), l); };
        f->methods.xUnlock = [](sqlite3_file* p, int l) { return of(p)->real()->pMethods->xUnlock(of(p)->real(), l); };
        f->methods.xCheckReservedLock = [](sqlite3_file* p, int* r) {
            return of(p)->real()->pMethods->xCheckReservedLock(of(p)->real(), r);
        };
        f->methods.xFileControl = [](sqlite3_file* p, int op, void* a) {
            return of(p)->real()->pMethods->xFileControl(of(p)->real(), op, a);
        };
        f->methods.xSectorSize = [](sqlite3_file* p) { return of(p)->real()->pMethods->xSectorSize(of(p)->real()); };
        f->methods.xDeviceCharacteristics = [](sqlite3_file* p) {
            return of(p)->real()->pMethods->xDeviceCharacteristics(of(p)->real());
        };
        f->methods.xShmMap = [](sqlite3_file* p, int pg, int sz, int ex, void volatile** pp) {
            return of(p)->real()->pMethods->xShmMap(of(p)->real(), pg, sz, ex, pp);
        };
        f->methods.xShmLock = [](sqlite3_file* p, int o, int n, int fl) {
            return of(p)->real()->pMethods->xShmLock(of(p)->real(), o, n, fl);
        };
        f->methods.xShmBarrier = [](sqlite3_file* p) { of(p)->real()->pMethods->xShmBarrier(of(p)->real()); };
        f->methods.xShmUnmap = [](sqlite3_file* p, int d) {
            return of(p)->real()->pMethods->xShmUnmap(of(p)->real(), d);
        };
        f->methods.xFetch = [](sqlite3_file* p, sqlite3_int64 o, int n, void** pp) {
            File* self_file = of(p);
            HookedVfs* owner = self_file->owner;
            if (self_file->main && owner->before_fetch) owner->before_fetch(++owner->fetches_);
            if (const int rc = self_file->read_error(o)) return rc;
            return self_file->real()->pMethods->xFetch(self_file->real(), o, n, pp);
        };
        f->methods.xUnfetch = [](sqlite3_file* p, sqlite3_int64 o, void* pg) {
            return of(p)->real()->pMethods->xUnfetch(of(p)->real(), o, pg);
        };
        file->pMethods = &f->methods;
        return rc;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    int fetches_ = 0;
};

// The file cut to half its size while the check reads it through the map: the process
// goes on (a read of a mapped page past the new end would end it), the check tells the
// file as it is now, cut short, and the handling of SIGBUS is the process's own again.
TEST(MappedCheck, AFileMadeShorterWhileTheCheckReadsItEndsNothingAndIsToldAsItIsNow) {
    TempFolder folder;
    const std::string file = make_rows_file(folder);
    auto db = Database::open(file);
    std::string result;
    bool shrank = false;
    {
        // At the check's twentieth fetch of a mapped page.
        HookedVfs hooked;
        hooked.before_fetch = [&](int n) {
            if (n != 20) return;
            shrank = ::truncate(file.c_str(), static_cast<off_t>(std::filesystem::file_size(file) / 2)) == 0;
        };
        result = outcome([&] { return db->quick_check_through_map(); });
    }
    ASSERT_TRUE(shrank) << "the check read no page through a map";
    EXPECT_NE(result, "ok");
    EXPECT_NE(result.find("shorter"), std::string::npos) << result;
    struct sigaction now {};
    ::sigaction(SIGBUS, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    db->close();
}

// A check that meets an error is no verdict: where the disk stops reading the file (every
// read past its first bytes, which the opening read, fails with an input/output error),
// the check through the map never takes its step's error for "ok", and says what the
// check through the page cache says.
TEST(MappedCheck, ACheckWhoseReadsFailIsNoVerdict) {
    TempFolder folder;
    const std::string file = make_rows_file(folder);
    HookedVfs hooked;
    bool failing = false;
    hooked.read_error = [&](sqlite3_int64 offset) { return failing && offset != 0 ? SQLITE_IOERR_READ : SQLITE_OK; };
    auto db = Database::open(file);
    failing = true;
    const std::string mapped = outcome([&] { return db->quick_check_through_map(); });
    const std::string cached = outcome([&] { return db->quick_check(); });
    failing = false;
    EXPECT_NE(mapped, "ok");
    EXPECT_EQ(mapped, cached);
    db->close();
}

}  // namespace
}  // namespace velmorak::db
