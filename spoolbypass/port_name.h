// How the local port made for a printer is named: "HB_Local_<n>" for a
// printer of this machine, "HB_<server>_<n>" for a printer on a server, where
// n is the number in the printer's own port name ("USB001" gives 1).
#pragma once

#include <cstddef>

namespace spoolbypass {

// Room of a port-name buffer in wide characters, with the terminating zero.
constexpr std::size_t kPortNameRoom = 260;

// The number at the start of `text`: white space first, then at most one
// sign, then decimal digits up to the first other character. No digits give
// 0; a value beyond the int range gives the nearer end of the range.
int LeadingNumber(const char* text);

// Writes the port name for `number` into `portName` (`room` characters, cut
// to fit). `serverName` is the printer's server as "\\server", or null for a
// printer of this machine.
void FormatPortName(const wchar_t* serverName, int number, wchar_t* portName, std::size_t room);

}  // namespace spoolbypass
