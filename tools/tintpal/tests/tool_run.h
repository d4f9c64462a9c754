// Running the tintpal tool from tests, and the sample palette imported by
// it as the fixture of the tool's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/temp_dir.h"
#include "tintpal.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

// The address space of a program under AddressSanitizer is mostly its
// shadow memory, which a limit of virtual memory leaves no room for.
#if defined(__SANITIZE_ADDRESS__)
#define TINTPAL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TINTPAL_UNDER_ASAN 1
#endif
#endif

inline std::string ToolPath() {
#ifdef _WIN32
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1) + "tintpal.exe";
#else
    return TINTPAL_PROGRAM_PATH;
#endif
}

struct ToolRun {
    int exitCode;
    std::string out, err;
};

// The tool and its arguments, each quoted, as a command line.
inline std::string ToolCommand(const std::vector<std::string>& arguments) {
    std::string command = "\"" + ToolPath() + "\"";
    for (const std::string& argument : arguments) command += " \"" + argument + "\"";
    return command;
}

// Runs a command line through the shell, with standard output and error
// caught in files of `dir`.
inline ToolRun RunCommand(const TempDir& dir, std::string command) {
    std::string out = dir.File("stdout.txt"), err = dir.File("stderr.txt");
#ifdef _WIN32
    command += " >\"" + out + "\" 2>\"" + err + "\"";
    // cmd.exe takes the outer quotes off a command that starts with one.
    command = "\"" + command + "\"";
#else
    // A group, so that the redirection covers every command of a pipeline.
    command = "{ " + command + "; } >\"" + out + "\" 2>\"" + err + "\"";
#endif
    int status = std::system(command.c_str());
#ifndef _WIN32
    status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    ToolRun run = {status, ReadFileBytes(out), ReadFileBytes(err)};
    // Windows programs end their lines with CR LF in a file.
    for (std::string* text : {&run.out, &run.err}) {
        std::string plain;
        for (char c : *text) {
            if (c != '\r') plain += c;
        }
        *text = plain;
    }
    return run;
}

// Runs the tool with the arguments.
inline ToolRun Tool(const TempDir& dir, const std::vector<std::string>& arguments) {
    return RunCommand(dir, ToolCommand(arguments));
}

// Temporary files that a writer left in a folder: the unique names made
// beside a target (TARGET.tintpal-PID.XXXXXX on Linux, tpl-PID-XXXX.tmp on
// Windows).
inline std::vector<std::string> LeftOver(const std::string& folder) {
    std::vector<std::string> left;
    if (!FileExists(folder)) return left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        bool beside = name.size() > 7 && name[name.size() - 7] == '.' && name.find('.') < name.size() - 7;
        bool windows = name.rfind("tpl", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".tmp";
        if (beside || windows) left.push_back(name);
    }
    return left;
}

// What became of a target: byte-identical when it existed, still absent
// when it did not, and nothing left beside it.
struct TargetState {
    explicit TargetState(std::string path)
        : path_(std::move(path)), existed_(FileExists(path_)), bytes_(existed_ ? ReadFileBytes(path_) : "") {}

    void ExpectUntouched(const std::string& context) const {
        EXPECT_EQ(FileExists(path_), existed_) << path_ << ", " << context;
        if (existed_) {
            EXPECT_EQ(ReadFileBytes(path_), bytes_) << path_ << ", " << context;
        }
        EXPECT_EQ(LeftOver(std::filesystem::path(path_).parent_path().string()), std::vector<std::string>())
            << context;
    }

private:
    std::string path_;
    bool existed_;
    std::string bytes_;
};

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// The sample palette imported into a binary palette file by the tool.
class ToolOnSample : public testing::Test {
protected:
    void SetUp() override {
        palette_ = dir_.File("sample.pal");
        ToolRun run = Tool(dir_, {"import", TINTPAL_SAMPLE_CSV, palette_, "--layout", "current"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        char* path = &palette_[0];
        ASSERT_EQ(sample_.Open(path), 301);
    }

    TempDir dir_;
    std::string palette_;
    CTintmatchPalette sample_;
};
