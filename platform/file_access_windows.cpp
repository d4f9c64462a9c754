// Windows side of the file sharing rules: the system's share modes.
#include <io.h>
#include <share.h>

#include <cstdio>

#include "file_access.h"

namespace tintpal {

FILE* OpenSharedRead(const char* path) { return _fsopen(path, "rb", _SH_DENYWR); }

bool ReplacingFile::Begin(const char* target) {
    target_ = target;
    // Holding the target with no sharing proves that nobody else has it open
    // and keeps it that way until it is replaced.
    targetLock_ =
        CreateFileA(target, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (targetLock_ == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return false;
    }

    char temp[MAX_PATH];
    if (GetTempFileNameA(FolderOf(target_).c_str(), "tpl", 0, temp) == 0) {
        ReleaseTargetLock();
        return false;
    }
    temp_ = temp;
    stream_ = _fsopen(temp, "wb", _SH_DENYRW);
    if (!stream_) {
        Discard();
        ReleaseTargetLock();
        return false;
    }
    return true;
}

bool ReplacingFile::FlushToDisk(FILE* stream) {
    HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return file != INVALID_HANDLE_VALUE && FlushFileBuffers(file) != 0;
}

// MOVEFILE_WRITE_THROUGH returns only once the move is on the disk.
bool ReplacingFile::MoveOver(const std::string& temp, const std::string& target) {
    return MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void ReplacingFile::ReleaseTargetLock() {
    if (targetLock_ != INVALID_HANDLE_VALUE) CloseHandle(targetLock_);
    targetLock_ = INVALID_HANDLE_VALUE;
}

}  // namespace tintpal
