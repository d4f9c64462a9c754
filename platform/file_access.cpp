// The platform-independent half of ReplacingFile: finishing and discarding
// the temporary file.
#include "file_access.h"

#include <cstdio>

namespace tintpal {

ReplacingFile::~ReplacingFile() {
    Discard();
    ReleaseTargetLock();
}

bool ReplacingFile::Commit() {
    bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
    bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    // On Windows the lock's own handle would block the replacement.
    ReleaseTargetLock();
    if (!written || !closed || !MoveOver(temp_, target_)) {
        Discard();
        return false;
    }
    temp_.clear();
    return true;
}

void ReplacingFile::Discard() {
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    if (!temp_.empty()) std::remove(temp_.c_str());
    temp_.clear();
}

}  // namespace tintpal
