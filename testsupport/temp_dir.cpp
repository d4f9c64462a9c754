/*
 * Gives tests a scratch folder that goes away with its owner, plus helpers that write, read, find
 * and count files by narrow path. On Windows the folder's wide name is converted to the ANSI code
 * page on construction, and FsPathOf widens it again wherever std::filesystem takes over.
 * Elsewhere the string passes through unchanged.
 */
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#ifdef _WIN32
#include <windows.h>

#include <vector>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// The ANSI form of a folder's wide name, or of its short name.
std::string NarrowNameOf(const std::wstring& wide) {
    // Fails when a character has no exact ANSI form. Best-fit lookalikes are ruled out because
    // they would name a different folder.
    auto ansi = [](const wchar_t* text, std::string& out) {
        BOOL lost = FALSE;
        const int size =
            WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, nullptr, &lost);
        if (size <= 0 || lost) return false;
        out.assign(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, &out[0], size, nullptr, nullptr);
        out.pop_back();
        return true;
    };
    std::string narrow;
    if (ansi(wide.c_str(), narrow)) return narrow;
    std::vector<wchar_t> shortName(GetShortPathNameW(wide.c_str(), nullptr, 0) + 1);
    GetShortPathNameW(wide.c_str(), shortName.data(), static_cast<DWORD>(shortName.size()));
    EXPECT_TRUE(ansi(shortName.data(), narrow)) << "the temporary folder has no name in the ANSI code page";
    return narrow;
}
#endif

}  // namespace

fs::path FsPathOf(const std::string& narrow) {
#ifdef _WIN32
    const int size = MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, nullptr, 0);
    // The size counts the terminating zero: "abc" gives 4, so the string gets 3 characters. Empty
    // or unconvertible input gives an empty path.
    std::wstring wide(static_cast<size_t>(size > 0 ? size - 1 : 0), L'\0');
    if (size > 1) MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, &wide[0], size);
    return fs::path(wide);
#else
    return fs::path(narrow);
#endif
}

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device entropy;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::ostringstream name;
    // The counter separates folders within one process, the random number those of different
    // processes. Outside a running test there is no test info.
    name << "tintpal-" << (test ? test->name() : "test") << "-" << entropy() << "-" << counter++;
    fs::path folder = fs::temp_directory_path() / name.str();
    // Must come before the narrowing, since Windows has a short name only for a folder that
    // exists.
    fs::create_directories(folder);
#ifdef _WIN32
    path_ = NarrowNameOf(folder.wstring());
#else
    path_ = folder.string();
#endif
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(FsPathOf(path_), ignored);
}

std::string TempDir::File(const std::string& name) const {
    return path_ + static_cast<char>(fs::path::preferred_separator) + name;
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // A missing file reads as an empty string, just like an empty one.
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) { return fs::exists(FsPathOf(path)); }

// Counts direct entries, subfolders included, without descending. A folder that cannot be opened
// throws.
size_t FilesIn(const std::string& folder) {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(FsPathOf(folder)), fs::directory_iterator()));
}
