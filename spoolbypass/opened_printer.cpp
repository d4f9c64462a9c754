#include "opened_printer.h"

#include <new>

namespace spoolbypass {

platform::UniquePrinter OpenPrinterHandle(const wchar_t* name, const wchar_t* dataType, ACCESS_MASK access) {
    PRINTER_DEFAULTSW defaults = {const_cast<LPWSTR>(dataType), nullptr, access};
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(name), &printer, &defaults)) return {};
    return platform::UniquePrinter(printer);
}

OpenedPrinter::OpenedPrinter(const wchar_t* name, ACCESS_MASK access)
    : handle_(OpenPrinterHandle(name, L"RAW", access)) {
    if (!handle_) return;
    // The size query fails by design; it only reports the size.
    DWORD needed = 0;
    GetPrinterW(handle_.get(), 2, nullptr, 0, &needed);
    // A failed allocation leaves no buffer, and the read below fails on it.
    info_.reset(new (std::nothrow) BYTE[needed]);
    if (!GetPrinterW(handle_.get(), 2, info_.get(), needed, &needed)) info_.reset();
}

bool OpenedPrinter::Write() { return info_ && SetPrinterW(handle_.get(), 2, info_.get(), 0); }

}  // namespace spoolbypass
