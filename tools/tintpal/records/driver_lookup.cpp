/*
 * Scans the records in palette order and stops at the first match; without one, the answer keeps
 * its defaults.
 */
#include "driver_lookup.h"

#include "device_rule.h"

namespace tool {

LookupAnswer DriverLookup(const CTintmatchPalette& palette, COLORREF colour, const OEMDEV* device) {
    LookupAnswer answer;
    const PR_PALETTE_RECORD_V3* records = palette.GetData();
    for (int i = 0; i < palette.GetSize(); ++i) {
        const PR_PALETTE_RECORD_V3& r = records[i];
        // Red goes in the low byte, as in COLORREF: red 1, green 2, blue 3 gives 0x030201.
        const DWORD rgb = static_cast<DWORD>(r.red | r.green << 8 | r.blue << 16);
        if (rgb != colour || (device && !tintpal::MatchesDevice(r, *device))) continue;
        answer.found = true;
        answer.answer = static_cast<DWORD>(r.output[0] | r.output[1] << 8 | r.output[2] << 16);
        answer.record = i;
        break;
    }
    return answer;
}

}  // namespace tool
