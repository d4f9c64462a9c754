// Linux side of the file sharing rules: advisory flock locks stand in for
// Windows share modes, so that users of this library on one machine respect
// each other (readers hold a shared lock, a replacing writer an exclusive one).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

#include "file_access.h"
#include "unique_handle.h"

namespace tintpal {

FILE* OpenSharedRead(const char* path) {
    platform::UniqueStdioFile stream(std::fopen(path, "rb"));
    if (!stream) return nullptr;
    // A folder opens for reading here, though it is no file to read.
    struct stat info;
    int error = 0;
    if (fstat(fileno(stream.get()), &info) != 0) {
        error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
    } else if (flock(fileno(stream.get()), LOCK_SH | LOCK_NB) != 0) {
        error = errno;
    }
    if (error == 0) return stream.release();
    stream.reset();
    errno = error;
    return nullptr;
}

bool ReplacingFile::Begin(const char* target) {
    target_ = target;
    mode_t mode = 0644;
    // Opened for writing although it is only locked: the file it replaces
    // must be one the caller may write, not merely one in a writable folder.
    targetLock_.reset(open(target, O_RDWR | O_CLOEXEC));
    if (targetLock_) {
        struct stat info;
        int error = 0;
        if (flock(targetLock_.get(), LOCK_EX | LOCK_NB) != 0 || fstat(targetLock_.get(), &info) != 0) {
            error = errno;
        } else if (!S_ISREG(info.st_mode)) {
            error = EINVAL;
        }
        if (error != 0) {
            targetLock_.reset();
            return Fail(error);
        }
        mode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        return Fail(errno);
    }

    // The process's id in the name tells a temporary file that a killed
    // writer left from one being written (TemporaryFileMaker).
    temp_ = target_ + ".tintpal-" + std::to_string(getpid()) + ".XXXXXX";
    platform::UniqueDescriptor fd(mkstemp(&temp_[0]));
    if (!fd) {
        int error = errno;
        temp_.clear();
        targetLock_.reset();
        return Fail(error);
    }
    fchmod(fd.get(), mode);
    stream_ = fdopen(fd.get(), "wb");
    if (!stream_) {
        int error = errno;
        fd.reset();
        Discard();
        targetLock_.reset();
        return Fail(error);
    }
    fd.release();  // the stream owns it now
    return true;
}

unsigned long TemporaryFileMaker(const std::string& targetName, const std::string& name) {
    const std::string mark = targetName + ".tintpal-";
    if (name.compare(0, mark.size(), mark) != 0) return 0;
    const size_t digits = name.find('.', mark.size());
    if (digits == std::string::npos || digits == mark.size() || digits - mark.size() > 9 ||
        name.size() != digits + 7)
        return 0;
    for (size_t i = mark.size(); i < digits; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    for (size_t i = digits + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return 0;
    return std::stoul(name.substr(mark.size(), digits - mark.size()));
}

int ReplacingFile::FlushToDisk(FILE* stream) { return fsync(fileno(stream)) == 0 ? 0 : errno; }

int ReplacingFile::MoveOver(const std::string& temp, const std::string& target) {
    // The rename is a change of the folder, made durable by syncing the
    // folder. It is opened first, so that nothing that can fail but the
    // sync itself comes after the target was replaced.
    platform::UniqueDescriptor folder(open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return errno;
    int error = std::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
    // A file system that cannot sync a folder (EINVAL) has nothing more to
    // write for it.
    if (error == 0 && fsync(folder.get()) != 0 && errno != EINVAL) error = errno;
    return error;
}

}  // namespace tintpal
