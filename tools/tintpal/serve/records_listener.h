// What keeps a cache of what the records give (their problems, their Lab
// colours) up to date: told of every change to the session's records, after
// it is made, under the session's write lock.
#pragma once

#include "tintpal.h"

namespace tool {

class RecordsListener {
public:
    virtual ~RecordsListener() = default;
    // The records were all read anew (loaded, reloaded, saved and read back).
    virtual void Reset(const CTintmatchPalette& palette) = 0;
    virtual void Replaced(const CTintmatchPalette& palette, int index,
                          const PR_PALETTE_RECORD_V3& before) = 0;
    virtual void Inserted(const CTintmatchPalette& palette, int index) = 0;
    virtual void Removed(const CTintmatchPalette& palette, int index,
                         const PR_PALETTE_RECORD_V3& removed) = 0;
};

}  // namespace tool
