/*
 * Gives one printer a new local port and switches another to direct printing through the Windows
 * spooler. BypassWithNewPort runs the sequence: a port name derived from the first printer goes
 * through AssignPort to the second, then the first printer's attributes are changed and read back.
 * Settings change by opening a printer, editing the PRINTER_INFO_2W it yields and writing that
 * back. The steps share no state beyond the port name buffer and what the spooler itself holds.
 */
#include "bypass_steps.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <new>
#include <string_view>

#include "bypass_messages.h"
#include "opened_printer.h"
#include "port_name.h"

namespace spoolbypass {

namespace {

// CharToOemW's conversion with a bound: as many whole characters of `text`
// as fit in `room` bytes with the terminating zero.
void ToOemCutToFit(std::wstring_view text, char* oem, int room) {
    int count = static_cast<int>(std::min<std::size_t>(text.size(), room - 1));
    // Characters can take more than one byte in the OEM code page, so the count shrinks until the
    // bytes fit: with room 260, 200 two-byte characters drop to 129, which need 258 bytes. At
    // count 0 the conversion below returns 0 and the result is an empty string.
    while (count > 0 &&
           WideCharToMultiByte(CP_OEMCP, 0, text.data(), count, nullptr, 0, nullptr, nullptr) > room - 1) {
        --count;
    }
    const int bytes = WideCharToMultiByte(CP_OEMCP, 0, text.data(), count, oem, room - 1, nullptr, nullptr);
    oem[bytes] = '\0';
}

// The number in a printer's port name after its first three characters:
// "USB001" gives 1, "COM3:" 3, a name of three characters or fewer 0.
int PortNumber(const wchar_t* portName) {
    const std::wstring_view name = portName ? portName : L"";
    char oem[260];
    ToOemCutToFit(name.size() > 3 ? name.substr(3) : std::wstring_view(), oem, sizeof oem);
    return LeadingNumber(oem);
}

}  // namespace

bool MakePortName(const wchar_t* printerName, wchar_t* portName) {
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0, count = 0;
    EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &count);  // reports the size
    std::unique_ptr<BYTE[]> list(new (std::nothrow) BYTE[needed]);
    if (!EnumPrintersW(flags, nullptr, 2, list.get(), needed, &needed, &count)) return false;

    // The strings these records point to lie in the same block, so the list must outlive the port
    // name's formatting.
    const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(list.get());
    for (DWORD i = 0; i < count; ++i) {
        const PRINTER_INFO_2W& printer = printers[i];
        if (printer.pPrinterName && std::wcscmp(printer.pPrinterName, printerName) == 0) {
            FormatPortName(printer.pServerName, PortNumber(printer.pPortName), portName, kPortNameRoom);
            return true;
        }
    }
    return false;
}

bool AddLocalPort(const wchar_t* portName) {
    // The Local Port monitor would store a nameless port, and the spooler's
    // port list breaks on it.
    if (portName[0] == L'\0') return false;

    platform::UniquePrinter monitor =
        OpenPrinterHandle(L",XcvMonitor Local Port", nullptr, SERVER_ACCESS_ADMINISTER);
    if (!monitor) {
        std::printf(kMonitorOpenFailed, static_cast<int>(GetLastError()));
        return false;
    }
    // The size is in bytes and includes the terminating zero: a name of four characters gives (4 +
    // 1) * 2 = 10.
    const DWORD bytes = static_cast<DWORD>((std::wcslen(portName) + 1) * sizeof(wchar_t));
    DWORD needed = 0, status = 0;
    // Failure shows in two places: the return value covers the call itself, while status carries
    // the monitor's own answer, which is printed but still counts as success.
    if (!XcvDataW(monitor.get(), L"AddPort", reinterpret_cast<BYTE*>(const_cast<wchar_t*>(portName)), bytes,
                  nullptr, 0, &needed, &status)) {
        std::printf(kAddPortFailed, static_cast<int>(GetLastError()));
        return false;
    }
    if (status != 0) std::printf(kAddPortStatus, status);
    // Releasing first keeps the owner from closing the handle a second time; closing by hand lets
    // a failure be reported.
    if (!ClosePrinter(monitor.release())) std::printf(kMonitorCloseFailed, GetLastError());
    return true;
}

bool AssignPort(const wchar_t* portName, const wchar_t* printerName) {
    if (!AddLocalPort(portName)) return false;
    OpenedPrinter printer(printerName, PRINTER_ALL_ACCESS);
    PRINTER_INFO_2W* info = printer.Info();
    if (!info) return false;
    info->Status &= ~static_cast<DWORD>(PRINTER_STATUS_OFFLINE);
    // Only the pointer is stored, so the caller's string must stay valid until Write has returned.
    info->pPortName = const_cast<wchar_t*>(portName);
    return printer.Write();
}

bool SetBypassMode(const wchar_t* printerName) {
    OpenedPrinter printer(printerName, PRINTER_ALL_ACCESS);
    PRINTER_INFO_2W* info = printer.Info();
    if (!info) return false;
    info->Attributes |= PRINTER_ATTRIBUTE_DIRECT;
    if (!printer.Write()) return false;
    // The timeout of 1000 ms applies per window, so a hung program cannot block the run for good.
    // The outcome is ignored because the printer is already changed.
    SendMessageTimeoutW(HWND_BROADCAST, WM_DEVMODECHANGE, 0, reinterpret_cast<LPARAM>(printerName),
                        SMTO_NORMAL, 1000, nullptr);
    return true;
}

bool IsBypassMode(const wchar_t* printerName) {
    OpenedPrinter printer(printerName, PRINTER_READ);
    return printer.Info() && (printer.Info()->Attributes & PRINTER_ATTRIBUTE_DIRECT) != 0;
}

void ShowBypassError(const wchar_t* printerName) {
    wchar_t text[kBypassErrorRoom];
    FormatBypassError(printerName, text, kBypassErrorRoom);
    MessageBoxW(nullptr, text, kBypassErrorCaption, MB_OK | MB_ICONERROR);
}

void BypassWithNewPort(const wchar_t* firstPrinter, const wchar_t* secondPrinter) {
    // Stays empty when the first printer is not found; AssignPort then makes
    // and assigns no port.
    wchar_t portName[kPortNameRoom] = {};
    MakePortName(firstPrinter, portName);
    AssignPort(portName, secondPrinter);
    SetBypassMode(firstPrinter);
    // The attribute read back decides, not SetBypassMode's result: a printer that was already
    // direct brings up no message even if the write failed.
    if (!IsBypassMode(firstPrinter)) ShowBypassError(firstPrinter);
}

}  // namespace spoolbypass
