#include "text_output.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace tool {

#ifdef _WIN32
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
bool WriteToConsole(HANDLE console, const std::string& text, UINT codePage) {
    if (text.size() > INT_MAX) return false;
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    if (length <= 0) return false;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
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
#endif

void WriteText(std::FILE* stream, const std::string& text, TextEncoding encoding) {
    if (text.empty()) return;
#ifdef _WIN32
    if (HANDLE console = ConsoleOf(stream)) {
        // What the stream still buffers comes first.
        std::fflush(stream);
        if (WriteToConsole(console, text, encoding == TextEncoding::utf8 ? CP_UTF8 : CP_ACP)) return;
        // A console that takes no UTF-16 gets the bytes through the stream,
        // whose error, should that fail too, FinishStandardOutput reports.
    }
#else
    (void)encoding;
#endif
    std::fwrite(text.data(), 1, text.size(), stream);
}

void PrintText(std::FILE* stream, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length > 0) {
        std::vector<char> text(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, arguments);
        WriteText(stream, std::string(text.data(), static_cast<size_t>(length)));
    }
    va_end(arguments);
}

}  // namespace tool
