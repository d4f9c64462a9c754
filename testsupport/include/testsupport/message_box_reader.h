// Reads and answers message boxes from outside the thread that shows them:
// a visible top-level dialog window (class #32770) of a given process or
// thread. Windows only.
#pragma once

#include <windows.h>

#include <set>
#include <string>

struct ShownBox {
    std::wstring text;
    std::wstring caption;
    HWND owner;
    std::set<int> buttons;  // IDs of the visible push buttons
    // The icon shown. Icon handles are the process's own: compare it with
    // LoadIcon only for a box of the same process.
    HICON icon;
};

// When the process shows a message box: reads it into `box`, answers OK,
// waits for it to go and returns true. Otherwise returns false at once.
bool AnswerMessageBox(DWORD processId, ShownBox* box);

// The same for the message boxes of one thread.
bool AnswerThreadMessageBox(DWORD threadId, ShownBox* box);
