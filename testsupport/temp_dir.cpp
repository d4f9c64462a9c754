/*
 * Gives a test a folder of its own under the system's temporary directory, removed with its
 * contents when the object goes, and offers helpers that read and write whole files byte for byte.
 */
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device entropy;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::ostringstream name;
    // The random number keeps parallel processes apart and the counter the folders within one
    // process. Outside a running test there is no test info, and "test" stands in for the name.
    name << "tintpal-" << (test ? test->name() : "test") << "-" << entropy() << "-" << counter++;
    fs::path folder = fs::temp_directory_path() / name.str();
    fs::create_directories(folder);
    path_ = folder.string();
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, as an exception leaving a
    // destructor would end the program.
    fs::remove_all(path_, ignored);
}

std::string TempDir::File(const std::string& name) const { return (fs::path(path_) / name).string(); }

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) { return fs::exists(path); }

size_t FilesIn(const std::string& folder) {
    // Counts the direct entries, subfolders among them, without descending.
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}
