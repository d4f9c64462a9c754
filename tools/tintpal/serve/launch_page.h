// The file that `serve --open` hands the browser: a page that sends it on
// to the server's address. Every local user can read a program's command
// line, so the address with its token never goes on one: it stays in this
// file, in a folder of the temporary folder that only the user may open
// (Linux: mode 0700; Windows: the user's own temporary folder, which only
// the user and the administrators may read). The file goes when the
// server stops.
#pragma once

#include <string>

#include "scratch_folder.h"

namespace tool {

class LaunchPage {
public:
    // A Failure when the file cannot be written.
    explicit LaunchPage(const std::string& url);

    // The file, as the browser is given it.
    const std::string& Path() const { return path_; }

private:
    ScratchFolder folder_;
    std::string path_;
};

}  // namespace tool
