// A printer driver's configuration DLL for the tests, never shipped. The
// spooler asks it for the printer's device modes while Wine's PostScript
// driver renders, so that a test printer's device mode carries the private
// block with the "TFSM" signature that print jobs write their settings into.
//
// It answers Letter at 600 dpi and takes in the public fields and the
// private block of a device mode handed to it. Each device mode handed in
// is also written to "devmode-<printer>.bin" in the temporary folder, for
// the tests to read back what a job merged.
//
// The printer's name picks the private part's arrangement:
//   "...-twice"  a second signature after the block (the first must win);
//   "...-late"   the only signature so near the end that the block's
//                fields would lie outside the device mode;
//   "...-nosize" no size for a device mode (the size query answers 0);
//   "...-unread" a size, but reading the device mode fails.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "tintpal.h"

namespace {

// The driver's structure for device-mode requests without a user interface.
struct DocumentPropertyHeader {
    WORD cbSize;
    WORD reserved;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
    DEVMODEW* pdmIn;
    DEVMODEW* pdmOut;
    DWORD cbOut;
    DWORD fMode;
};

const DWORD kBlockAt = 8;  // the block's place in the private part
const DWORD kPrivateSize = 8 + 568 + 16;
const DWORD kLateSignatureAt = kPrivateSize - 12;

struct DeviceMode {
    DEVMODEW publicPart;
    BYTE privatePart[kPrivateSize];
};

bool EndsWith(const std::wstring& text, const wchar_t* tail) {
    size_t length = std::wcslen(tail);
    return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
}

void PutSignature(BYTE* at) { std::memcpy(at, "TFSM", 4); }

DeviceMode DefaultMode(const std::wstring& printer) {
    DeviceMode mode = {};
    DEVMODEW& dm = mode.publicPart;
    wcsncpy(dm.dmDeviceName, printer.c_str(), CCHDEVICENAME - 1);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmDriverExtra = kPrivateSize;
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPaperSize = DMPAPER_LETTER;
    // Without a scale the PostScript driver reports no page size.
    dm.dmScale = 100;
    dm.dmCopies = 1;
    dm.dmPrintQuality = 600;
    dm.dmYResolution = 600;

    if (EndsWith(printer, L"-late")) {
        PutSignature(mode.privatePart + kLateSignatureAt);
        return mode;
    }
    OEMDEV block = {};
    block.dmExtraHeader.dwSize = sizeof(OEMDEV);
    block.dmExtraHeader.dwSignature = OEMDEV_SIGNATURE;
    block.dmExtraHeader.dwVersion = 1;
    std::memcpy(mode.privatePart + kBlockAt, &block, sizeof block);
    if (EndsWith(printer, L"-twice")) PutSignature(mode.privatePart + kBlockAt + sizeof block + 4);
    return mode;
}

void Record(const std::wstring& printer, const DEVMODEW* handedIn) {
    wchar_t folder[MAX_PATH];
    if (!GetTempPathW(MAX_PATH, folder)) return;
    std::wstring path = std::wstring(folder) + L"devmode-" + printer + L".bin";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, handedIn, handedIn->dmSize + handedIn->dmDriverExtra, &written, nullptr);
    CloseHandle(file);
}

}  // namespace

extern "C" __declspec(dllexport) LONG WINAPI DrvDocumentPropertySheets(void* sheetInfo, LPARAM parameter) {
    if (sheetInfo) return -1;  // no property sheets
    auto* request = reinterpret_cast<DocumentPropertyHeader*>(parameter);
    std::wstring printer = request->pszPrinterName ? request->pszPrinterName : L"";
    if (request->fMode == 0 || !request->pdmOut)
        return EndsWith(printer, L"-nosize") ? 0 : sizeof(DeviceMode);
    if (EndsWith(printer, L"-unread")) return -1;

    DeviceMode mode = DefaultMode(printer);
    const DEVMODEW* in = request->pdmIn;
    if ((request->fMode & DM_IN_BUFFER) && in) {
        Record(printer, in);
        if (in->dmFields & DM_PRINTQUALITY) mode.publicPart.dmPrintQuality = in->dmPrintQuality;
        if (in->dmFields & DM_YRESOLUTION) mode.publicPart.dmYResolution = in->dmYResolution;
        if (in->dmSize == sizeof(DEVMODEW) && in->dmDriverExtra == kPrivateSize) {
            std::memcpy(mode.privatePart, reinterpret_cast<const BYTE*>(in) + in->dmSize, kPrivateSize);
        }
    }
    if (request->fMode & DM_OUT_BUFFER) std::memcpy(request->pdmOut, &mode, sizeof mode);
    return IDOK;
}
