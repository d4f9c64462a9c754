#include "scratch_folder.h"

#include <filesystem>
#include <random>

#include "failure.h"

namespace fs = std::filesystem;

namespace tool {

ScratchFolder::ScratchFolder() {
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error)
        throw Failure(kFailed, "cannot make a working folder: no temporary folder: " + error.message());
    // create_directory answers false for a name that exists, so two runs
    // that draw the same name cannot share the folder.
    std::random_device entropy;
    std::mt19937_64 draw((static_cast<unsigned long long>(entropy()) << 32) ^ entropy());
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = base / ("tintpal-" + std::to_string(draw()));
        if (fs::create_directory(candidate, error)) {
            path_ = candidate.string();
            return;
        }
        if (error) break;
    }
    throw Failure(kFailed, "cannot make a working folder in " + base.string() + ": " +
                               (error ? error.message() : std::string("every name was taken")));
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string ScratchFolder::File(const std::string& name) const { return (fs::path(path_) / name).string(); }

}  // namespace tool
