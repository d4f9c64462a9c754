#include "testsupport/console_child.h"

#include <stdexcept>

namespace {

// A pipe whose write end the child inherits and whose read end stays here.
void MakeOutputPipe(platform::UniqueKernelObject& read, platform::UniqueKernelObject& write) {
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) throw std::runtime_error("CreatePipe failed");
    read.reset(readEnd);
    write.reset(writeEnd);
    // CreatePipe gives both ends the same attributes, so the read end has to be made uninheritable
    // afterwards.
    if (!SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0))
        throw std::runtime_error("SetHandleInformation failed");
}

// TRUE marks the event as handled, which keeps the default handler from ending the test program;
// other events pass on to the next handler.
BOOL WINAPI TakeCtrlC(DWORD control) { return control == CTRL_C_EVENT; }

}  // namespace

ConsoleChild::ConsoleChild(const std::string& commandLine) {
    platform::UniqueKernelObject outWrite, errWrite;
    MakeOutputPipe(outRead_, outWrite);
    MakeOutputPipe(errRead_, errWrite);
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    platform::UniqueFile input(CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           &inherited, OPEN_EXISTING, 0, nullptr));
    if (!input) throw std::runtime_error("NUL cannot be opened");

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.get();
    startup.hStdOutput = outWrite.get();
    startup.hStdError = errWrite.get();
    PROCESS_INFORMATION started = {};
    // UTF-8, so that a file of any name can be given.
    std::wstring line(commandLine.size() + 1, L'\0');
    line.resize(static_cast<size_t>(
        MultiByteToWideChar(CP_UTF8, 0, commandLine.c_str(), -1, &line[0], static_cast<int>(line.size()))));
    if (line.empty() ||
        !CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started))
        throw std::runtime_error("CreateProcess failed for " + commandLine);
    process_.reset(started.hProcess);
    platform::UniqueKernelObject thread(started.hThread);
    // The write ends are the child's now: its exit ends the reads.
    outWrite.reset();
    errWrite.reset();
    outReader_ = std::thread([this] { Read(outRead_.get(), out_, outClosed_); });
    errReader_ = std::thread([this] { Read(errRead_.get(), err_, errClosed_); });
}

ConsoleChild::~ConsoleChild() {
    // A wait of zero only asks whether the process still runs.
    if (WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.get(), 1);
        WaitForSingleObject(process_.get(), INFINITE);
    }
    outReader_.join();
    errReader_.join();
}

void ConsoleChild::Read(HANDLE pipe, std::string& into, bool& closed) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        // The lock is taken after the blocking read, so a silent program does not hold up the
        // waiting methods.
        std::lock_guard<std::mutex> lock(mutex_);
        into.append(buffer, got);
        changed_.notify_all();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    closed = true;
    changed_.notify_all();
}

std::optional<std::string> ConsoleChild::FirstLine(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, limit, [this] { return out_.find('\n') != std::string::npos || outClosed_; });
    const size_t end = out_.find('\n');
    if (end == std::string::npos) return std::nullopt;
    // For "ab\r\n", end is 3 and out_[2] is '\r', so the result is "ab"; the test end > 0 covers
    // an empty first line.
    return out_.substr(0, end > 0 && out_[end - 1] == '\r' ? end - 1 : end);
}

bool ConsoleChild::PressCtrlC() {
    static const bool taken = SetConsoleCtrlHandler(TakeCtrlC, TRUE) != FALSE;
    return taken && GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != FALSE;
}

std::optional<DWORD> ConsoleChild::WaitForExit(std::chrono::milliseconds limit) {
    // One deadline covers both waits: with a limit of 1000 ms and an exit after 700, the output
    // has 300 ms left to close.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    if (WaitForSingleObject(process_.get(), static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    std::unique_lock<std::mutex> lock(mutex_);
    // The process can be gone while the readers still drain the pipes; without this wait Errors
    // could return a part of the text.
    if (!changed_.wait_until(lock, deadline, [this] { return outClosed_ && errClosed_; }))
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return code;
}

std::string ConsoleChild::Errors() {
    std::lock_guard<std::mutex> lock(mutex_);
    return err_;
}
