// What the commands of the tintpal tool share: failures as one sentence
// with an exit code, opening palettes with the cause of a failure, layout
// names, the six settings filters, colours, and output files that appear
// whole or not at all.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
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

// "cannot open PATH: CAUSE" unless PATH is a readable file.
void CheckReadable(const std::string& path);

// "cannot write PATH: CAUSE" when PATH is a folder or its folder is missing.
void CheckWritable(const std::string& path);
// The failure of a library call that should have written PATH.
[[noreturn]] void WriteFailed(const std::string& path);

// Opens a palette file; a missing, unreadable or folder path is a failure.
std::unique_ptr<CTintmatchPalette> OpenPalette(const std::string& path);

// Layout names as people type them: 2k1 ... 2k7 and current; versions 0..7.
const std::vector<std::string>& LayoutNames();
int LayoutVersion(const std::string& name);
// "2K1" ... "2K7", "current" for a palette's version.
std::string LayoutLabel(int version);

// The six settings of a record, each filter unset or a value 0..255.
struct SettingsFilter {
    std::optional<int> printer, substrate, mode, resolution, ink, paper;

    // --printer, --substrate, --mode, --resolution, --ink, --paper; `note`
    // ends the help of each.
    void AddOptions(CLI::App& command, const std::string& group, const std::string& note);
    bool Matches(const PR_PALETTE_RECORD_V3& record) const;
};

// "#RRGGBB" or "R,G,B" as a COLORREF; a bad colour is a usage failure.
COLORREF ParseColour(const std::string& text);

// Numbers separated by commas, exactly `count` of them within [low, high].
std::vector<int> ParseNumberList(const std::string& text, size_t count, int low, int high, const char* what);

// The record's name up to its terminator or the field's end.
std::string NameOf(const PR_PALETTE_RECORD_V3& record);

// Writes an output file through a temporary file beside it, so that the
// target appears whole or not at all.
class WholeFile {
public:
    explicit WholeFile(std::string target);
    ~WholeFile();  // removes the temporary file unless committed
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    const std::string& TempPath() const { return temp_; }
    // Replaces the target with the temporary file; a failure is a Failure.
    void Commit();

private:
    std::string target_;
    std::string temp_;
    bool committed_ = false;
};

}  // namespace tool
