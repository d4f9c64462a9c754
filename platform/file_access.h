// File access with the sharing rules of palette and CSV files: readers let
// others read but not write; writers replace a file only once every byte of
// its new contents was written and reached stable storage, so neither a
// failed write nor a power cut costs the old file.
#pragma once

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform.h"
#include "unique_handle.h"

namespace tintpal {

// A path as the system's calls take it: UTF-16 for Windows' wide calls, the
// bytes on Linux. The library's own paths are ANSI on Windows (the driver's
// interface); programs that hold paths in any character use these.
#ifdef _WIN32
using SystemPath = std::wstring;
#else
using SystemPath = std::string;
#endif

// The folder that holds `path`: "." for a bare name.
std::string FolderOf(const std::string& path);

// The process that made the file `name` (no folder) as ReplacingFile's
// temporary file for a target named `targetName` in the same folder: Linux
// names it TARGET.tintpal-PID.XXXXXX, Windows tpl-PID-XXXX.tmp. 0 when
// `name` is not such a name.
unsigned long TemporaryFileMaker(const std::string& targetName, const std::string& name);

// Opens path for binary reading, sharing read access only. Null when the
// file is missing, not readable, or being written by another program; errno
// then tells which (EWOULDBLOCK for a file that another program holds).
FILE* OpenSharedRead(const char* path);
#ifdef _WIN32
FILE* OpenSharedRead(const std::wstring& path);
#else
inline FILE* OpenSharedRead(const std::string& path) { return OpenSharedRead(path.c_str()); }
#endif

// Closes a stream from OpenSharedRead when it goes out of scope.
class SharedReadFile {
public:
    explicit SharedReadFile(const char* path) : stream_(OpenSharedRead(path)) {}
    ~SharedReadFile() {
        if (stream_) std::fclose(stream_);
    }
    SharedReadFile(const SharedReadFile&) = delete;
    SharedReadFile& operator=(const SharedReadFile&) = delete;

    FILE* Stream() const { return stream_; }

private:
    FILE* stream_;
};

// Writes a temporary file beside the target and moves it over the target on
// Commit. Until then, and whenever any step fails, the target is untouched
// and the temporary file is removed.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Takes the target exclusively (fails while another program has it
    // open) and creates the temporary file. False when either fails.
    bool Begin(const char* target);
#ifdef _WIN32
    bool Begin(const std::wstring& target);
#else
    bool Begin(const std::string& target) { return Begin(target.c_str()); }
#endif

    // The temporary file's stream, open for binary writing.
    FILE* Stream() const { return stream_; }

    // Bytes written through Write so far went out completely.
    bool Write(const void* bytes, size_t count) {
        if (std::fwrite(bytes, 1, count, stream_) == count) return true;
        error_ = errno;
        return false;
    }

    // Flushes the temporary file to stable storage, closes it and replaces
    // the target with it durably. False when any of it fails: the target is
    // then unchanged, except when the replacement was made but could not be
    // made durable, which leaves the complete new contents in place.
    bool Commit();

    // Why the step that failed failed, as an errno value (EWOULDBLOCK: another
    // program has the target open); 0 before any failure.
    int Error() const { return error_; }

private:
    // Records the cause of a failed step and answers false.
    bool Fail(int error) {
        error_ = error;
        return false;
    }
    void Discard();
    // Writes the stream's bytes, already flushed out of its buffer, through
    // the system's caches to the disk. 0, or the errno value of the failure.
    static int FlushToDisk(FILE* stream);
    // Moves the finished temporary file over the target; once it returns 0
    // the replacement survives a power cut. Otherwise the errno value of the
    // failure.
    static int MoveOver(const SystemPath& temp, const SystemPath& target);

    SystemPath target_;
    SystemPath temp_;
    FILE* stream_ = nullptr;
    int error_ = 0;
#ifdef _WIN32
    platform::UniqueFile targetLock_;
#else
    platform::UniqueDescriptor targetLock_;
#endif
};

}  // namespace tintpal
