// A Little CMS context that gives back, when it goes, every block allocated
// in it: Little CMS 2.14 loses a few blocks on some of its error paths (a
// malformed metadata dictionary), and a reader of untrusted profiles must
// not leak on any of them.
#pragma once

#include <unordered_set>

#include "lcms_owners.h"

namespace tool {

class LcmsPool {
public:
    // cmsGetContextUserData gives the pool; `userData` is the caller's, for
    // the context's error handler.
    explicit LcmsPool(void* userData);
    ~LcmsPool();
    LcmsPool(const LcmsPool&) = delete;
    LcmsPool& operator=(const LcmsPool&) = delete;

    // Null when Little CMS cannot make the context.
    cmsContext Context() const { return context_.get(); }

    // The blocks allocated and not yet freed; the context's memory handler's.
    std::unordered_set<void*> blocks;
    void* const userData;

private:
    UniqueContext context_;
};

}  // namespace tool
