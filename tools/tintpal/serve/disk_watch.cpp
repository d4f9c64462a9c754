/*
 * Compares the file's present stamp with the last one seen and rereads the bytes only when they
 * differ.
 */
#include "disk_watch.h"

#include <utility>

#include "file_bytes.h"
#include "system_path.h"

namespace tool {

DiskWatch::Stamp DiskWatch::StampNow() const {
    Stamp stamp;
    std::error_code error;
    const std::filesystem::path path = FsPath(path_);
    stamp.size = std::filesystem::file_size(path, error);
    // A missing file gives the same stamp at each look, so it is not read again.
    if (error) return stamp;
    stamp.time = std::filesystem::last_write_time(path, error);
    stamp.exists = !error;
    return stamp;
}

void DiskWatch::Loaded(std::string bytes, const Stamp& stamp) {
    const std::lock_guard<std::mutex> hold(mutex_);
    loaded_ = std::move(bytes);
    seen_ = stamp;
    changed_ = !stamp.exists;
}

bool DiskWatch::Changed() const {
    const Stamp now = StampNow();
    const std::lock_guard<std::mutex> hold(mutex_);
    if (now == seen_) return changed_;
    // Stored even if the bytes prove equal, so a merely touched file costs one read.
    seen_ = now;
    changed_ = !now.exists || FileBytes(path_) != loaded_;
    return changed_;
}

}  // namespace tool
