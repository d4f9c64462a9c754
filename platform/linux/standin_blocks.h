// What the stand-in's heap and message-box calls do, shared by the shipped
// stand-in library and the controllable calls of the test programs.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "platform.h"

namespace standin {

// A heap block from the C heap; a request for no bytes still gets a block of
// its own, as from the Windows heap.
inline void* NewBlock(DWORD flags, SIZE_T bytes) {
    SIZE_T size = bytes ? bytes : 1;
    return (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, size) : std::malloc(size);
}

// A message box on a machine without a desktop: printed to standard error,
// so that a person running a program still sees it.
inline void ShowMessageBox(LPCSTR text, LPCSTR caption) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
}

}  // namespace standin
