// A console program that a test starts and stops as a person would: on the
// test's console and in its process group, as a shell starts a program, so
// that Ctrl+C reaches it; its standard output and error are read into
// memory as it writes them. Windows only.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "unique_handle.h"

class ConsoleChild {
public:
    // Starts `commandLine` (UTF-8); std::runtime_error when it cannot.
    explicit ConsoleChild(const std::string& commandLine);
    // Ends the program if it still runs, and stops reading.
    ~ConsoleChild();
    ConsoleChild(const ConsoleChild&) = delete;
    ConsoleChild& operator=(const ConsoleChild&) = delete;

    // The first line of standard output without its line end, once the
    // program has written it whole; nothing when it ended standard output
    // first or `limit` passed.
    std::optional<std::string> FirstLine(std::chrono::milliseconds limit);
    // Presses Ctrl+C on the console: every program on it gets the event.
    // The test program takes it from then on (a handler that stays for the
    // program's life, since the event arrives in a thread of its own at a
    // time of its own). False when the console refused. Ctrl+Break, which a
    // program in a process group of its own could be sent alone, fails
    // under Wine 8 with ERROR_INVALID_HANDLE.
    static bool PressCtrlC();
    // The program's exit code once it has ended and closed its output;
    // nothing when `limit` passed first.
    std::optional<DWORD> WaitForExit(std::chrono::milliseconds limit);
    // What the program wrote to standard error so far.
    std::string Errors();

private:
    // Reads one pipe until the program closes it.
    void Read(HANDLE pipe, std::string& into, bool& closed);

    platform::UniqueKernelObject process_, outRead_, errRead_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string out_, err_;
    bool outClosed_ = false, errClosed_ = false;
    std::thread outReader_, errReader_;
};
