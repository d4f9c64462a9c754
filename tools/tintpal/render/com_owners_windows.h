// Owners of COM objects, each given back with its Release when the owner
// goes, and COM for the calling thread while a scope lasts. Windows only.
#pragma once

#include <objbase.h>

#include "unique_handle.h"

namespace tool {

template <class Interface>
void ReleaseObject(Interface* object) {
    object->Release();
}

template <class Interface>
using ComObject = platform::UniqueHandle<Interface*, ReleaseObject<Interface>>;

// COM on this thread, unless it has it already (in either model).
class ComScope {
public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT result_;
};

}  // namespace tool
