// type_info's vftable, ??_7type_info@@6B@. Every type descriptor that the
// compiler emits for throw, catch and typeid is a type_info object whose
// first word is this vftable's address; Microsoft's static runtime defines
// it in each module. Its one slot is type_info's virtual destructor, in the
// Microsoft ABI a "deleting destructor" that also frees the object when
// bit 0 of its flags is set. Descriptors are never destroyed in practice.
#include <typeinfo>

type_info::~type_info() noexcept {}

namespace {

// The calling convention of the deleting destructor: `this`, then the flags.
void* __cdecl DeleteTypeInfo(type_info* self, unsigned flags) {
    self->~type_info();
    if (flags & 1) ::operator delete(self);
    return self;
}

}  // namespace

extern "C" const void* const typeInfoVftable[] __asm__("??_7type_info@@6B@") = {
    reinterpret_cast<const void*>(&DeleteTypeInfo)};
