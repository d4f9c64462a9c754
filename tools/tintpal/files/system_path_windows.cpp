#include <windows.h>

#include <vector>

#include "system_path.h"

namespace tool {

namespace {

// The ANSI code page's bytes for wide text; nothing when a character has
// none (no best-fit stand-ins, which would name another file).
std::optional<std::string> AnsiOf(const std::wstring& wide) {
    BOOL lost = FALSE;
    const int size =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr, 0, nullptr, &lost);
    if (size <= 0 || lost) return std::nullopt;
    std::string ansi(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, &ansi[0], size, nullptr, &lost);
    ansi.pop_back();  // the terminator
    if (lost) return std::nullopt;
    return ansi;
}

}  // namespace

tintpal::SystemPath SystemPathOf(const std::string& utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    if (size <= 1) return std::wstring();
    std::wstring wide(static_cast<size_t>(size - 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], size);
    return wide;
}

std::optional<std::string> LibraryTextOf(const std::string& utf8) { return AnsiOf(SystemPathOf(utf8)); }

std::optional<std::string> LibraryNameOf(const std::string& utf8) {
    // The library's ANSI calls take no path of MAX_PATH characters or more
    // where the system's long paths are not turned on.
    auto usable = [](const std::optional<std::string>& ansi) { return ansi && ansi->size() < MAX_PATH; };
    const std::wstring wide = SystemPathOf(utf8);
    std::optional<std::string> ansi = AnsiOf(wide);
    if (usable(ansi)) return ansi;
    // A short name is made of ASCII letters, where the disk keeps them.
    const DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;
    std::vector<wchar_t> shortName(size);
    if (GetShortPathNameW(wide.c_str(), shortName.data(), size) == 0) return std::nullopt;
    ansi = AnsiOf(shortName.data());
    return usable(ansi) ? ansi : std::nullopt;
}

std::FILE* OpenStdio(const std::string& utf8, const char* mode) {
    return _wfopen(SystemPathOf(utf8).c_str(), SystemPathOf(mode).c_str());
}

}  // namespace tool
