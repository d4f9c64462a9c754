// The driver's colour lookup over records as they stand, answered without
// building its table: the table that Open builds holds each bucket's records
// in palette order, so the lookup answers with the first record, in palette
// order, of the colour asked (with device settings, the first of the device
// printer whose device settings are the driver's), giving that record's
// output colour. The library builds its table only when it reads a file.
#pragma once

#include "tintpal.h"

namespace tool {

struct LookupAnswer {
    bool found = false;
    DWORD answer = 0;  // the output colour, as the lookup packs it
    int record = -1;   // the record that answered
};

LookupAnswer DriverLookup(const CTintmatchPalette& palette, COLORREF colour, const OEMDEV* device);

}  // namespace tool
