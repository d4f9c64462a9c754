// Input files as the library will read them. A palette or CSV file is
// opened as the library opens it (sharing read access only) and held open
// while the library reads it by name, so that a file that cannot be read is
// reported with its cause instead of being taken for an empty one. Input
// that is not a regular file (a pipe) is first copied into a scratch file,
// since the library seeks in what it reads; so is a file whose name the
// library's ANSI calls cannot take.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "tintpal.h"
#include "unique_handle.h"

namespace tool {

class InputFile {
public:
    // A Failure "cannot open PATH: CAUSE" when it cannot be read.
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The name to give the library: the file itself or its copy.
    const std::string& LibraryPath() const { return libraryPath_; }
    // The file held, as the tool names it: the file itself or a pipe's copy.
    const std::string& HeldPath() const { return heldPath_; }

    // The name still leads to the file held. Another program may replace a
    // file by renaming over it while it is held (not on Windows, where a
    // held file cannot be replaced); the library then read the new one,
    // which need not have been readable. A copy that the library reads was
    // made of the file held, and needs no such test.
    bool StillNamesHeldFile() const { return copiedFromHeld_ || NameLeadsToHeldFile(); }

    // Every byte of the file held, read from its start; a Failure "cannot
    // open PATH: reading it failed: CAUSE" when it cannot be read.
    std::string Contents() const;

    // At most `most` bytes from the start of the file held, failing so.
    std::string Head(size_t most) const;

    // The file held from its start, a block at a time, to `take`, which
    // returns false to stop; failing so.
    void ReadBlocks(const std::function<bool(const char* bytes, size_t count)>& take) const;

    // Gives the library a copy of the file held in the scratch folder, each
    // block turned by `convert` into what it appends to `out` (called once
    // more with no bytes at the end), in place of the file or its copy. A
    // Failure when the file cannot be read or the copy written.
    void ConvertForLibrary(
        const std::function<void(const char* bytes, size_t count, std::string& out)>& convert);

    // The layout (a palette version) in which the library reads the file
    // held, told from its first two records as the library tells it.
    int PaletteLayout() const;

private:
    // The library's name of the file leads to the file held.
    bool NameLeadsToHeldFile() const;

    // Copies what `in` holds into the scratch folder, for the library.
    void CopyIntoScratch(std::FILE* in);

    std::string path_;  // as the user named it
    std::string heldPath_;
    std::unique_ptr<ScratchFolder> scratch_;
    std::string libraryPath_;
    platform::UniqueStdioFile held_;
    bool copiedFromHeld_ = false;
};

// The five settings by which OpenPart keeps a palette's records.
struct PartSettings {
    int printer, substrate, mode, resolution, ink;
};

// Opens a palette file through an InputFile, again if the file was replaced
// while the library read it: whole, or only the records of `part` as the
// driver's OpenPart keeps them. What the library reads without a word (bytes
// after the last whole record, a file that yields no record) is given in
// `oddities` when asked for, else said as a warning on standard error. A
// file whose records the memory cannot hold is a Failure that says so with
// their number.
std::unique_ptr<CTintmatchPalette> OpenPalette(const std::string& path, const PartSettings* part = nullptr,
                                               std::vector<std::string>* oddities = nullptr);

}  // namespace tool
