// Function-local statics with dynamic initialisation, initialised once even
// when threads reach them together. For each such static the compiler keeps
// an int guard: 0 before initialisation, -1 while one thread initialises it,
// afterwards the epoch at which that completed. Its fast path compares the
// guard with the thread's own _Init_thread_epoch, the last epoch that thread
// saw under the lock; only a newer guard calls _Init_thread_header, and the
// compiler runs the initialiser when the guard is -1 after that call, then
// _Init_thread_footer, or _Init_thread_abort when the initialiser threw.
#include <limits.h>
#include <windows.h>

namespace {

const int kUninitialized = 0;
const int kBeingInitialized = -1;

SRWLOCK lock = SRWLOCK_INIT;
CONDITION_VARIABLE initializationEnded = CONDITION_VARIABLE_INIT;
// Epochs count up from INT_MIN, so that a completed guard is never 0 or -1.
int globalEpoch = INT_MIN;

}  // namespace

extern "C" {

__declspec(thread) int _Init_thread_epoch = INT_MIN;

void __cdecl _Init_thread_header(int* guard) {
    AcquireSRWLockExclusive(&lock);
    while (*guard == kBeingInitialized) SleepConditionVariableSRW(&initializationEnded, &lock, INFINITE, 0);
    if (*guard == kUninitialized) {
        *guard = kBeingInitialized;  // the caller initialises
    } else {
        _Init_thread_epoch = globalEpoch;  // done by another thread: catch up
    }
    ReleaseSRWLockExclusive(&lock);
}

void __cdecl _Init_thread_footer(int* guard) {
    AcquireSRWLockExclusive(&lock);
    *guard = ++globalEpoch;
    _Init_thread_epoch = globalEpoch;
    ReleaseSRWLockExclusive(&lock);
    WakeAllConditionVariable(&initializationEnded);
}

void __cdecl _Init_thread_abort(int* guard) {
    AcquireSRWLockExclusive(&lock);
    *guard = kUninitialized;
    ReleaseSRWLockExclusive(&lock);
    WakeAllConditionVariable(&initializationEnded);
}
}
