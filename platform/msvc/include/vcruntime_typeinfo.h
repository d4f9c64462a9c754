// std::type_info with the layout of Microsoft's runtime, which libc++ takes
// from this header in the Microsoft ABI: the vftable pointer, then the
// cached readable name and the decorated name that the compiler emits in
// every type descriptor. The descriptors point at type_info's vftable,
// which each module supplies (platform/msvc/type_info_vftable.cpp).
#pragma once

#include <vcruntime_exception.h>

extern "C" {
struct __std_type_info_data {
    const char* _UndecoratedName;
    const char _DecoratedName[1];
};

// vcruntime140.dll: compares and hashes descriptors by decorated name.
__declspec(dllimport) int __cdecl __std_type_info_compare(const __std_type_info_data* a,
                                                          const __std_type_info_data* b);
__declspec(dllimport) size_t __cdecl __std_type_info_hash(const __std_type_info_data* data);
}

class type_info {
public:
    type_info(const type_info&) = delete;
    type_info& operator=(const type_info&) = delete;
    virtual ~type_info() noexcept;

    bool operator==(const type_info& other) const noexcept {
        return __std_type_info_compare(&data_, &other.data_) == 0;
    }
    bool operator!=(const type_info& other) const noexcept { return !(*this == other); }
    bool before(const type_info& other) const noexcept {
        return __std_type_info_compare(&data_, &other.data_) < 0;
    }
    size_t hash_code() const noexcept { return __std_type_info_hash(&data_); }
    const char* raw_name() const noexcept { return data_._DecoratedName; }

private:
    mutable __std_type_info_data data_;
};

namespace std {
using ::type_info;

class bad_cast : public exception {
public:
    bad_cast() noexcept : exception("bad cast", 1) {}
};

class bad_typeid : public exception {
public:
    bad_typeid() noexcept : exception("bad typeid", 1) {}
};
}  // namespace std
