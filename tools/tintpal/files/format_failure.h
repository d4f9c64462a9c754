// A reader's or writer's FormatError as the command's failure: the formats
// know no exit codes, and a file that is not what it says fails the command
// (exit code 1) with the reader's sentence.
#pragma once

#include "failure.h"
#include "format_error.h"

namespace tool {

// What `work` gives; its FormatError thrown again as a Failure.
template <typename Work>
auto Failing(Work work) -> decltype(work()) {
    try {
        return work();
    } catch (const FormatError& error) {
        throw Failure(kFailed, error.what());
    }
}

}  // namespace tool
