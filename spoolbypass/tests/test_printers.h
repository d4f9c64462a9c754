// Printers for the tests of spoolbypass, on a driver installed once per test
// program.
#pragma once

#include <string>

#include "testsupport/wine_printers.h"

// Attributes that switching to direct printing must keep.
constexpr DWORD kKeptAttributes = PRINTER_ATTRIBUTE_QUEUED | PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS;

// A printer on the tests' driver with the given port and attributes, named
// uniquely after `purpose`.
inline wine_printers::ScopedPrinter MakeTestPrinter(const std::wstring& purpose, const std::wstring& port,
                                                    DWORD attributes = 0) {
    static const bool installed = wine_printers::InstallPostScriptDriver(L"spoolbypass test driver");
    (void)installed;  // a missing driver shows as a printer that was not added
    return wine_printers::ScopedPrinter(wine_printers::UniqueName(L"spoolbypass-" + purpose),
                                        L"spoolbypass test driver", port, attributes);
}
