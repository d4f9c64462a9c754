// The library's own module handle, recorded by its entry point, through
// which it loads its bitmap resources. Windows only: the Linux build has no
// resources.
#pragma once

#ifdef _WIN32
#include <windows.h>

namespace tintpal {
HINSTANCE ModuleHandle();
}
#endif
