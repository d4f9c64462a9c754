// What keeps a cache of what the records give (their problems, their Lab
// colours) up to date: told of every change to the session's records, after
// it is made, with the records alone (palette_session.h).
#pragma once

#include "tintpal.h"

namespace tool {

class RecordsListener {
public:
    virtual ~RecordsListener() = default;
    // The records are all read anew (loaded, reloaded, saved and read back
    // otherwise): what is kept for `palette` is made aside while readers go
    // on, under the change mutex only (Rebuild), then taken with the records
    // alone (TakeRebuilt), so that readers wait only for the exchange: what
    // it replaces is best kept aside and freed at the next Rebuild.
    virtual void Rebuild(const CTintmatchPalette& palette) = 0;
    virtual void TakeRebuilt() = 0;
    virtual void Replaced(const CTintmatchPalette& palette, int index,
                          const PR_PALETTE_RECORD_V3& before) = 0;
    virtual void Inserted(const CTintmatchPalette& palette, int index) = 0;
    virtual void Removed(const CTintmatchPalette& palette, int index,
                         const PR_PALETTE_RECORD_V3& removed) = 0;
};

}  // namespace tool
