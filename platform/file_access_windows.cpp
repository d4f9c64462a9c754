// Windows side of the file sharing rules: the system's share modes.
#include <share.h>

#include <cstdio>

#include "file_access.h"

namespace tintpal {

FILE* OpenSharedRead(const char* path) { return _fsopen(path, "rb", _SH_DENYWR); }

namespace {

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return ".";
    if (slash == 0) return path.substr(0, 1);
    return path.substr(0, slash);
}

}  // namespace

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

bool ReplacingFile::MoveOver(const std::string& temp, const std::string& target) {
    return MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void ReplacingFile::ReleaseTargetLock() {
    if (targetLock_ != INVALID_HANDLE_VALUE) CloseHandle(targetLock_);
    targetLock_ = INVALID_HANDLE_VALUE;
}

}  // namespace tintpal
