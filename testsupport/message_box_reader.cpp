#include "testsupport/message_box_reader.h"

namespace {

bool HasClass(HWND window, const wchar_t* name) {
    wchar_t found[32];
    return GetClassNameW(window, found, 32) > 0 && std::wstring(found) == name;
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
        shown.icon = reinterpret_cast<HICON>(SendMessageW(control, STM_GETICON, 0, 0));
    }
    return TRUE;
}

bool ReadAndAnswer(HWND window, ShownBox* box) {
    if (!window) return false;
    *box = ShownBox{};
    wchar_t text[1024] = L"";
    GetDlgItemTextW(window, 0xFFFF, text, 1024);
    wchar_t caption[256] = L"";
    GetWindowTextW(window, caption, 256);
    box->text = text;
    box->caption = caption;
    box->owner = GetWindow(window, GW_OWNER);
    EnumChildWindows(window, ReadControl, reinterpret_cast<LPARAM>(box));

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
