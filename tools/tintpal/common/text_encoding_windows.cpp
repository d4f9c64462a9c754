#include <windows.h>

#include "text_encoding.h"
#include "text_encoding_platform.h"

namespace tool {
namespace {

const unsigned kWindows1252 = 1252;

// Windows' table passes the five bytes that Windows-1252 leaves undefined
// through as the C1 controls of the same numbers (U+0080 to U+009F), which
// no byte the code page defines stands for; they count as no character
// here, as in every other table of the code page.
bool IsC1Control(const std::wstring& wide) { return wide.size() == 1 && wide[0] >= 0x80 && wide[0] <= 0x9F; }

// One character's code points through the system's converters.
std::wstring Wide(const char* bytes, int length, unsigned codePage) {
    wchar_t wide[4];
    int count = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, length, wide, 4);
    return std::wstring(wide, count > 0 ? static_cast<size_t>(count) : 0);
}

std::string Narrow(const std::wstring& wide, unsigned codePage, bool& lost) {
    char bytes[8];
    BOOL defaulted = FALSE;
    int count = WideCharToMultiByte(codePage, codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS, wide.data(),
                                    static_cast<int>(wide.size()), bytes, sizeof bytes, nullptr,
                                    codePage == CP_UTF8 ? nullptr : &defaulted);
    lost = count <= 0 || defaulted;
    return lost ? std::string() : std::string(bytes, static_cast<size_t>(count));
}

}  // namespace

std::string Utf8OfCp1252Byte(unsigned char byte) {
    char in = static_cast<char>(byte);
    bool lost = false;
    const std::wstring wide = Wide(&in, 1, kWindows1252);
    if (IsC1Control(wide)) return "?";
    std::string out = Narrow(wide, CP_UTF8, lost);
    return lost || out.empty() ? "?" : out;
}

std::string Cp1252OfUtf8Character(const char* bytes, size_t length) {
    std::wstring wide = Wide(bytes, static_cast<int>(length), CP_UTF8);
    bool lost = wide.empty() || IsC1Control(wide);
    std::string out = lost ? std::string() : Narrow(wide, kWindows1252, lost);
    return lost ? std::string() : out;
}

std::string Shown(const std::string& cp1252) { return cp1252; }

size_t ShownWidth(const std::string& shown) { return shown.size(); }

std::string Utf8FromShown(const std::string& shown) { return Utf8FromCp1252(shown); }

std::string Cp1252FromCommandLine(const std::string& text, int&) { return text; }

}  // namespace tool
