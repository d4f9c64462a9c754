// std::exception and the allocation failures with the layout and behaviour
// of Microsoft's runtime, which libc++ takes from this header when it builds
// for the Microsoft ABI. An exception thrown in one module is caught in
// another by the type name in its descriptor (".?AVbad_alloc@std@@"), and the
// catching code, built with Microsoft's compiler, reads the object with this
// layout: the vftable pointer, then the message and whether it is owned.
#pragma once

extern "C" {
// The message of an exception: a literal, or a copy the exception owns.
struct __std_exception_data {
    const char* _What;
    bool _DoFree;
};

// vcruntime140.dll: copies the message (owning the copy when the source
// owns its message) and releases an owned one.
__declspec(dllimport) void __cdecl __std_exception_copy(const __std_exception_data* from,
                                                        __std_exception_data* to);
__declspec(dllimport) void __cdecl __std_exception_destroy(__std_exception_data* data);
}

namespace std {

class exception {
public:
    exception() noexcept : data_() {}
    // A message that the exception copies and owns.
    explicit exception(const char* message) noexcept : data_() {
        const __std_exception_data source = {message, true};
        __std_exception_copy(&source, &data_);
    }
    // A literal message, kept by pointer.
    exception(const char* literal, int) noexcept : data_() { data_._What = literal; }
    exception(const exception& other) noexcept : data_() { __std_exception_copy(&other.data_, &data_); }
    exception& operator=(const exception& other) noexcept {
        if (this != &other) {
            __std_exception_destroy(&data_);
            __std_exception_copy(&other.data_, &data_);
        }
        return *this;
    }
    // Slot order of the vftable: the destructor, then what().
    virtual ~exception() noexcept { __std_exception_destroy(&data_); }
    virtual const char* what() const noexcept { return data_._What ? data_._What : "Unknown exception"; }

private:
    __std_exception_data data_;
};

// What catching code built with Microsoft's compiler expects.
static_assert(sizeof(exception) == 24, "vftable pointer, message, ownership");

class bad_exception : public exception {
public:
    bad_exception() noexcept : exception("bad exception", 1) {}
};

class bad_alloc : public exception {
public:
    bad_alloc() noexcept : exception("bad allocation", 1) {}

private:
    friend class bad_array_new_length;
    explicit bad_alloc(const char* literal) noexcept : exception(literal, 1) {}
};

class bad_array_new_length : public bad_alloc {
public:
    bad_array_new_length() noexcept : bad_alloc("bad array new length") {}
};

}  // namespace std
