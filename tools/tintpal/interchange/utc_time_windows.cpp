/*
 * Breaks down a time with Windows' gmtime_s, whose destination comes first, unlike gmtime_r's.
 */
#include "utc_time.h"

namespace tool {

std::tm UtcTime(std::time_t time) {
    std::tm utc{};
    gmtime_s(&utc, &time);
    return utc;
}

}  // namespace tool
