// A small case table with checks for the Microsoft-ABI test program, where
// GoogleTest cannot be built. Every failed check prints its condition and
// place; the program ends with "N passed, M failed".
#pragma once

#include <cstddef>

class Checks {
public:
    void Expect(bool holds, const char* condition, const char* file, int line);
    int Failures() const { return failures_; }

private:
    int failures_ = 0;
};

#define ABI_CHECK(checks, condition) (checks).Expect((condition), #condition, __FILE__, __LINE__)

struct AbiCase {
    const char* name;
    void (*run)(Checks& checks);
};

struct CaseGroup {
    const AbiCase* cases;
    size_t count;
};

template <size_t N>
CaseGroup Group(const AbiCase (&table)[N]) {
    return {table, N};
}

// One group per area of the exported class.
CaseGroup ObjectCases();
CaseGroup RecordArrayCases();
CaseGroup LookupCases();
CaseGroup FileCases();
CaseGroup AllocationFailureCases();
CaseGroup PrintCases();
CaseGroup RuntimeCases();
