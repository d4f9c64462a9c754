// Runs every ABI case: the exported members of tintpal.dll called from a
// program built in the Microsoft ABI, as the driver calls them.
#include <cstdio>
#include <exception>

#include "abi_check.h"

void Checks::Expect(bool holds, const char* condition, const char* file, int line) {
    if (holds) return;
    ++failures_;
    std::printf("  check failed: %s (%s:%d)\n", condition, file, line);
}

namespace {

// A case passes when all its checks hold and nothing escapes it.
bool Run(const AbiCase& c) {
    Checks checks;
    try {
        c.run(checks);
    } catch (const std::exception& e) {
        std::printf("  unexpected exception: %s\n", e.what());
        return false;
    } catch (...) {
        std::printf("  unexpected exception\n");
        return false;
    }
    return checks.Failures() == 0;
}

}  // namespace

int main() {
    const CaseGroup groups[] = {ObjectCases(), RecordArrayCases(),       LookupCases(), FileCases(),
                                PrintCases(),  AllocationFailureCases(), RuntimeCases()};
    int passed = 0, failed = 0;
    for (const CaseGroup& group : groups) {
        for (size_t i = 0; i < group.count; ++i) {
            bool ok = Run(group.cases[i]);
            std::printf("%s %s\n", ok ? "ok  " : "FAIL", group.cases[i].name);
            // Whatever was printed stays, should a later case crash.
            std::fflush(stdout);
            ++(ok ? passed : failed);
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
