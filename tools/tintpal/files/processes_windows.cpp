#include <windows.h>

#include "processes.h"
#include "unique_handle.h"

namespace tool {

unsigned long CurrentProcessId() { return GetCurrentProcessId(); }

bool ProcessRuns(unsigned long id) {
    platform::UniqueKernelObject process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    return !GetExitCodeProcess(process.get(), &code) || code == STILL_ACTIVE;
}

bool OwnedByUser(const std::string&) { return true; }

}  // namespace tool
