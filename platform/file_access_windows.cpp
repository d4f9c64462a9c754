// Windows side of the file sharing rules: the system's share modes.
#include <fcntl.h>
#include <io.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <utility>

#include "file_access.h"

namespace tintpal {

namespace {

// WCHAR is wchar_t in mingw's headers and char16_t in Wine's (the
// Microsoft-ABI build): UTF-16 either way, held here as std::wstring.
static_assert(sizeof(WCHAR) == sizeof(wchar_t), "UTF-16 in both");
const WCHAR* Units(const std::wstring& text) { return reinterpret_cast<const WCHAR*>(text.c_str()); }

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
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_NOT_READY:
            return ENOENT;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_CANT_ACCESS_FILE:
        case ERROR_PRIVILEGE_NOT_HELD:
            return EACCES;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        default:
            return EIO;
    }
}

// ANSI text, as the library's callers give paths, in UTF-16: what the
// system's ANSI calls do with it.
std::wstring WideOfAnsi(const char* text) {
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (size <= 1) return std::wstring();
    std::wstring wide(static_cast<size_t>(size - 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<WCHAR*>(&wide[0]), size);
    return wide;
}

std::wstring FolderOfWide(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return L".";
    if (slash == 0) return path.substr(0, 1);
    return path.substr(0, slash);
}

// A stream over a handle from CreateFile; the stream owns the handle after.
FILE* StreamOf(platform::UniqueFile file, int flags, const char* mode) {
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), flags | _O_BINARY);
    if (descriptor < 0) {
        errno = EMFILE;
        return nullptr;
    }
    file.release();  // the descriptor owns it now
    FILE* stream = _fdopen(descriptor, mode);
    if (!stream) _close(descriptor);  // closes the handle too
    return stream;
}

// A new file of a name no other file has beside the target, written by this
// program alone. The name is made here rather than by GetTempFileName, which
// takes no folder longer than MAX_PATH.
platform::UniqueFile NewTemporaryFile(const std::wstring& folder, std::wstring& name) {
    static unsigned counter = GetTickCount() ^ GetCurrentProcessId() << 16;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // The process's id in the name tells a temporary file that a killed
        // writer left from one being written (TemporaryFileMaker).
        wchar_t part[32];
        std::swprintf(part, 32, L"\\tpl-%lu-%04X.tmp", GetCurrentProcessId(), ++counter & 0xFFFF);
        name = folder + part;
        platform::UniqueFile file(
            CreateFileW(Units(name), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return platform::UniqueFile();
}

}  // namespace

unsigned long TemporaryFileMaker(const std::string&, const std::string& name) {
    if (name.size() < 14 || name.compare(0, 4, "tpl-") != 0 || name.compare(name.size() - 4, 4, ".tmp") != 0)
        return 0;
    const size_t dash = name.find('-', 4);
    if (dash == std::string::npos || dash == 4 || dash - 4 > 10 || dash + 9 != name.size()) return 0;
    for (size_t i = 4; i < dash; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    for (size_t i = dash + 1; i < dash + 5; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return 0;
    // Counted by hand: a number past what a process id can be is no name of ours.
    unsigned long long process = 0;
    for (size_t i = 4; i < dash; ++i) process = process * 10 + static_cast<unsigned long long>(name[i] - '0');
    return process <= 0xFFFFFFFFull ? static_cast<unsigned long>(process) : 0;
}

FILE* OpenSharedRead(const char* path) { return OpenSharedRead(WideOfAnsi(path)); }

// CreateFile rather than _fsopen: its error code tells a file that another
// program holds from one that may not be read.
FILE* OpenSharedRead(const std::wstring& path) {
    platform::UniqueFile file(CreateFileW(Units(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        errno = ErrnoOf(GetLastError());
        return nullptr;
    }
    return StreamOf(std::move(file), _O_RDONLY, "rb");
}

bool ReplacingFile::Begin(const char* target) { return Begin(WideOfAnsi(target)); }

bool ReplacingFile::Begin(const std::wstring& target) {
    target_ = target;
    // Holding the target with no sharing proves that nobody else has it open
    // and keeps it that way until it is replaced.
    targetLock_.reset(
        CreateFileW(Units(target), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!targetLock_) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return Fail(ErrnoOf(error));
    }

    std::wstring temp;
    platform::UniqueFile file = NewTemporaryFile(FolderOfWide(target_), temp);
    if (!file) {
        DWORD error = GetLastError();
        targetLock_.reset();
        return Fail(ErrnoOf(error));
    }
    temp_ = temp;
    stream_ = StreamOf(std::move(file), _O_WRONLY, "wb");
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
int ReplacingFile::MoveOver(const std::wstring& temp, const std::wstring& target) {
    if (MoveFileExW(Units(temp), Units(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
        return 0;
    return ErrnoOf(GetLastError());
}

}  // namespace tintpal
