// _DllMainCRTStartup, the entry point the linker gives every DLL. The loader
// calls it on attach and detach: it runs the module's C++ initialisers before
// DllMain sees the attach, and the module's exit functions (static
// destructors) after DllMain saw the detach, while the code is still mapped.
#include <windows.h>

#include "module_runtime.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

extern "C" BOOL WINAPI _DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        if (!tintpal::msvc::StartModule()) return FALSE;
        BOOL attached = DllMain(instance, reason, reserved);
        // A failed attach is followed by no detach: finish here.
        if (!attached) tintpal::msvc::FinishModule();
        return attached;
    }
    BOOL result = DllMain(instance, reason, reserved);
    if (reason == DLL_PROCESS_DETACH) tintpal::msvc::FinishModule();
    return result;
}
