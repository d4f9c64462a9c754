// The module runtime (platform/msvc) as this program's own copy of it runs:
// the same code that tintpal.dll links. A global with a dynamic initialiser
// needs the entry point to have run the C++ initialisers; a function-local
// static needs the thread-safe static helpers and the module's TLS; the
// nothrow allocation reports failure as null.
#include <climits>
#include <new>
#include <string>

#include "abi_check.h"

namespace {

const std::string initialised = std::string("set by ") + "the initialiser";

int constructions = 0;

struct Counted {
    Counted() { ++constructions; }
};

Counted& LocalStatic() {
    static Counted once;
    return once;
}

void InitialisersRan(Checks& checks) { ABI_CHECK(checks, initialised == "set by the initialiser"); }

void LocalStaticInitialisedOnce(Checks& checks) {
    Counted* first = &LocalStatic();
    ABI_CHECK(checks, &LocalStatic() == first);
    ABI_CHECK(checks, constructions == 1);
}

void NothrowNewGivesNull(Checks& checks) {
    void* block = ::operator new(static_cast<size_t>(LLONG_MAX), std::nothrow);
    ABI_CHECK(checks, block == nullptr);
    ::operator delete(block);
}

const AbiCase cases[] = {
    {"C++ initialisers ran", InitialisersRan},
    {"function-local static initialised once", LocalStaticInitialisedOnce},
    {"nothrow new gives null", NothrowNewGivesNull},
};

}  // namespace

CaseGroup RuntimeCases() { return Group(cases); }
