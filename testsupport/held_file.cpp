/*
 * Opens an existing file and claims it, by share mode on Windows and by flock elsewhere.
 */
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
    handle_.reset(
        CreateFileA(path.c_str(), rights, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    held_ = static_cast<bool>(handle_);
#else
    fd_.reset(open(path.c_str(), access == writing ? O_RDWR : O_RDONLY));
    // LOCK_NB makes a conflicting lock fail at once, leaving held_ false, rather than wait for its
    // holder.
    held_ = fd_ && flock(fd_.get(), (access == writing ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
#endif
}
