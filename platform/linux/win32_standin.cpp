// Linux stand-in for the Win32 calls of the portable core: the process heap,
// message boxes and the OEM-to-ANSI conversion. The test programs put
// controllable heap and message-box calls in place of these
// (standin_controls.cpp).
#include <iconv.h>

#include "standin_blocks.h"

namespace {
int processHeapMarker;
}

HANDLE GetProcessHeap() { return &processHeapMarker; }

LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
    if (heap != &processHeapMarker) return nullptr;
    return standin::NewBlock(flags, bytes);
}

BOOL HeapFree(HANDLE heap, DWORD, LPVOID block) {
    if (heap != &processHeapMarker) return 0;
    std::free(block);
    return 1;
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
    standin::ShowMessageBox(text, caption);
    return IDOK;
}

// The Windows conversion maps each byte to one byte: a table of all 256,
// made once, in which characters without a place in the ANSI code page
// become their nearest transliteration when it is one byte, else '?'.
BOOL OemToCharBuffA(LPCSTR source, LPSTR target, DWORD length) {
    struct Table {
        char ansi[256];
        Table() {
            iconv_t converter = iconv_open("CP1252//TRANSLIT", "CP437");
            for (int byte = 0; byte < 256; ++byte) {
                char in = static_cast<char>(byte);
                char out[8];
                char* inAt = &in;
                char* outAt = out;
                size_t inLeft = 1, outLeft = sizeof out;
                bool one = converter != reinterpret_cast<iconv_t>(-1) &&
                           iconv(converter, &inAt, &inLeft, &outAt, &outLeft) != static_cast<size_t>(-1) &&
                           outAt - out == 1;
                ansi[byte] = one ? out[0] : '?';
                if (converter != reinterpret_cast<iconv_t>(-1))
                    iconv(converter, nullptr, nullptr, nullptr, nullptr);
            }
            if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
        }
    };
    static const Table table;
    for (DWORD i = 0; i < length; ++i) target[i] = table.ansi[static_cast<unsigned char>(source[i])];
    return 1;
}
