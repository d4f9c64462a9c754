// The heap and message-box calls of the test programs, with the controls of
// standin_controls.h. Linked into a test program, these definitions take the
// place of the stand-in library's: the dynamic linker binds the library's
// calls to the program's own definitions first. The shipped stand-in has no
// controls.
#include "standin_controls.h"

#include <atomic>
#include <mutex>

#include "standin_blocks.h"

namespace {

std::atomic<int> allocationsUntilFailure{0};
std::atomic<long> liveBlocks{0};
std::atomic<long> liveBlockLimit{-1};

std::mutex boxesMutex;
std::vector<standin::MessageBoxCall> boxes;

}  // namespace

LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
    if (heap != GetProcessHeap()) return nullptr;
    int countdown = allocationsUntilFailure.load();
    while (countdown > 0 && !allocationsUntilFailure.compare_exchange_weak(countdown, countdown - 1)) {
    }
    if (countdown == 1) return nullptr;
    long limit = liveBlockLimit.load();
    if (limit >= 0 && liveBlocks.load() >= limit) return nullptr;
    void* block = standin::NewBlock(flags, bytes);
    if (block) ++liveBlocks;
    return block;
}

BOOL HeapFree(HANDLE heap, DWORD, LPVOID block) {
    if (heap != GetProcessHeap()) return 0;
    if (block) --liveBlocks;
    std::free(block);
    return 1;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    standin::ShowMessageBox(text, caption);
    std::lock_guard<std::mutex> lock(boxesMutex);
    boxes.push_back({owner, text ? text : "", caption ? caption : "", style});
    return IDOK;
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
