// Every file the tool writes. The bytes go to a temporary file with a
// unique name beside the target (beside the file that a symbolic link
// points at, which is the file replaced), with the target's permissions;
// every write, the flush to the disk and the close are checked, and only
// then does the temporary file replace the target. Until Commit succeeds the
// target is as it was, and a failure names the file and its cause.
#pragma once

#include <string>

#include "byte_sink.h"
#include "file_access.h"

namespace tool {

class OutputFile : public ByteSink {
public:
    // Takes the target; a Failure "cannot write PATH: CAUSE" when it cannot
    // be written (a folder, a missing folder, no permission, held open by
    // another program).
    explicit OutputFile(const std::string& path);

    const std::string& Path() const { return path_; }

    // Appends bytes; false once any write has failed. The failure itself is
    // reported by Commit, so that this can serve as a library's callback.
    bool Write(const void* bytes, size_t count) override;
    const std::string& Name() const override { return path_; }
    // Appends the whole contents of a file made elsewhere.
    void WriteContentsOf(const std::string& path);

    // Replaces the target with everything written, or fails with the cause
    // of the first failure and leaves the target as it was.
    void Commit();

private:
    [[noreturn]] void Failed(int error) const;

    std::string path_;    // as the user named it
    std::string target_;  // the file replaced: symbolic links followed
    bool existed_ = false;
    int writeError_ = 0;
    tintpal::ReplacingFile file_;
};

}  // namespace tool
