#pragma once
// A fault shim under SQLite: a file-system layer (VFS) that passes every call on to the
// real one and lets a test see each read, write, sync and delete as it happens, fail it
// (an I/O error, a full disk, a write the system itself refuses for want of room) or end
// the process there (a kill at a sync point).
// Installed as the default VFS for the life of the object, so the record-set layer
// uses it without knowing.

#include "platform/db/disk_full.h"

#include <sqlite3.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <functional>
#include <string>
#include <unistd.h>

namespace velmorak::test {

enum class FileOp { write, sync, remove, truncate };

// The points where the disk is made to agree with the program: syncs, and deletes that
// sync the folder (a journal's deletion is a commit point).
inline bool is_sync_point(FileOp op) { return op == FileOp::sync || op == FileOp::remove; }

class FaultVfs {
public:
    // Told of every operation with the file's path; returns SQLITE_OK to let it
    // happen, or the error code the call reports instead (nothing is done then), or, for
    // a write, `no_room`.
    using Decide = std::function<int(FileOp op, const std::string& path)>;

    // The write is made, and the system refuses it as it refuses a file that may grow no
    // further (EFBIG: the file may not reach past the write's offset for its while). The
    // layer below sees what a full disk gives it: the system's error kept on that file,
    // and SQLite's input/output error.
    static constexpr int no_room = -1;

    explicit FaultVfs(Decide decide = {}) : decide_(std::move(decide)) {
        // Over the program's own shim, which must never be left over this one.
        db::watch_for_full_disk();
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "velmorak_fault";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FaultVfs::open;
        vfs_.xDelete = &FaultVfs::remove;
        current() = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultVfs() {
        sqlite3_vfs_unregister(&vfs_);
        current() = nullptr;
    }
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    void set(Decide decide) { decide_ = std::move(decide); }

    // Told of each file SQLite opens through the shim, by its path, before it is opened
    // (a test acts there: a file removed as a journal is being made), and once it is open.
    void on_open(std::function<void(const std::string& path)> told) { on_open_ = std::move(told); }
    void on_opened(std::function<void(const std::string& path)> told) { on_opened_ = std::move(told); }

    // Told of each read of a file before it is made, with the file's path (a test acts there:
    // another program writing the file as it is read).
    void on_read(std::function<void(const std::string& path)> told) { on_read_ = std::move(told); }

    // Told of each sync once the file system below has answered it, with its answer, before
    // SQLite sees it (a test acts there: a later call's error left in errno).
    void on_synced(std::function<void(const std::string& path, int rc)> told) { on_synced_ = std::move(told); }

    // A decision that counts sync points and fails (or kills at) the n-th (1-based).
    static Decide fail_sync_point(int n, int code, int* seen = nullptr) {
        return [n, code, seen, k = 0](FileOp op, const std::string&) mutable {
            if (!is_sync_point(op)) return SQLITE_OK;
            ++k;
            if (seen) *seen = k;
            return k == n ? code : SQLITE_OK;
        };
    }
    static Decide kill_at_sync_point(int n) {
        return [n, k = 0](FileOp op, const std::string&) mutable {
            if (is_sync_point(op) && ++k == n) ::kill(::getpid(), SIGKILL);
            return SQLITE_OK;
        };
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        sqlite3_io_methods methods;
        char path[512];
    };

    static FaultVfs*& current() {
        static FaultVfs* instance = nullptr;
        return instance;
    }
    static int decide(FileOp op, const char* path) {
        FaultVfs* self = current();
        return self && self->decide_ ? self->decide_(op, path ? path : "") : SQLITE_OK;
    }
    static sqlite3_file* real_of(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags) {
        auto* self = static_cast<FaultVfs*>(vfs->pAppData);
        auto* f = reinterpret_cast<File*>(file);
        std::memset(f, 0, sizeof(File));
        f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
        if (name) std::strncpy(f->path, name, sizeof(f->path) - 1);
        if (name && self->on_open_) self->on_open_(name);
        const int rc = self->real_->xOpen(self->real_, name, f->real, flags, out_flags);
        if (rc != SQLITE_OK || !f->real->pMethods) return rc;
        if (name && self->on_opened_) self->on_opened_(name);
        f->methods = *f->real->pMethods;
        f->methods.xClose = [](sqlite3_file* file) {
            sqlite3_file* real = real_of(file);
            const int rc = real->pMethods->xClose(real);
            file->pMethods = nullptr;
            return rc;
        };
        f->methods.xRead = [](sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
            if (FaultVfs* self = current(); self && self->on_read_) self->on_read_(reinterpret_cast<File*>(file)->path);
            sqlite3_file* real = real_of(file);
            return real->pMethods->xRead(real, buffer, amount, offset);
        };
        f->methods.xWrite = [](sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
            const int rc = decide(FileOp::write, reinterpret_cast<File*>(file)->path);
            sqlite3_file* real = real_of(file);
            if (rc == no_room) return write_refused_for_room(real, buffer, amount, offset);
            if (rc != SQLITE_OK) return rc;
            return real->pMethods->xWrite(real, buffer, amount, offset);
        };
        f->methods.xTruncate = [](sqlite3_file* file, sqlite3_int64 size) {
            if (const int rc = decide(FileOp::truncate, reinterpret_cast<File*>(file)->path)) return rc;
            sqlite3_file* real = real_of(file);
            return real->pMethods->xTruncate(real, size);
        };
        f->methods.xSync = [](sqlite3_file* file, int flags) {
            if (const int rc = decide(FileOp::sync, reinterpret_cast<File*>(file)->path)) return rc;
            sqlite3_file* real = real_of(file);
            const int rc = real->pMethods->xSync(real, flags);
            if (FaultVfs* self = current(); self && self->on_synced_) self->on_synced_(reinterpret_cast<File*>(file)->path, rc);
            return rc;
        };
        f->methods.xFileSize = [](sqlite3_file* file, sqlite3_int64* size) {
            sqlite3_file* real = real_of(file);
            return real->pMethods->xFileSize(real, size);
        };
        f->methods.xLock = [](sqlite3_file* file, int lock) {
            sqlite3_file* real = real_of(file);
            return real->pMethods->xLock(real, lock);
        };
        f->methods.xUnlock = [](sqlite3_file* file, int lock) {
            sqlite3_file* real = real_of(file);
            return real->pMethods->xUnlock(real, lock);
        };
        f->methods.xCheckReservedLock = [](sqlite3_file* file, int* out) {
            sqlite3_file* real = real_of(file);
            return real->pMethods->xCheckReservedLock(real, out);
        };
        f->methods.xFileControl = [](sqlite3_file* file, int op, void* arg) {
            sqlite3_file* real = real_of(file);
            return real->pMethods->xFileControl(real, op, arg);
        };
        f->methods.xSectorSize = [](sqlite3_file* file) {
            sqlite3_file* real = real_of(file);
            return real->pMethods->xSectorSize(real);
        };
        f->methods.xDeviceCharacteristics = [](sqlite3_file* file) {
            sqlite3_file* real = real_of(file);
            return real->pMethods->xDeviceCharacteristics(real);
        };
        // No shared memory and no memory mapping through the shim: rollback journals
        // only, and every page read goes through xRead.
        f->methods.iVersion = 1;
        f->methods.xShmMap = nullptr;
        f->methods.xShmLock = nullptr;
        f->methods.xShmBarrier = nullptr;
        f->methods.xShmUnmap = nullptr;
        f->methods.xFetch = nullptr;
        f->methods.xUnfetch = nullptr;
        file->pMethods = &f->methods;
        return rc;
    }
    // The write made with the process's file-size limit at its offset (the signal a write
    // past the limit sends ignored), both put back after.
    static int write_refused_for_room(sqlite3_file* real, const void* buffer, int amount, sqlite3_int64 offset) {
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        struct sigaction ignore {}, signal_before{};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &signal_before);
        const rlimit at_offset{static_cast<rlim_t>(offset), before.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &at_offset);
        const int rc = real->pMethods->xWrite(real, buffer, amount, offset);
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::sigaction(SIGXFSZ, &signal_before, nullptr);
        return rc;
    }
    static int remove(sqlite3_vfs* vfs, const char* name, int sync_dir) {
        auto* self = static_cast<FaultVfs*>(vfs->pAppData);
        // The deletion happens; the failure is the folder's sync after it.
        const int rc = self->real_->xDelete(self->real_, name, sync_dir);
        if (rc != SQLITE_OK) return rc;
        return decide(FileOp::remove, name);
    }

    Decide decide_;
    std::function<void(const std::string&)> on_open_, on_opened_, on_read_;
    std::function<void(const std::string&, int)> on_synced_;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

}  // namespace velmorak::test
