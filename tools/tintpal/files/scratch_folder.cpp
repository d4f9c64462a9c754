#include "scratch_folder.h"

#include <filesystem>
#include <random>

#include "failure.h"
#include "processes.h"
#include "system_path.h"

namespace fs = std::filesystem;

namespace tool {

namespace {

const std::string kSeparator(1, static_cast<char>(fs::path::preferred_separator));
const std::string kPrefix = "tintpal-";

bool AllDigits(const std::string& text, size_t from, size_t to) {
    if (from >= to || to - from > 20) return false;
    for (size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

}  // namespace

ScratchFolder::ScratchFolder() {
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error)
        throw Failure(kFailed, "cannot make a working folder: no temporary folder: " + error.message());
    // create_directory answers false for a name that exists, so two runs
    // that draw the same name cannot share the folder.
    std::random_device entropy;
    std::mt19937_64 draw((static_cast<unsigned long long>(entropy()) << 32) ^ entropy());
    const std::string prefix = kPrefix + std::to_string(CurrentProcessId()) + "-";
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        fs::path candidate = base / (prefix + std::to_string(draw()));
        if (fs::create_directory(candidate, error)) {
            // Before anything is written in it.
            fs::permissions(candidate, fs::perms::owner_all, error);
            if (error) {
                std::error_code ignored;
                fs::remove(candidate, ignored);
                break;
            }
            path_ = Utf8Path(candidate);
        }
        if (error) break;
    }
    if (path_.empty())
        throw Failure(kFailed, "cannot make a working folder in " + Utf8Path(base) + ": " +
                                   (error ? error.message() : std::string("every name was taken")));
    std::optional<std::string> named = LibraryNameOf(path_);
    if (!named) {
        std::error_code ignored;
        fs::remove(FsPath(path_), ignored);
        throw Failure(kFailed, "cannot make a working folder that the library can name: " + Utf8Path(base) +
                                   " holds characters that the system's ANSI code page cannot, and the "
                                   "disk gives it no short name (set TEMP to a folder whose name it can)");
    }
    libraryPath_ = *named;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(FsPath(path_), ignored);
}

std::string ScratchFolder::File(const std::string& name) const { return path_ + kSeparator + name; }

unsigned long ScratchFolderMaker(const std::string& name) {
    if (name.compare(0, kPrefix.size(), kPrefix) != 0) return 0;
    const size_t dash = name.find('-', kPrefix.size());
    if (dash == std::string::npos || !AllDigits(name, kPrefix.size(), dash) ||
        !AllDigits(name, dash + 1, name.size()) || dash - kPrefix.size() > 10)
        return 0;
    return std::stoul(name.substr(kPrefix.size(), dash - kPrefix.size()));
}

std::string ScratchFolder::LibraryFile(const std::string& name) const {
    return libraryPath_ + kSeparator + name;
}

}  // namespace tool
