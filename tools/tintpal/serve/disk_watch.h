// Whether the palette's file still holds the bytes the session loaded (or
// last saved), asked on every poll of every tab: the file's size and time
// of change are compared first, and its bytes read only when they moved.
// Safe from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

namespace tool {

class DiskWatch {
public:
    explicit DiskWatch(std::string path) : path_(std::move(path)) {}

    // The size and time of the file now, taken before its bytes are read
    // for Loaded, so that a write in between is seen at the next look.
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time{};
        bool exists = false;
        bool operator==(const Stamp& other) const {
            return size == other.size && time == other.time && exists == other.exists;
        }
    };
    Stamp StampNow() const;

    // The session holds `bytes`, read after `stamp` was taken.
    void Loaded(std::string bytes, const Stamp& stamp);
    const std::string& LoadedBytes() const { return loaded_; }

    // The file on disk is not what was loaded.
    bool Changed() const;

private:
    std::string path_;
    std::string loaded_;
    mutable std::mutex mutex_;  // guards the last look
    mutable Stamp seen_;
    mutable bool changed_ = false;
};

}  // namespace tool
