// Owners for the handles of a print job, so that every path out of a step
// releases what the step made: GDI objects, selections, device contexts,
// the printer handle and the device-mode buffer.
#pragma once

#include <windows.h>

#include <cstdlib>

namespace tintpal {

// A pen, brush, font or bitmap, deleted when the owner goes.
template <class Handle>
class GdiObject {
public:
    explicit GdiObject(Handle handle) : handle_(handle) {}
    ~GdiObject() {
        if (handle_) DeleteObject(handle_);
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    Handle handle_;
};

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

// A device context made with CreateDC or CreateCompatibleDC.
class DeviceContext {
public:
    explicit DeviceContext(HDC dc) : dc_(dc) {}
    ~DeviceContext() {
        if (dc_) DeleteDC(dc_);
    }
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    HDC Get() const { return dc_; }

private:
    HDC dc_;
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
