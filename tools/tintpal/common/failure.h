// A command that cannot go on, as one sentence with an exit code, and the
// causes of failed file operations in words.
#pragma once

#include <stdexcept>
#include <string>

namespace tool {

// Exit codes: 1 for an operation that failed, 2 for bad usage.
const int kFailed = 1;
const int kBadUsage = 2;

// main prints the sentence on standard error and exits with the code.
class Failure : public std::runtime_error {
public:
    Failure(int exitCode, const std::string& sentence) : std::runtime_error(sentence), exitCode_(exitCode) {}
    int ExitCode() const { return exitCode_; }

private:
    int exitCode_;
};

// Why a file operation failed, in words, for an errno value.
std::string Cause(int error);

}  // namespace tool
