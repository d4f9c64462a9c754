// A fresh folder for one test's files, removed with everything in it when
// the test ends. Its paths are narrow, as the library's callers and the
// tool's command lines take them: on Windows in the ANSI code page, through
// the folder's short name where the temporary folder's name holds
// characters that the code page cannot.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // The path of a file in the folder, in the platform's own form.
    std::string File(const std::string& name) const;

private:
    std::string path_;
};

// A narrow path as std::filesystem takes it (on Windows from the ANSI code
// page; a path made from narrow bytes would take them for another).
std::filesystem::path FsPathOf(const std::string& narrow);

// Whole-file helpers for fixtures and results.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// Entries in a folder: shows a temporary file left behind.
size_t FilesIn(const std::string& folder);
