// Makes the test program's global operator new fail on demand, to test how
// the library behaves when record storage cannot be grown. The library only
// uses the program's operator new on Linux (a Windows DLL carries its own),
// so these tests are skipped on Windows.
#pragma once

#include <gtest/gtest.h>

#include <new>

// The nth operator new from now throws std::bad_alloc (1 = the next one);
// 0 disarms.
void FailNthOperatorNew(int n);

// The nth operator new from now and every one after it throw, until disarmed.
void FailFromNthOperatorNew(int n);

// Disarms either kind of failure; true when it struck since it was armed.
bool DisarmOperatorNewFailure();

// Runs `operation` with the nth operator new failing and returns its
// result; a std::bad_alloc that escapes it fails the test. *struck tells
// whether the failure was reached.
template <class Operation>
bool ResultWithNthAllocationFailing(int nth, Operation operation, bool* struck) {
    bool result = false;
    FailNthOperatorNew(nth);
    try {
        result = operation();
    } catch (const std::bad_alloc&) {
        ADD_FAILURE() << "allocation " << nth << " threw out of the operation";
    }
    *struck = DisarmOperatorNewFailure();
    return result;
}

// Skips the current test where the library's allocations cannot be failed.
#ifdef _WIN32
#define SKIP_WITHOUT_ALLOCATION_CONTROL() \
    GTEST_SKIP() << "the DLL allocates with its own runtime and heap; checked on Linux"
#else
#define SKIP_WITHOUT_ALLOCATION_CONTROL() (void)0
#endif
