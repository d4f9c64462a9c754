// The global allocation functions. Microsoft's compiler links them into
// each module from its static runtime, so every module allocates and frees
// its own objects with its own operator new and delete, over the Universal
// CRT's heap. Running out of memory throws std::bad_alloc, after asking the
// process's new handler (_set_new_handler) to make room, as Microsoft's do.
#include <malloc.h>
#include <stdlib.h>

#include <new>

extern "C" __declspec(dllimport) int __cdecl _callnewh(size_t size);

namespace {

// Null only when the new handler gives up (or none is set).
void* Allocate(size_t size) noexcept {
    for (;;) {
        if (void* block = malloc(size ? size : 1)) return block;
        if (_callnewh(size) == 0) return nullptr;
    }
}

void* AllocateOrThrow(size_t size) {
    if (void* block = Allocate(size)) return block;
    throw std::bad_alloc();
}

// Over-aligned types: the CRT's aligned heap, whose blocks must be freed
// with _aligned_free.
void* AllocateAlignedOrThrow(size_t size, std::align_val_t alignment) {
    if (void* block = _aligned_malloc(size ? size : 1, static_cast<size_t>(alignment))) return block;
    throw std::bad_alloc();
}

}  // namespace

void* __cdecl operator new(size_t size) { return AllocateOrThrow(size); }
void* __cdecl operator new[](size_t size) { return AllocateOrThrow(size); }
void* __cdecl operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* __cdecl operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void __cdecl operator delete(void* block) noexcept { free(block); }
void __cdecl operator delete[](void* block) noexcept { free(block); }
void __cdecl operator delete(void* block, const std::nothrow_t&) noexcept { free(block); }
void __cdecl operator delete[](void* block, const std::nothrow_t&) noexcept { free(block); }
void __cdecl operator delete(void* block, size_t) noexcept { free(block); }
void __cdecl operator delete[](void* block, size_t) noexcept { free(block); }

void* __cdecl operator new(size_t size, std::align_val_t alignment) {
    return AllocateAlignedOrThrow(size, alignment);
}
void* __cdecl operator new[](size_t size, std::align_val_t alignment) {
    return AllocateAlignedOrThrow(size, alignment);
}
void __cdecl operator delete(void* block, std::align_val_t) noexcept { _aligned_free(block); }
void __cdecl operator delete[](void* block, std::align_val_t) noexcept { _aligned_free(block); }
