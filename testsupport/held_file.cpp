#include "testsupport/held_file.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

HeldFile::HeldFile(const std::string& path, Access access) {
#ifdef _WIN32
    DWORD rights = access == writing ? GENERIC_WRITE : GENERIC_READ;
    DWORD sharing = access == writing ? 0 : FILE_SHARE_READ;
    handle_ =
        CreateFileA(path.c_str(), rights, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    held_ = handle_ != INVALID_HANDLE_VALUE;
#else
    fd_ = open(path.c_str(), access == writing ? O_RDWR : O_RDONLY);
    held_ = fd_ >= 0 && flock(fd_, (access == writing ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
#endif
}

HeldFile::~HeldFile() {
#ifdef _WIN32
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
#else
    if (fd_ >= 0) close(fd_);
#endif
}
