// A private folder in the system's temporary folder for the working copies
// of one command: input read from a pipe, a palette saved and read back
// before it replaces the user's file.
#pragma once

#include <string>

namespace tool {

class ScratchFolder {
public:
    ScratchFolder();   // a Failure when no folder can be made
    ~ScratchFolder();  // removes the folder and everything in it
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string File(const std::string& name) const;

private:
    std::string path_;
};

}  // namespace tool
