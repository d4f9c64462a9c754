// The library's entry point: records the module handle on every
// notification and always reports success.
#include <windows.h>

#include "module_handle.h"

namespace {
HINSTANCE moduleHandle = nullptr;
}

HINSTANCE tintpal::ModuleHandle() { return moduleHandle; }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    moduleHandle = instance;
    return TRUE;
}
