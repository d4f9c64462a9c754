#include "message_box_watcher.h"

#ifdef _WIN32

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace {

bool HasClass(HWND window, const char* name) {
    char found[32];
    return GetClassNameA(window, found, sizeof found) > 0 && std::strcmp(found, name) == 0;
}

// Returning FALSE ends the enumeration at the first hit. #32770 is the window class of dialogs,
// message boxes included.
BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM result) {
    if (!IsWindowVisible(window) || !HasClass(window, "#32770")) return TRUE;
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
}

struct Controls {
    std::set<int> buttons;  // IDs of the visible push buttons
    HICON icon = nullptr;
};

BOOL CALLBACK CollectControl(HWND control, LPARAM result) {
    Controls& controls = *reinterpret_cast<Controls*>(result);
    if (!IsWindowVisible(control)) return TRUE;
    if (HasClass(control, "Button")) {
        controls.buttons.insert(GetDlgCtrlID(control));
    } else if (HasClass(control, "Static") && (GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        controls.icon = reinterpret_cast<HICON>(SendMessageA(control, STM_GETICON, 0, 0));
    }
    return TRUE;
}

// The MB_ flags that the box's buttons and icon stand for.
UINT StyleOf(HWND box) {
    Controls controls;
    EnumChildWindows(box, CollectControl, reinterpret_cast<LPARAM>(&controls));

    const struct {
        std::set<int> buttons;
        UINT style;
    } buttonSets[] = {
        {{IDOK}, MB_OK},
        {{IDOK, IDCANCEL}, MB_OKCANCEL},
        {{IDYES, IDNO}, MB_YESNO},
        {{IDYES, IDNO, IDCANCEL}, MB_YESNOCANCEL},
        {{IDRETRY, IDCANCEL}, MB_RETRYCANCEL},
        {{IDABORT, IDRETRY, IDIGNORE}, MB_ABORTRETRYIGNORE},
    };
    UINT style = 0xFFFF;  // unrecognised buttons
    // The sets must be equal, so Yes and No alone do not pass for the set that also has Cancel.
    for (const auto& known : buttonSets) {
        if (known.buttons == controls.buttons) style = known.style;
    }

    const struct {
        LPCSTR icon;
        UINT style;
    } icons[] = {
        {IDI_WARNING, MB_ICONWARNING},
        {IDI_ERROR, MB_ICONERROR},
        {IDI_INFORMATION, MB_ICONINFORMATION},
        {IDI_QUESTION, MB_ICONQUESTION},
    };
    for (const auto& known : icons) {
        // System icons are shared, so loading the same one again gives the same handle and
        // comparing handles is enough.
        if (controls.icon && controls.icon == LoadIconA(nullptr, known.icon)) style |= known.style;
    }
    return style;
}

}  // namespace

struct MessageBoxWatcher::State {
    // Initialised in the constructor's thread, not in the watcher's, and so names the thread whose
    // boxes are looked for.
    DWORD thread = GetCurrentThreadId();
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::vector<SeenMessageBox> boxes;
    std::thread watcher;

    void Watch() {
        while (!stop) {
            HWND box = nullptr;
            EnumThreadWindows(thread, FindVisibleDialog, reinterpret_cast<LPARAM>(&box));
            if (!box) {
                Sleep(5);
                continue;
            }
            SeenMessageBox seen;
            char text[1024] = "";
            GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
            char caption[256] = "";
            GetWindowTextA(box, caption, sizeof caption);
            seen.owner = GetWindow(box, GW_OWNER);
            seen.text = text;
            seen.caption = caption;
            seen.style = StyleOf(box);
            {
                std::lock_guard<std::mutex> lock(mutex);
                boxes.push_back(seen);
            }
            // Posted, not sent, so that this thread does not wait for the dialog to handle it.
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            // Waits for the box to go, so that it is not read twice.
            while (!stop && IsWindow(box) && IsWindowVisible(box)) Sleep(5);
        }
    }
};

MessageBoxWatcher::MessageBoxWatcher() : state_(new State) {
    // Started after state_ is set, because the thread reads it at once.
    state_->watcher = std::thread([this] { state_->Watch(); });
}

MessageBoxWatcher::~MessageBoxWatcher() { Stop(); }

std::vector<SeenMessageBox> MessageBoxWatcher::Stop() {
    state_->stop = true;
    // The destructor calls Stop again; by then the thread is joined and no longer joinable.
    if (state_->watcher.joinable()) state_->watcher.join();
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->boxes;
}

#else

#include "standin_controls.h"

struct MessageBoxWatcher::State {};

// Drops calls recorded earlier, so that Stop returns those made since this watcher was created.
MessageBoxWatcher::MessageBoxWatcher() : state_(new State) { standin::ClearMessageBoxes(); }

MessageBoxWatcher::~MessageBoxWatcher() = default;

std::vector<SeenMessageBox> MessageBoxWatcher::Stop() {
    std::vector<SeenMessageBox> seen;
    for (const standin::MessageBoxCall& call : standin::MessageBoxes()) {
        seen.push_back({call.owner, call.text, call.caption, call.style});
    }
    return seen;
}

#endif
