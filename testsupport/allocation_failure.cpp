/*
 * Replaces the program's global operator new and delete with forms over malloc and free that can
 * be told to fail. Arming sets a countdown that allocations on any thread step down, and the one
 * that finds it at 1 throws.
 */
#include "testsupport/allocation_failure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// 0 means disarmed. Armed with 3, two allocations lower it to 1 and the third fails.
std::atomic<int> callsUntilFailure{0};
std::atomic<bool> failuresPersist{false};
std::atomic<bool> failureStruck{false};

void* Allocate(std::size_t bytes) {
    int countdown = callsUntilFailure.load();
    // A failed exchange reloads the countdown, so a thread that lost the race tries again with the
    // current value.
    while (countdown > 1 && !callsUntilFailure.compare_exchange_weak(countdown, countdown - 1)) {
    }
    if (countdown == 1) {
        // When failures persist the countdown stays at 1, so later allocations fail too.
        if (!failuresPersist) callsUntilFailure = 0;
        failureStruck = true;
        throw std::bad_alloc();
    }
    // malloc may return null for zero bytes, which would pass for a failure here.
    if (void* block = std::malloc(bytes ? bytes : 1)) return block;
    throw std::bad_alloc();
}

void Arm(int n, bool persist) {
    failuresPersist = persist;
    failureStruck = false;
    // Set last, because allocations act on the countdown as soon as it is above 0 and need both
    // flags in place.
    callsUntilFailure = n < 0 ? 0 : n;
}
}  // namespace

void FailNthOperatorNew(int n) { Arm(n, false); }

void FailFromNthOperatorNew(int n) { Arm(n, true); }

bool DisarmOperatorNewFailure() {
    callsUntilFailure = 0;
    return failureStruck.exchange(false);
}

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
// The nothrow forms fail with the others, and pair with the same release.
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    try {
        return Allocate(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t bytes, const std::nothrow_t& nothrow) noexcept {
    return operator new(bytes, nothrow);
}
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
