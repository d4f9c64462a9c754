// Owners for the spooler handles and buffers of one step, so that every
// path out of a step closes and frees them.
#pragma once

#include <windows.h>

#include <memory>

namespace spoolbypass {

// An open printer or monitor handle (OpenPrinterW with no device mode),
// closed when the owner goes unless Close() closed it first.
class PrinterHandle {
public:
    PrinterHandle(const wchar_t* name, const wchar_t* dataType, ACCESS_MASK access);
    ~PrinterHandle();
    PrinterHandle(const PrinterHandle&) = delete;
    PrinterHandle& operator=(const PrinterHandle&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }
    HANDLE Get() const { return handle_; }
    // Closes the handle now: ClosePrinter's result.
    bool Close();

private:
    HANDLE handle_ = nullptr;
};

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
    PrinterHandle handle_;
    std::unique_ptr<BYTE[]> info_;
};

}  // namespace spoolbypass
