#include <conio.h>
#include <windows.h>

#include "console_window.h"
#include "text_output.h"

namespace tool {

bool ConsoleIsOwn() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

void WaitForKey() {
    // Standard output is closed by now: the command's output is complete.
    WriteText(stderr, "\nPress a key to close this window.\n");
    _getch();
}

}  // namespace tool
