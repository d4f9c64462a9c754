// Controls of the test programs' heap and message-box calls
// (standin_controls.cpp); not part of the shipped stand-in library.
#pragma once

#include <string>
#include <vector>

#include "platform.h"

namespace standin {

// Makes the nth HeapAlloc from now fail (1 = the next one); 0 disarms.
TINTPAL_PLATFORM_API void FailNthHeapAllocation(int n);

// Makes HeapAlloc fail while `limit` blocks are live, as a heap that has
// run out of memory does until blocks are released; -1 lifts the limit.
TINTPAL_PLATFORM_API void LimitLiveHeapBlocks(long limit);

// Number of blocks handed out by HeapAlloc and not yet freed.
TINTPAL_PLATFORM_API long LiveHeapBlocks();

struct MessageBoxCall {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
};

// Every MessageBoxA call since the last ClearMessageBoxes, oldest first.
TINTPAL_PLATFORM_API std::vector<MessageBoxCall> MessageBoxes();
TINTPAL_PLATFORM_API void ClearMessageBoxes();

}  // namespace standin
