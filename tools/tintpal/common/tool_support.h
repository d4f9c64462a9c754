// What the commands of the tintpal tool share: failures as one sentence
// with an exit code, the causes of failed file operations, layout names, the
// six settings filters and colours.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tintpal.h"

namespace tool {

// Exit codes: 1 for an operation that failed, 2 for bad usage.
const int kFailed = 1;
const int kBadUsage = 2;

// A command that cannot go on; main prints the sentence on standard error.
class Failure : public std::runtime_error {
public:
    Failure(int exitCode, const std::string& sentence) : std::runtime_error(sentence), exitCode_(exitCode) {}
    int ExitCode() const { return exitCode_; }

private:
    int exitCode_;
};

// Why a file operation failed, in words, for an errno value.
std::string Cause(int error);

// A file's bytes as they are now, read in blocks without taking the file
// from other programs; nothing for a file that cannot be opened or read.
std::optional<std::string> FileBytes(const std::string& path);

// Flushes and closes standard output; a failure is a Failure, so that
// output lost on a full disk or a closed pipe is never a success.
void FinishStandardOutput();

// Whole numbers as people write them: decimal digits only, a leading zero
// meaning nothing ("010" is ten); a sign, a prefix or nothing is bad usage.
CLI::Validator Decimal();

// Layout names as people type them, in any case: 2k1 ... 2k7 and current;
// versions 0..7.
const std::vector<std::string>& LayoutNames();
int LayoutVersion(const std::string& name);
// The layout a palette of this version is saved in: 0..6, or 7 (current)
// for every other value.
int LayoutOfVersion(int version);
// "2K1" ... "2K7", "current" for a palette's version.
std::string LayoutLabel(int version);

// The six settings of a record, each filter unset or a value 0..255.
struct SettingsFilter {
    std::optional<int> printer, substrate, mode, resolution, ink, paper;

    // --printer, --substrate, --mode, --resolution, --ink, --paper; `note`
    // ends the help of each.
    void AddOptions(CLI::App& command, const std::string& group, const std::string& note);
    bool Matches(const PR_PALETTE_RECORD_V3& record) const;
    // Whether any of the six is set.
    bool Any() const;
};

// "#RRGGBB" or "R,G,B" as a COLORREF; a bad colour is a usage failure.
COLORREF ParseColour(const std::string& text);

// Numbers separated by commas, exactly `count` of them within [low, high].
std::vector<int> ParseNumberList(const std::string& text, size_t count, int low, int high, const char* what);

// The text of a fixed-size field of `size` bytes: up to its terminator, or
// all of it when no terminator fits.
std::string UpToTerminator(const char* field, size_t size);

// The record's name up to its terminator or the field's end.
std::string NameOf(const PR_PALETTE_RECORD_V3& record);

}  // namespace tool
