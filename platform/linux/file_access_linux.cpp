// Linux side of the file sharing rules: advisory flock locks stand in for
// Windows share modes, so that users of this library on one machine respect
// each other (readers hold a shared lock, a replacing writer an exclusive one).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "file_access.h"

namespace tintpal {

FILE* OpenSharedRead(const char* path) {
    FILE* stream = std::fopen(path, "rb");
    if (!stream) return nullptr;
    // A folder opens for reading here, though it is no file to read.
    struct stat info;
    if (fstat(fileno(stream), &info) != 0 || S_ISDIR(info.st_mode) ||
        flock(fileno(stream), LOCK_SH | LOCK_NB) != 0) {
        std::fclose(stream);
        return nullptr;
    }
    return stream;
}

bool ReplacingFile::Begin(const char* target) {
    target_ = target;
    mode_t mode = 0644;
    // Opened for writing although it is only locked: the file it replaces
    // must be one the caller may write, not merely one in a writable folder.
    targetLock_ = open(target, O_RDWR | O_CLOEXEC);
    if (targetLock_ >= 0) {
        struct stat info;
        if (flock(targetLock_, LOCK_EX | LOCK_NB) != 0 || fstat(targetLock_, &info) != 0 ||
            !S_ISREG(info.st_mode)) {
            ReleaseTargetLock();
            return false;
        }
        mode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        return false;
    }

    temp_ = target_ + ".XXXXXX";
    int fd = mkstemp(&temp_[0]);
    if (fd < 0) {
        temp_.clear();
        ReleaseTargetLock();
        return false;
    }
    fchmod(fd, mode);
    stream_ = fdopen(fd, "wb");
    if (!stream_) {
        close(fd);
        Discard();
        ReleaseTargetLock();
        return false;
    }
    return true;
}

bool ReplacingFile::FlushToDisk(FILE* stream) { return fsync(fileno(stream)) == 0; }

bool ReplacingFile::MoveOver(const std::string& temp, const std::string& target) {
    // The rename is a change of the folder, made durable by syncing the
    // folder. It is opened first, so that nothing that can fail but the
    // sync itself comes after the target was replaced.
    int folder = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    bool moved = std::rename(temp.c_str(), target.c_str()) == 0;
    // A file system that cannot sync a folder (EINVAL) has nothing more to
    // write for it.
    bool synced = moved && (fsync(folder) == 0 || errno == EINVAL);
    close(folder);
    return synced;
}

void ReplacingFile::ReleaseTargetLock() {
    if (targetLock_ >= 0) close(targetLock_);
    targetLock_ = -1;
}

}  // namespace tintpal
