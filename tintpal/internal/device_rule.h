// The lookup with device settings: only records of the device printer
// answer it, and of those only the ones whose substrate, resolution, ink and
// paper equal the driver's. The print mode is not compared.
#pragma once

#include <array>

#include "tintpal.h"

namespace tintpal {

const BYTE kDevicePrinter = 125;

// The settings that the lookup with device settings compares, in the order
// substrate, resolution, ink, paper.
inline std::array<DWORD, 4> DeviceSettingsOf(const PR_PALETTE_RECORD_V3& record) {
    return {record.substrate, record.resolution, record.inkType, record.paperType};
}

// Device values are compared as u32, so values above 255 never match a byte.
inline bool MatchesDevice(const PR_PALETTE_RECORD_V3& record, const OEMDEV& device) {
    return record.printer == kDevicePrinter &&
           DeviceSettingsOf(record) == std::array<DWORD, 4>{device.dwSubstrate, device.dwResolution,
                                                            device.dwInkType, device.dwPaperType};
}

}  // namespace tintpal
