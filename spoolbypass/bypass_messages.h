// What the tool tells its user: the console lines of adding a local port
// (narrow, on standard output) and the message box shown when a printer
// could not be switched to direct printing.
#pragma once

#include <cstddef>

namespace spoolbypass {

constexpr char kMonitorOpenFailed[] = "OpenPrinter failed - %d\n";
constexpr char kAddPortFailed[] = "XcvData failed - %d\n";
constexpr char kAddPortStatus[] = "XcvData - Returned %lu\n";
constexpr char kMonitorCloseFailed[] = "ClosePrinter failed - %lu\n";

constexpr wchar_t kBypassErrorCaption[] = L"Harrowby";
// Room of the message box text in wide characters, with the terminating zero.
constexpr std::size_t kBypassErrorRoom = 260;

// Writes the message box text for `printerName` into `text` (`room`
// characters, cut to fit).
void FormatBypassError(const wchar_t* printerName, wchar_t* text, std::size_t room);

}  // namespace spoolbypass
