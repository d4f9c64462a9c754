// The library's entry point: records the module handle on every
// notification and always reports success. Linked into a program instead,
// the library has no entry point of its own, and the program's module
// carries the bitmaps.
#include <windows.h>

#include "palette/module_handle.h"

namespace {
HINSTANCE moduleHandle = nullptr;
}

HINSTANCE tintpal::ModuleHandle() { return moduleHandle ? moduleHandle : GetModuleHandleA(nullptr); }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    moduleHandle = instance;
    return TRUE;
}
