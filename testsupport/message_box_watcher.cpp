#include "testsupport/message_box_watcher.h"

#ifdef _WIN32

#include <atomic>
#include <mutex>
#include <thread>

#include "testsupport/message_box_reader.h"

namespace {

// The text as the A functions would read it back, in the ANSI code page.
std::string Narrow(const std::wstring& text) {
    // WideCharToMultiByte treats a length of zero as an error.
    if (text.empty()) return std::string();
    const int size = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), size, &narrow[0], bytes, nullptr, nullptr);
    return narrow;
}

// The MB_ flags that the box's buttons and icon stand for.
UINT StyleOf(const ShownBox& box) {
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
    for (const auto& known : buttonSets) {
        // The sets must be equal: a box with OK and Cancel does not count as MB_OK.
        if (known.buttons == box.buttons) style = known.style;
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
        // With a null instance LoadIconA returns the shared system icon, so comparing handles is
        // enough for a box of this process.
        if (box.icon && box.icon == LoadIconA(nullptr, known.icon)) style |= known.style;
    }
    return style;
}

}  // namespace

struct MessageBoxWatcher::State {
    // Evaluated while the constructor runs, so this is the creating thread; inside Watch the call
    // would give the watcher's own ID.
    DWORD thread = GetCurrentThreadId();
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::vector<SeenMessageBox> boxes;
    std::thread watcher;

    void Watch() {
        while (!stop) {
            ShownBox box;
            if (!AnswerThreadMessageBox(thread, &box)) {
                Sleep(5);
                continue;
            }
            std::lock_guard<std::mutex> lock(mutex);
            boxes.push_back({box.owner, Narrow(box.text), Narrow(box.caption), StyleOf(box)});
        }
    }
};

MessageBoxWatcher::MessageBoxWatcher() : state_(new State) {
    state_->watcher = std::thread([this] { state_->Watch(); });
}

MessageBoxWatcher::~MessageBoxWatcher() { Stop(); }

std::vector<SeenMessageBox> MessageBoxWatcher::Stop() {
    state_->stop = true;
    // A box being answered is still recorded before the join returns. On a second call, as from
    // the destructor after a Stop by hand, the thread is no longer joinable.
    if (state_->watcher.joinable()) state_->watcher.join();
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->boxes;
}

#else

#include "standin_controls.h"

struct MessageBoxWatcher::State {};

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
