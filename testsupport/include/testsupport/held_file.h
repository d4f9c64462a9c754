// Holds a file open the way another program would, to test the sharing
// rules: held for writing, it cannot be opened for shared reading; held at
// all, it cannot be replaced. On Linux these are the advisory locks that the
// library's readers and writers take.
#pragma once

#include <string>

#include "unique_handle.h"

class HeldFile {
public:
    enum Access { reading, writing };
    HeldFile(const std::string& path, Access access);

    // The file is open and held as asked.
    bool Held() const { return held_; }

private:
    bool held_ = false;
#ifdef _WIN32
    platform::UniqueFile handle_;
#else
    platform::UniqueDescriptor fd_;
#endif
};
