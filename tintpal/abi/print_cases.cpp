// Print as the driver's user interface calls it: the job block by pointer,
// the sheet kind as a bool, an HRESULT back. A printer that does not exist
// shows "OpenPrinter failed"; a watcher thread answers the box.
#include <windows.h>

#include <cstring>

#include "abi_check.h"
#include "tintpal.h"

namespace {

struct BoxAnswer {
    DWORD thread;
    char text[64];
};

BOOL CALLBACK AnswerBox(HWND window, LPARAM parameter) {
    char name[16] = "";
    if (!IsWindowVisible(window) || !GetClassNameA(window, name, sizeof name) ||
        std::strcmp(name, "#32770") != 0) {
        return TRUE;
    }
    BoxAnswer* answer = reinterpret_cast<BoxAnswer*>(parameter);
    GetDlgItemTextA(window, 0xFFFF, answer->text, sizeof answer->text);
    PostMessageA(window, WM_COMMAND, IDOK, 0);
    return FALSE;
}

DWORD WINAPI WatchForBox(LPVOID parameter) {
    BoxAnswer* answer = static_cast<BoxAnswer*>(parameter);
    for (int i = 0; i < 1000 && !answer->text[0]; ++i) {
        EnumThreadWindows(answer->thread, AnswerBox, reinterpret_cast<LPARAM>(answer));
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
    BoxAnswer answer = {GetCurrentThreadId(), ""};
    HANDLE watcher = CreateThread(nullptr, 0, WatchForBox, &answer, 0, nullptr);
    ABI_CHECK(checks, watcher != nullptr);
    int result = palette.Print(&job, true);
    if (watcher) {
        WaitForSingleObject(watcher, INFINITE);
        CloseHandle(watcher);
    }
    ABI_CHECK(checks, result == E_FAIL);
    ABI_CHECK(checks, std::strcmp(answer.text, "OpenPrinter failed") == 0);
    ABI_CHECK(checks, job.mode == 5);
}

const AbiCase kCases[] = {
    {"Print without a job block fails", NoJobBlock},
    {"Print on an unknown printer shows its message and fails", UnknownPrinter},
};

}  // namespace

CaseGroup PrintCases() { return Group(kCases); }
