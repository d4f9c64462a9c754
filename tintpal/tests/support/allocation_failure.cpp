/*
 * Replaces the global operator new and delete with malloc and free, and lets a test make the n-th
 * following allocation throw std::bad_alloc once, through an atomic countdown where 0 means off.
 */
#include "allocation_failure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int> callsUntilFailure{0};

void* Allocate(std::size_t bytes) {
    int countdown = callsUntilFailure.load();
    // Each call takes one off, also across threads. After a setting of 3, the third call sees 1,
    // throws and leaves 0.
    while (countdown > 0 && !callsUntilFailure.compare_exchange_weak(countdown, countdown - 1)) {
    }
    if (countdown == 1) throw std::bad_alloc();
    if (void* block = std::malloc(bytes ? bytes : 1)) return block;
    throw std::bad_alloc();
}
}  // namespace

void FailNthOperatorNew(int n) { callsUntilFailure = n < 0 ? 0 : n; }

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
