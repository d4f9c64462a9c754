// A console program that a test starts and stops as a person would: in a
// process group of its own, so that Ctrl+Break reaches it alone, with its
// standard output and error read into memory as it writes them. Windows only.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/unique_handle.h"

class ConsoleChild {
public:
    // Starts `commandLine`; std::runtime_error when it cannot.
    explicit ConsoleChild(const std::string& commandLine);
    // Ends the program if it still runs, and stops reading.
    ~ConsoleChild();
    ConsoleChild(const ConsoleChild&) = delete;
    ConsoleChild& operator=(const ConsoleChild&) = delete;

    // The first line of standard output without its line end, once the
    // program has written it whole; nothing when it ended standard output
    // first or `limit` passed.
    std::optional<std::string> FirstLine(std::chrono::milliseconds limit);
    // Sends Ctrl+Break to the program's process group; false when the
    // console refused.
    bool SendBreak() const;
    // The program's exit code once it has ended and closed its output;
    // nothing when `limit` passed first.
    std::optional<DWORD> WaitForExit(std::chrono::milliseconds limit);
    // What the program wrote to standard error so far.
    std::string Errors();

private:
    // Reads one pipe until the program closes it.
    void Read(HANDLE pipe, std::string& into, bool& closed);

    platform::UniqueKernelObject process_, outRead_, errRead_;
    DWORD processId_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string out_, err_;
    bool outClosed_ = false, errClosed_ = false;
    std::thread outReader_, errReader_;
};
