// A file that a format's reader cannot read, or a selection that its writer
// cannot write, as one sentence that names the file and the offset or line
// where it went wrong. The formats know nothing of exit codes: the command
// that called them decides what the failure means.
#pragma once

#include <stdexcept>
#include <string>

namespace tool {

class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& sentence) : std::runtime_error(sentence) {}
};

}  // namespace tool
