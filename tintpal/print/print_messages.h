// Texts and style of the messages that printing shows.
#pragma once

#include <windows.h>

namespace tintpal {

// Shared by the job's failure warnings and the too-small-area message; the no-match message passes
// its own flags.
const UINT kPrintMessageStyle = MB_OK | MB_ICONWARNING;

const char kNoHeapText[] = "Allocating on heap failed";
const char kOpenPrinterFailedText[] = "OpenPrinter failed";
const char kReadDevModeFailedText[] = "Error loading devmode driver";
const char kNoSignatureText[] = "Did not find TFSM";
const char kMergeDevModeFailedText[] = "Error loading devmode";
const char kCreateDcFailedText[] = "CreateDC failed";
// The one text that is a format: it takes the GetLastError code, cast to int.
const char kStartDocFailedFormat[] = "Startdoc failed. Error: %i";
const char kAreaTooSmallText[] = "The printable area is too small for one swatch tile.";

}  // namespace tintpal
