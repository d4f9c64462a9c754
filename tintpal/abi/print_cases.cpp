// Print as the driver's user interface calls it: the job block by pointer,
// the sheet kind as a bool, an HRESULT back. A printer that does not exist
// shows "OpenPrinter failed"; a watcher thread answers the box.
#include <windows.h>

#include "abi_check.h"
#include "testsupport/message_box_reader.h"
#include "tintpal.h"

namespace {

struct BoxWatch {
    DWORD thread;
    ShownBox box;
    bool answered;
};

DWORD WINAPI WatchForBox(LPVOID parameter) {
    BoxWatch* watch = static_cast<BoxWatch*>(parameter);
    for (int i = 0; i < 1000 && !watch->answered; ++i) {
        watch->answered = AnswerThreadMessageBox(watch->thread, &watch->box);
        Sleep(10);
    }
    return 0;
}

void NoJobBlock(Checks& checks) {
    CTintmatchPalette palette;
    ABI_CHECK(checks, palette.Print(nullptr, false) == E_FAIL);
}

void UnknownPrinter(Checks& checks) {
    CTintmatchPalette palette;
    PRINT_PALETTE_DATA job = {};
    job.printerName = "No printer of this name";
    job.mode = 5;
    BoxWatch watch = {GetCurrentThreadId(), {}, false};
    HANDLE watcher = CreateThread(nullptr, 0, WatchForBox, &watch, 0, nullptr);
    ABI_CHECK(checks, watcher != nullptr);
    int result = palette.Print(&job, true);
    if (watcher) {
        WaitForSingleObject(watcher, INFINITE);
        CloseHandle(watcher);
    }
    ABI_CHECK(checks, result == E_FAIL);
    ABI_CHECK(checks, watch.box.text == L"OpenPrinter failed");
    ABI_CHECK(checks, job.mode == 5);
}

const AbiCase kCases[] = {
    {"Print without a job block fails", NoJobBlock},
    {"Print on an unknown printer shows its message and fails", UnknownPrinter},
};

}  // namespace

CaseGroup PrintCases() { return Group(kCases); }
