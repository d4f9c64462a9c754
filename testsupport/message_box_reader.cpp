/*
 * Finds a visible dialog by enumerating windows, copies what it shows into a ShownBox, then
 * answers it and polls until it is gone. The two public functions differ only in the search, by
 * process or by thread, and both pass the window found, or null, to ReadAndAnswer. The callbacks
 * hand back their results through the LPARAM; the searching ones return FALSE to stop at the first
 * match.
 */
#include "testsupport/message_box_reader.h"

namespace {

// A text that a W function wrote, `length` characters. WCHAR is wchar_t in
// mingw's headers and char16_t in Wine's (the Microsoft-ABI build): UTF-16
// either way.
std::wstring WideText(const WCHAR* text, int length) {
    return std::wstring(text, text + (length > 0 ? length : 0));
}

bool HasClass(HWND window, const wchar_t* name) {
    WCHAR found[32];
    return WideText(found, GetClassNameW(window, found, 32)) == name;
}

bool IsShownBox(HWND window) { return IsWindowVisible(window) && HasClass(window, L"#32770"); }

struct BoxSearch {
    DWORD processId;
    HWND box;
};

BOOL CALLBACK FindProcessBox(HWND window, LPARAM search) {
    auto& s = *reinterpret_cast<BoxSearch*>(search);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId != s.processId || !IsShownBox(window)) return TRUE;
    s.box = window;
    return FALSE;
}

BOOL CALLBACK FindBox(HWND window, LPARAM box) {
    if (!IsShownBox(window)) return TRUE;
    *reinterpret_cast<HWND*>(box) = window;
    return FALSE;
}

BOOL CALLBACK ReadControl(HWND control, LPARAM box) {
    auto& shown = *reinterpret_cast<ShownBox*>(box);
    if (!IsWindowVisible(control)) return TRUE;
    if (HasClass(control, L"Button")) {
        shown.buttons.insert(GetDlgCtrlID(control));
    } else if (HasClass(control, L"Static") &&
               (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        // SendMessageW waits for the reply, so the thread that shows the box must be handling
        // messages.
        shown.icon = reinterpret_cast<HICON>(SendMessageW(control, STM_GETICON, 0, 0));
    }
    return TRUE;
}

bool ReadAndAnswer(HWND window, ShownBox* box) {
    if (!window) return false;
    *box = ShownBox{};
    // A longer text is cut to 1023 characters and the terminator.
    WCHAR text[1024];
    box->text = WideText(text, static_cast<int>(GetDlgItemTextW(window, 0xFFFF, text, 1024)));
    WCHAR caption[256];
    box->caption = WideText(caption, GetWindowTextW(window, caption, 256));
    box->owner = GetWindow(window, GW_OWNER);
    EnumChildWindows(window, ReadControl, reinterpret_cast<LPARAM>(box));

    // All reading comes before this, since the controls go with the box. The loop after it keeps
    // the next search from finding the same box again.
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    while (IsWindow(window) && IsWindowVisible(window)) Sleep(5);
    return true;
}

}  // namespace

bool AnswerMessageBox(DWORD processId, ShownBox* box) {
    BoxSearch search = {processId, nullptr};
    EnumWindows(FindProcessBox, reinterpret_cast<LPARAM>(&search));
    return ReadAndAnswer(search.box, box);
}

bool AnswerThreadMessageBox(DWORD threadId, ShownBox* box) {
    HWND found = nullptr;
    EnumThreadWindows(threadId, FindBox, reinterpret_cast<LPARAM>(&found));
    return ReadAndAnswer(found, box);
}
