#include <io.h>
#include <windows.h>

#include <algorithm>
#include <climits>

#include "text_console.h"

namespace tool {
namespace {

// The console behind a stream, or nullptr when the stream goes to a file,
// a pipe or nowhere.
HANDLE ConsoleOf(std::FILE* stream) {
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// The text as UTF-16 on the console; false when it could not be converted
// or the console took none of it.
bool WriteToConsole(HANDLE console, const std::string& text) {
    if (text.size() > INT_MAX) return false;
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (length <= 0) return false;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    // Consoles take a bounded amount in one call.
    const size_t chunk = 16384;
    for (size_t at = 0; at < wide.size();) {
        DWORD written = 0;
        const DWORD count = static_cast<DWORD>(std::min(chunk, wide.size() - at));
        if (!WriteConsoleW(console, wide.data() + at, count, &written, nullptr) || written == 0) return false;
        at += written;
    }
    return true;
}

}  // namespace

bool WroteToConsole(std::FILE* stream, const std::string& utf8) {
    HANDLE console = ConsoleOf(stream);
    if (!console) return false;
    // What the stream still buffers comes first.
    std::fflush(stream);
    return WriteToConsole(console, utf8);
}

// The C library reports a closed pipe as EINVAL; the system's own error,
// still in place after the failed write, tells it apart.
bool ReaderClosed(std::FILE*) {
    const DWORD error = GetLastError();
    return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}

}  // namespace tool
