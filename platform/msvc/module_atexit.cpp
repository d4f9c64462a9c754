// atexit for this module alone. The compiler registers the destructor of
// every global object through atexit; a DLL must run them when it is
// unloaded, not when the process ends, so each module keeps its own table
// (as Microsoft's static runtime does), kept by the Universal CRT's table
// functions, which lock and grow it.
#include <corecrt_startup.h>

#include "module_runtime.h"

namespace {
_onexit_table_t exitTable;
}

bool tintpal::msvc::InitializeExitTable() { return _initialize_onexit_table(&exitTable) == 0; }

void tintpal::msvc::RunExitFunctions() { _execute_onexit_table(&exitTable); }

extern "C" int __cdecl atexit(void(__cdecl* function)()) {
    // The table calls its entries without arguments and ignores what they
    // return, so a void function is stored as its int-returning kind.
    return _register_onexit_function(&exitTable, reinterpret_cast<_onexit_t>(function)) == 0 ? 0 : -1;
}
