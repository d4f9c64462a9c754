// mainCRTStartup, the entry point the linker gives a console program that
// defines main: declares the program a console application to the Universal
// CRT, has it split the command line, runs the module's C++ initialisers,
// calls main and ends the process with its result. exit() flushes the
// streams and runs the CRT's own exit functions; this module's run first.
#include <corecrt_startup.h>
#include <stdlib.h>

#include "module_runtime.h"

int main(int argc, char** argv);

extern "C" int __cdecl mainCRTStartup() {
    _set_app_type(_crt_console_app);
    if (_configure_narrow_argv(_crt_argv_unexpanded_arguments) != 0 || !tintpal::msvc::StartModule()) {
        exit(255);
    }
    int result = main(*__p___argc(), *__p___argv());
    tintpal::msvc::FinishModule();
    exit(result);
}
