/*
 * Sweeps the folder of each given file, then the system's temporary folder, with the same steps
 * for both: the maker's id is read from the name, LeftByEndedRun judges it, and Removed deletes
 * and confirms. A listing that fails just ends early, and the counts gathered so far are still
 * returned.
 */
#include "stray_files.h"

#include <filesystem>

#include "file_access.h"
#include "processes.h"
#include "scratch_folder.h"
#include "system_path.h"

namespace fs = std::filesystem;

namespace tool {
namespace {

// Removes what was found; true when it is gone (libstdc++ on Windows can
// answer false for a file that it did remove).
bool Removed(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
    return !fs::exists(fs::symlink_status(path, ignored));
}

// A maker of 0 means that the name is not of the tool's form; this run's own files are spared too.
bool LeftByEndedRun(unsigned long maker, const fs::path& path) {
    return maker != 0 && maker != CurrentProcessId() && !ProcessRuns(maker) && OwnedByUser(Utf8Path(path));
}

}  // namespace

StraysRemoved RemoveStrays(const std::vector<std::string>& files) {
    StraysRemoved removed;
    std::error_code error;
    for (const std::string& file : files) {
        const fs::path path = FsPath(file);
        const std::string target = Utf8Path(path.filename());
        // A bare name such as "a.pal" has an empty parent path, which cannot be listed, so "."
        // stands in for it.
        const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            const unsigned long maker =
                tintpal::TemporaryFileMaker(target, Utf8Path(entry->path().filename()));
            std::error_code ignored;
            if (entry->is_regular_file(ignored) && LeftByEndedRun(maker, entry->path()) &&
                Removed(entry->path()))
                ++removed.files;
        }
        error.clear();
    }
    const fs::path temporary = fs::temp_directory_path(error);
    if (error) return removed;
    for (fs::directory_iterator entry(temporary, error), end; !error && entry != end;
         entry.increment(error)) {
        const unsigned long maker = ScratchFolderMaker(Utf8Path(entry->path().filename()));
        std::error_code ignored;
        // is_directory follows links, so without the second test a link to a folder would pass for
        // a scratch folder.
        if (entry->is_directory(ignored) && !entry->is_symlink(ignored) &&
            LeftByEndedRun(maker, entry->path()) && Removed(entry->path()))
            ++removed.folders;
    }
    return removed;
}

}  // namespace tool
