/*
 * Breaks down a time into the caller's own struct, avoiding gmtime's shared static buffer.
 */
#include "utc_time.h"

namespace tool {

std::tm UtcTime(std::time_t time) {
    std::tm utc{};
    gmtime_r(&time, &utc);
    return utc;
}

}  // namespace tool
