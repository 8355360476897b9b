#pragma once
// A SQLite VFS for tests that cuts the power: a shim over the default VFS that counts every write,
// truncate, sync and delete, fails the one it was armed for and everything after it (the machine is
// off), and then drops every write that no sync of its file has made durable yet: each file touched
// since its last sync gets back the bytes it had at that sync, and a file made since then is gone.
//
// SQLite's own crash tests work alike; here the model is the strict one (nothing unsynced survives).
// Deletes are taken as done at once.

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <optional>
#include <string>

namespace Kestrov::Engine::Testing {

class PowerLossVfs {
public:
    static constexpr const char* name = "kestrov-power-loss";

    // The one instance, registered with SQLite on first use (not as the default VFS).
    static PowerLossVfs& Get() {
        static PowerLossVfs vfs;
        return vfs;
    }

    // From now on, the `cutAt`-th counted operation (1 = the next one) and every later one fail.
    void Arm(int64_t cutAt) {
        cutAt_ = cutAt;
        operations_ = 0;
        cut_ = false;
    }
    // Counts without cutting.
    void Disarm() { cutAt_ = -1; }
    bool cut() const { return cut_; }
    int64_t operations() const { return operations_; }

    // The power comes back: every file gets its content of its last sync. Call with no connection open.
    void DropUnsyncedWrites() {
        for (auto& [path, image] : durable_) {
            std::error_code ec;
            if (!image) {
                std::filesystem::remove(path, ec);
            } else {
                std::ofstream(path, std::ios::binary | std::ios::trunc) << *image;
            }
        }
        durable_.clear();
    }
    // Forgets what is unsynced (a clean start for the next run).
    void Forget() { durable_.clear(); }

private:
    struct File {
        sqlite3_file base;
        PowerLossVfs* vfs;
        std::string* path;  // Empty for SQLite's nameless temporary files (not tracked).
        sqlite3_file* real;
    };

    PowerLossVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        std::memset(&vfs_, 0, sizeof vfs_);
        vfs_.iVersion = 2;
        vfs_.szOsFile = static_cast<int>(RealOffset() + real_->szOsFile);
        vfs_.mxPathname = real_->mxPathname;
        vfs_.zName = name;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        vfs_.xDelete = &Delete;
        vfs_.xAccess = [](sqlite3_vfs* v, const char* n, int f, int* out) {
            return Real(v)->xAccess(Real(v), n, f, out);
        };
        vfs_.xFullPathname = [](sqlite3_vfs* v, const char* n, int size, char* out) {
            return Real(v)->xFullPathname(Real(v), n, size, out);
        };
        vfs_.xDlOpen = [](sqlite3_vfs* v, const char* n) { return Real(v)->xDlOpen(Real(v), n); };
        vfs_.xDlError = [](sqlite3_vfs* v, int size, char* out) { Real(v)->xDlError(Real(v), size, out); };
        vfs_.xDlSym = [](sqlite3_vfs* v, void* h, const char* s) { return Real(v)->xDlSym(Real(v), h, s); };
        vfs_.xDlClose = [](sqlite3_vfs* v, void* h) { Real(v)->xDlClose(Real(v), h); };
        vfs_.xRandomness = [](sqlite3_vfs* v, int size, char* out) {
            return Real(v)->xRandomness(Real(v), size, out);
        };
        vfs_.xSleep = [](sqlite3_vfs* v, int micro) { return Real(v)->xSleep(Real(v), micro); };
        vfs_.xCurrentTime = [](sqlite3_vfs* v, double* out) { return Real(v)->xCurrentTime(Real(v), out); };
        vfs_.xGetLastError = [](sqlite3_vfs* v, int size, char* out) {
            return Real(v)->xGetLastError(Real(v), size, out);
        };
        vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* out) {
            return Real(v)->xCurrentTimeInt64(Real(v), out);
        };
        sqlite3_vfs_register(&vfs_, 0);

        methods_.iVersion = 3;
        methods_.xClose = [](sqlite3_file* f) {
            File* file = AsFile(f);
            int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
            delete file->path;
            file->path = nullptr;
            return rc;
        };
        methods_.xRead = [](sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
            return Methods(f)->xRead(AsFile(f)->real, out, amount, offset);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
            File* file = AsFile(f);
            if (!file->vfs->Step()) return SQLITE_IOERR_WRITE;
            file->vfs->Remember(*file->path);
            return Methods(f)->xWrite(file->real, data, amount, offset);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            File* file = AsFile(f);
            if (!file->vfs->Step()) return SQLITE_IOERR_TRUNCATE;
            file->vfs->Remember(*file->path);
            return Methods(f)->xTruncate(file->real, size);
        };
        methods_.xSync = [](sqlite3_file* f, int flags) {
            File* file = AsFile(f);
            if (!file->vfs->Step()) return SQLITE_IOERR_FSYNC;
            int rc = Methods(f)->xSync(file->real, flags);
            if (rc == SQLITE_OK && !file->path->empty()) file->vfs->durable_.erase(*file->path);
            return rc;
        };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* out) {
            return Methods(f)->xFileSize(AsFile(f)->real, out);
        };
        methods_.xLock = [](sqlite3_file* f, int level) { return Methods(f)->xLock(AsFile(f)->real, level); };
        methods_.xUnlock = [](sqlite3_file* f, int level) {
            return Methods(f)->xUnlock(AsFile(f)->real, level);
        };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Methods(f)->xCheckReservedLock(AsFile(f)->real, out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Methods(f)->xFileControl(AsFile(f)->real, op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return Methods(f)->xSectorSize(AsFile(f)->real); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Methods(f)->xDeviceCharacteristics(AsFile(f)->real);
        };
        methods_.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return Methods(f)->xShmMap(AsFile(f)->real, page, size, extend, out);
        };
        methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return Methods(f)->xShmLock(AsFile(f)->real, offset, n, flags);
        };
        methods_.xShmBarrier = [](sqlite3_file* f) { Methods(f)->xShmBarrier(AsFile(f)->real); };
        methods_.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
            return Methods(f)->xShmUnmap(AsFile(f)->real, deleteFlag);
        };
        methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
            return Methods(f)->xFetch(AsFile(f)->real, offset, amount, out);
        };
        methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* p) {
            return Methods(f)->xUnfetch(AsFile(f)->real, offset, p);
        };
    }

    static size_t RealOffset() { return (sizeof(File) + 15) & ~size_t{15}; }
    static PowerLossVfs& Self(sqlite3_vfs* v) { return *static_cast<PowerLossVfs*>(v->pAppData); }
    static sqlite3_vfs* Real(sqlite3_vfs* v) { return Self(v).real_; }
    static File* AsFile(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static const sqlite3_io_methods* Methods(sqlite3_file* f) { return AsFile(f)->real->pMethods; }

    // Counts one operation; false once the power is off.
    bool Step() {
        ++operations_;
        if (cutAt_ > 0 && operations_ >= cutAt_) cut_ = true;
        return !cut_;
    }
    // Keeps the file's content as of its last sync before it first changes after that sync.
    void Remember(const std::string& path) {
        if (path.empty() || durable_.count(path)) return;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            durable_[path] = std::nullopt;
            return;
        }
        durable_[path] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static int Open(sqlite3_vfs* v, const char* path, sqlite3_file* f, int flags, int* outFlags) {
        PowerLossVfs& self = Self(v);
        File* file = AsFile(f);
        file->vfs = &self;
        file->path = new std::string(path ? path : "");
        file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + RealOffset());
        file->base.pMethods = nullptr;
        // A file this open makes did not exist at the last sync.
        if (path && !std::filesystem::exists(path) && !self.durable_.count(path))
            self.durable_[path] = std::nullopt;
        int rc = self.real_->xOpen(self.real_, path, file->real, flags, outFlags);
        if (rc != SQLITE_OK) {
            delete file->path;
            file->path = nullptr;
            return rc;
        }
        file->base.pMethods = &self.methods_;
        return SQLITE_OK;
    }

    static int Delete(sqlite3_vfs* v, const char* path, int syncDir) {
        PowerLossVfs& self = Self(v);
        if (!self.Step()) return SQLITE_IOERR_DELETE;
        self.durable_.erase(path);
        return self.real_->xDelete(self.real_, path, syncDir);
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_;
    sqlite3_io_methods methods_{};
    std::map<std::string, std::optional<std::string>> durable_;
    int64_t cutAt_ = -1;
    int64_t operations_ = 0;
    bool cut_ = false;
};

}  // namespace Kestrov::Engine::Testing
