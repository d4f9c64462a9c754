// One owner for every kind of handle and block that code must give back:
// the owner closes what it holds on every path out of its scope. Each kind
// is the same template named by the handle's type and the function that
// closes it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace platform {

// The value that holds nothing: zero, for most kinds of handle.
template <class Handle>
constexpr Handle NoHandle() {
    return Handle{};
}

// Owns one handle and closes it with `Close` when the owner goes, unless it
// is the empty value. Movable, not copyable.
template <class Handle, auto Close, Handle (*Empty)() = NoHandle<Handle>>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Empty(); }

    // Where a call that hands back a handle through a pointer stores it;
    // the handle held until now is closed first.
    Handle* put() {
        reset();
        return &handle_;
    }
    // Closes the handle held and holds `handle` instead.
    void reset(Handle handle = Empty()) {
        Handle closing = std::exchange(handle_, handle);
        if (closing != Empty()) Close(closing);
    }
    // Gives the handle up without closing it.
    Handle release() { return std::exchange(handle_, Empty()); }

private:
    Handle handle_ = Empty();
};

// A block from the C allocator (malloc, calloc), whose failure is a null
// pointer rather than an exception.
template <class T>
using UniqueCBlock = UniqueHandle<T*, std::free>;

// A stream from fopen and the library's shared opening.
using UniqueStdioFile = UniqueHandle<std::FILE*, std::fclose>;

#ifdef _WIN32
inline HANDLE NoFile() { return INVALID_HANDLE_VALUE; }

using UniquePrinter = UniqueHandle<HANDLE, ClosePrinter>;
using UniqueDc = UniqueHandle<HDC, DeleteDC>;
// A pen, brush, font or bitmap.
template <class Object>
using UniqueGdiObject = UniqueHandle<Object, DeleteObject>;
// A file from CreateFile, which fails with INVALID_HANDLE_VALUE.
using UniqueFile = UniqueHandle<HANDLE, CloseHandle, NoFile>;
// A mutex, process, thread or pipe end, which the calls that make them
// give as null when they fail.
using UniqueKernelObject = UniqueHandle<HANDLE, CloseHandle>;
using UniqueModule = UniqueHandle<HMODULE, FreeLibrary>;

// An object selected into a device context: the object that was selected
// before goes back when the owner goes.
class Selection {
public:
    Selection(Selection&& other) noexcept
        : dc_(other.dc_), previous_(std::exchange(other.previous_, nullptr)) {}
    Selection& operator=(Selection&&) = delete;
    ~Selection() {
        if (previous_) SelectObject(dc_, previous_);
    }

private:
    friend Selection Select(HDC dc, HGDIOBJ object);
    Selection(HDC dc, HGDIOBJ previous) : dc_(dc), previous_(previous) {}

    HDC dc_;
    HGDIOBJ previous_;
};

// SelectObject with an owner of the selection. A null object selects
// nothing, and so nothing goes back.
inline Selection Select(HDC dc, HGDIOBJ object) {
    return Selection(dc, object ? SelectObject(dc, object) : nullptr);
}
#else
inline int NoDescriptor() { return -1; }

// A file descriptor from open, which fails with -1.
using UniqueDescriptor = UniqueHandle<int, close, NoDescriptor>;
#endif

}  // namespace platform
