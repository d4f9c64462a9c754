// Running the tintpal tool from tests, and the sample palette imported by
// it as the fixture of the tool's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "tintpal.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

inline std::string ToolPath() {
#ifdef _WIN32
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1) + "tintpal.exe";
#else
    return TINTPAL_TOOL_PATH;
#endif
}

struct ToolRun {
    int exitCode;
    std::string out, err;
};

// Runs the tool with the arguments (each quoted) through the shell, with
// standard output and error caught in files of `dir`.
inline ToolRun Tool(const TempDir& dir, const std::vector<std::string>& arguments) {
    std::string command = "\"" + ToolPath() + "\"";
    for (const std::string& argument : arguments) command += " \"" + argument + "\"";
    std::string out = dir.File("stdout.txt"), err = dir.File("stderr.txt");
    command += " >\"" + out + "\" 2>\"" + err + "\"";
#ifdef _WIN32
    // cmd.exe takes the outer quotes off a command that starts with one.
    command = "\"" + command + "\"";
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
