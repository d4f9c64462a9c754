#include "lcms_pool.h"

#include <lcms2_plugin.h>

#include <cstdlib>
#include <new>

namespace tool {
namespace {

// The pool of a context; null while Little CMS is still making the context,
// whose own blocks it gives back itself.
LcmsPool* PoolOf(cmsContext context) { return static_cast<LcmsPool*>(cmsGetContextUserData(context)); }

void Track(cmsContext context, void* block) {
    LcmsPool* pool = PoolOf(context);
    if (pool && block) pool->blocks.insert(block);
}

void Untrack(cmsContext context, void* block) {
    if (LcmsPool* pool = PoolOf(context)) pool->blocks.erase(block);
}

// Little CMS's own allocator refuses blocks beyond this, which a malformed
// profile's counts would otherwise ask for.
const cmsUInt32Number kLargestBlock = 512u * 1024 * 1024;

// Little CMS is C: no exception may leave these; a block that cannot be
// tracked is refused as if memory had run out.
void* Allocate(cmsContext context, cmsUInt32Number size) {
    void* block = size > kLargestBlock ? nullptr : std::malloc(size);
    try {
        Track(context, block);
    } catch (const std::bad_alloc&) {
        std::free(block);
        return nullptr;
    }
    return block;
}

void Free(cmsContext context, void* block) {
    Untrack(context, block);
    std::free(block);
}

void* Reallocate(cmsContext context, void* block, cmsUInt32Number size) {
    void* moved = size > kLargestBlock ? nullptr : std::realloc(block, size);
    if (!moved) return nullptr;
    Untrack(context, block);
    try {
        Track(context, moved);
    } catch (const std::bad_alloc&) {
        std::free(moved);
        return nullptr;
    }
    return moved;
}

}  // namespace

LcmsPool::LcmsPool(void* data) : userData(data) {
    static cmsPluginMemHandler handler = [] {
        cmsPluginMemHandler h{};
        h.base.Magic = cmsPluginMagicNumber;
        h.base.ExpectedVersion = LCMS_VERSION;
        h.base.Type = cmsPluginMemHandlerSig;
        h.MallocPtr = Allocate;
        h.FreePtr = Free;
        h.ReallocPtr = Reallocate;
        return h;
    }();
    // The context's user data is this pool; the caller's own is beside it.
    context_.reset(cmsCreateContext(&handler, this));
}

LcmsPool::~LcmsPool() {
    context_.reset();
    for (void* block : blocks) std::free(block);
}

}  // namespace tool
