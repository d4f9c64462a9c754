// A private folder in the system's temporary folder for the working copies
// of one command: input read from a pipe or from a path that the library
// cannot name, a palette saved and read back before it replaces the user's
// file. It is named tintpal-PID-NUMBER, so that a folder that a killed run
// left can be told from one in use (ScratchFolderMaker), and only its user
// may open it (Linux: mode 0700).
#pragma once

#include <string>

namespace tool {

class ScratchFolder {
public:
    // A Failure when no folder can be made, or when the library could not
    // name it (Windows: a temporary folder whose name the ANSI code page
    // cannot hold, on a disk without short names).
    ScratchFolder();
    ~ScratchFolder();  // removes the folder and everything in it
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // A file of the folder, as the tool names it (UTF-8) and as the
    // library's calls take it; `name` is ASCII.
    std::string File(const std::string& name) const;
    std::string LibraryFile(const std::string& name) const;

private:
    std::string path_, libraryPath_;
};

// The process that made the scratch folder named `name` (no parent
// folder); 0 when `name` is not a scratch folder's.
unsigned long ScratchFolderMaker(const std::string& name);

}  // namespace tool
