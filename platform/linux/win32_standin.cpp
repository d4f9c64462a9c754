// Linux stand-in for the Win32 calls of the portable core: the process heap,
// message boxes and the OEM-to-ANSI conversion. Boxes are recorded for tests and printed to standard
// error so that a person running a program still sees them.
#include <iconv.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "standin_controls.h"

namespace {

int processHeapMarker;
std::atomic<int> allocationsUntilFailure{0};
std::atomic<long> liveBlocks{0};
std::atomic<long> liveBlockLimit{-1};

std::mutex boxesMutex;
std::vector<standin::MessageBoxCall> boxes;

}  // namespace

HANDLE GetProcessHeap() { return &processHeapMarker; }

LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
    if (heap != &processHeapMarker) return nullptr;
    int countdown = allocationsUntilFailure.load();
    while (countdown > 0 && !allocationsUntilFailure.compare_exchange_weak(countdown, countdown - 1)) {
    }
    if (countdown == 1) return nullptr;
    long limit = liveBlockLimit.load();
    if (limit >= 0 && liveBlocks.load() >= limit) return nullptr;
    void* block =
        (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    if (block) ++liveBlocks;
    return block;
}

BOOL HeapFree(HANDLE heap, DWORD, LPVOID block) {
    if (heap != &processHeapMarker) return 0;
    if (block) --liveBlocks;
    std::free(block);
    return 1;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    std::lock_guard<std::mutex> lock(boxesMutex);
    boxes.push_back({owner, text ? text : "", caption ? caption : "", style});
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

namespace standin {

void FailNthHeapAllocation(int n) { allocationsUntilFailure = n < 0 ? 0 : n; }

void LimitLiveHeapBlocks(long limit) { liveBlockLimit = limit; }

long LiveHeapBlocks() { return liveBlocks.load(); }

std::vector<MessageBoxCall> MessageBoxes() {
    std::lock_guard<std::mutex> lock(boxesMutex);
    return boxes;
}

void ClearMessageBoxes() {
    std::lock_guard<std::mutex> lock(boxesMutex);
    boxes.clear();
}

}  // namespace standin
