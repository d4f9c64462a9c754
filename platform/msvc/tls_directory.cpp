// The module's thread-local storage, which _Init_thread_epoch needs. The
// compiler puts thread-local variables in sections .tls$; the linker merges
// .tls, .tls$ and .tls$ZZZ in that order, so _tls_start and _tls_end bound
// the template that the loader copies for every thread. The loader stores
// the module's slot in _tls_index, through which compiled code finds its
// variables, and finds all of this through the image's TLS directory, which
// the linker points at _tls_used. Microsoft's static runtime supplies these.
#include <windows.h>

extern "C" {

ULONG _tls_index = 0;

__attribute__((section(".tls"))) char _tls_start = 0;
__attribute__((section(".tls$ZZZ"))) char _tls_end = 0;

extern const IMAGE_TLS_DIRECTORY64 _tls_used = {reinterpret_cast<ULONGLONG>(&_tls_start),
                                                reinterpret_cast<ULONGLONG>(&_tls_end),
                                                reinterpret_cast<ULONGLONG>(&_tls_index),
                                                0,  // no TLS callbacks
                                                0,  // no zero fill beyond the template
                                                0};
}
