// The platform-independent half of ReplacingFile: finishing and discarding
// the temporary file; the folder of a path.
#include "file_access.h"

#include <cstdio>

namespace tintpal {

namespace {

// errno after a failed C library call, or `otherwise` where the call set none.
int Cause(int otherwise) { return errno != 0 ? errno : otherwise; }

}  // namespace

// The target's lock goes after the temporary file, with the members.
ReplacingFile::~ReplacingFile() { Discard(); }

std::string FolderOf(const std::string& path) {
#ifdef _WIN32
    const char* const separators = "\\/";
#else
    const char* const separators = "/";
#endif
    size_t slash = path.find_last_of(separators);
    if (slash == std::string::npos) return ".";
    if (slash == 0) return path.substr(0, 1);
    return path.substr(0, slash);
}

bool ReplacingFile::Commit() {
    // The new bytes reach the disk before the rename, so that a power cut
    // never leaves the target's name on an empty or partly written file.
    errno = 0;
    int error = std::fflush(stream_) == 0 && !std::ferror(stream_) ? FlushToDisk(stream_) : Cause(EIO);
    if (std::fclose(stream_) != 0 && error == 0) error = Cause(EIO);
    stream_ = nullptr;
    // On Windows the lock's own handle would block the replacement.
    targetLock_.reset();
    if (error == 0) error = MoveOver(temp_, target_);
    if (error != 0) {
        Discard();
        return Fail(error);
    }
    temp_.clear();
    return true;
}

void ReplacingFile::Discard() {
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
#ifdef _WIN32
    if (!temp_.empty()) _wremove(temp_.c_str());
#else
    if (!temp_.empty()) std::remove(temp_.c_str());
#endif
    temp_.clear();
}

}  // namespace tintpal
