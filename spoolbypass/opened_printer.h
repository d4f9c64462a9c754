// Printer and monitor handles of one step, owned so that every path out
// of the step closes them.
#pragma once

#include <windows.h>

#include <memory>

#include "unique_handle.h"

namespace spoolbypass {

// Opens a printer or monitor handle (OpenPrinterW with no device mode); the
// owner holds nothing when it could not be opened.
platform::UniquePrinter OpenPrinterHandle(const wchar_t* name, const wchar_t* dataType, ACCESS_MASK access);

// A printer opened with data type RAW, and its information level 2 read
// the spooler's way: size query, allocate, read.
class OpenedPrinter {
public:
    OpenedPrinter(const wchar_t* name, ACCESS_MASK access);

    // Null when the printer could not be opened or read.
    PRINTER_INFO_2W* Info() const { return reinterpret_cast<PRINTER_INFO_2W*>(info_.get()); }
    // Stores the information, as changed through Info(), with SetPrinterW.
    bool Write();

private:
    platform::UniquePrinter handle_;
    std::unique_ptr<BYTE[]> info_;
};

}  // namespace spoolbypass
