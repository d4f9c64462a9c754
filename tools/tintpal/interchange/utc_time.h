// The calendar time in UTC, beneath the CxF writer: gmtime_s on Windows,
// gmtime_r elsewhere.
#pragma once

#include <ctime>

namespace tool {

// `time` broken down in UTC.
std::tm UtcTime(std::time_t time);

}  // namespace tool
