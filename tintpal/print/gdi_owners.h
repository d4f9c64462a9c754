// Owners for the handles of a print job, so that every path out of a step
// releases what the step made: GDI objects, selections, device contexts,
// the printer handle and the device-mode buffer.
#pragma once

#include <windows.h>

#include <cstdlib>

namespace tintpal {

// A handle released by `Release` when the owner goes.
template <class Handle, class Release>
class Owned {
public:
    explicit Owned(Handle handle) : handle_(handle) {}
    ~Owned() {
        if (handle_) Release()(handle_);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    Handle handle_;
};

struct DeleteGdiObject {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct DeleteDeviceContext {
    void operator()(HDC dc) const { DeleteDC(dc); }
};

// A pen, brush, font or bitmap.
template <class Handle>
using GdiObject = Owned<Handle, DeleteGdiObject>;
// A device context made with CreateDC or CreateCompatibleDC.
using DeviceContext = Owned<HDC, DeleteDeviceContext>;

// Selects an object into a device context and selects the previous one
// again when the owner goes.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(object ? SelectObject(dc, object) : nullptr) {}
    ~Selection() {
        if (previous_) SelectObject(dc_, previous_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// An open printer; Close() lets a step close it early, as a job does once
// its device mode is settled.
class PrinterHandle {
public:
    PrinterHandle() = default;
    ~PrinterHandle() { Close(); }
    PrinterHandle(const PrinterHandle&) = delete;
    PrinterHandle& operator=(const PrinterHandle&) = delete;

    HANDLE* Receive() { return &handle_; }
    HANDLE Get() const { return handle_; }
    void Close() {
        if (handle_) ClosePrinter(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

// A zero-filled block from the C allocator, freed when the owner goes.
class ZeroedBuffer {
public:
    explicit ZeroedBuffer(size_t bytes) : bytes_(static_cast<BYTE*>(std::calloc(bytes, 1))), size_(bytes) {}
    ~ZeroedBuffer() { std::free(bytes_); }
    ZeroedBuffer(const ZeroedBuffer&) = delete;
    ZeroedBuffer& operator=(const ZeroedBuffer&) = delete;

    BYTE* Get() const { return bytes_; }
    size_t Size() const { return size_; }

private:
    BYTE* bytes_;
    size_t size_;
};

}  // namespace tintpal
