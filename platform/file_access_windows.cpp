// Windows side of the file sharing rules: the system's share modes.
#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <cerrno>
#include <cstdio>

#include "file_access.h"

namespace tintpal {

namespace {

// The errno value for a system error code, so that callers on both systems
// tell causes apart the same way.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EWOULDBLOCK;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

}  // namespace

// CreateFile rather than _fsopen: its error code tells a file that another
// program holds from one that may not be read.
FILE* OpenSharedRead(const char* path) {
    platform::UniqueFile file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        errno = ErrnoOf(GetLastError());
        return nullptr;
    }
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        errno = EMFILE;
        return nullptr;
    }
    file.release();  // the descriptor owns it now
    FILE* stream = _fdopen(descriptor, "rb");
    if (!stream) _close(descriptor);  // closes the handle too
    return stream;
}

bool ReplacingFile::Begin(const char* target) {
    target_ = target;
    // Holding the target with no sharing proves that nobody else has it open
    // and keeps it that way until it is replaced.
    targetLock_.reset(
        CreateFileA(target, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!targetLock_) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return Fail(ErrnoOf(error));
    }

    char temp[MAX_PATH];
    if (GetTempFileNameA(FolderOf(target_).c_str(), "tpl", 0, temp) == 0) {
        DWORD error = GetLastError();
        targetLock_.reset();
        return Fail(ErrnoOf(error));
    }
    temp_ = temp;
    stream_ = _fsopen(temp, "wb", _SH_DENYRW);
    if (!stream_) {
        int error = errno;
        Discard();
        targetLock_.reset();
        return Fail(error);
    }
    return true;
}

int ReplacingFile::FlushToDisk(FILE* stream) {
    HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (file == INVALID_HANDLE_VALUE) return EBADF;
    return FlushFileBuffers(file) != 0 ? 0 : ErrnoOf(GetLastError());
}

// MOVEFILE_WRITE_THROUGH returns only once the move is on the disk.
int ReplacingFile::MoveOver(const std::string& temp, const std::string& target) {
    if (MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
        return 0;
    return ErrnoOf(GetLastError());
}

}  // namespace tintpal
