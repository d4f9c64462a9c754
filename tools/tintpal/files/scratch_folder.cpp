#include "scratch_folder.h"

#include <filesystem>
#include <random>

#include "failure.h"
#include "system_path.h"

namespace fs = std::filesystem;

namespace tool {

namespace {

const std::string kSeparator(1, static_cast<char>(fs::path::preferred_separator));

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
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        fs::path candidate = base / ("tintpal-" + std::to_string(draw()));
        if (fs::create_directory(candidate, error)) path_ = Utf8Path(candidate);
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

std::string ScratchFolder::LibraryFile(const std::string& name) const {
    return libraryPath_ + kSeparator + name;
}

}  // namespace tool
