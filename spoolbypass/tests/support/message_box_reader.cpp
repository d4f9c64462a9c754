/*
 * Finds a visible dialog of a given process, copies out what it shows, and then answers it with
 * OK. AnswerMessageBox drives two enumeration callbacks, which hand their results back through the
 * pointer passed as LPARAM. Everything is read before the OK is posted, because the window goes
 * away afterwards. The wait that follows keeps a polling caller from reading the same box twice.
 */
#include "message_box_reader.h"

namespace {

bool HasClass(HWND window, const wchar_t* name) {
    wchar_t found[32];
    return GetClassNameW(window, found, 32) > 0 && std::wstring(found) == name;
}

struct BoxSearch {
    DWORD processId;
    HWND box;
};

// TRUE moves on to the next window and FALSE ends the enumeration, so the first match is the one
// kept.
BOOL CALLBACK FindVisibleBox(HWND window, LPARAM search) {
    auto& s = *reinterpret_cast<BoxSearch*>(search);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId != s.processId || !IsWindowVisible(window) || !HasClass(window, L"#32770")) return TRUE;
    s.box = window;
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

}  // namespace

bool AnswerMessageBox(DWORD processId, ShownBox* box) {
    BoxSearch search = {processId, nullptr};
    EnumWindows(FindVisibleBox, reinterpret_cast<LPARAM>(&search));
    if (!search.box) return false;

    *box = ShownBox{};
    wchar_t text[1024] = L"";
    GetDlgItemTextW(search.box, 0xFFFF, text, 1024);
    wchar_t caption[256] = L"";
    GetWindowTextW(search.box, caption, 256);
    box->text = text;
    box->caption = caption;
    box->owner = GetWindow(search.box, GW_OWNER);
    EnumChildWindows(search.box, ReadControl, reinterpret_cast<LPARAM>(box));

    PostMessageW(search.box, WM_COMMAND, IDOK, 0);
    while (IsWindow(search.box) && IsWindowVisible(search.box)) Sleep(5);
    return true;
}
