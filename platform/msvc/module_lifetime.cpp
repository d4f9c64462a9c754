// The compiler puts a pointer to each translation unit's dynamic initialiser
// in section .CRT$XCU. The linker merges the .CRT$XC* sections sorted by the
// suffix after '$', so one null pointer in .CRT$XCA and one in .CRT$XCZ
// bound the list; Microsoft's static runtime supplies these bounds and runs
// the list from the entry point, and so does this module.
#include "module_runtime.h"

namespace {

using Initializer = void(__cdecl*)();

__attribute__((section(".CRT$XCA"), used)) const Initializer firstInitializer = nullptr;
__attribute__((section(".CRT$XCZ"), used)) const Initializer lastInitializer = nullptr;

void RunCppInitializers() {
    // The linker may pad the merged section with zeros: skip null slots.
    for (const Initializer* at = &firstInitializer + 1; at < &lastInitializer; ++at) {
        if (*at) (*at)();
    }
}

}  // namespace

bool tintpal::msvc::StartModule() {
    if (!InitializeExitTable()) return false;
    RunCppInitializers();
    return true;
}

void tintpal::msvc::FinishModule() { RunExitFunctions(); }
