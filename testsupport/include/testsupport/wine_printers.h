// Printers and ports for tests that run under Wine's own spooler, without
// CUPS: a printer driver that renders through Wine's PostScript driver,
// printers on it whose port is a port name or a file, and local ports. Every
// printer and port a test makes has an owner that removes it again, because
// the spooler keeps them in the Wine prefix that all test programs share.
//
// The spooler's lists are read in two calls (size, then contents), and the
// second fails when another program adds or deletes a printer in between.
// The reads here try again; code under test may not, so tests that add,
// change or list printers run one at a time: give them the CTest property
// RESOURCE_LOCK wine_spooler.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace wine_printers {

// "<prefix>-<process id>-<counter>": distinct between the test programs that
// share the prefix and between the calls of one program. Printer names must
// not contain "TFSM" (a device mode's signature scan would find it there).
std::wstring UniqueName(const std::wstring& prefix);

// Installs (or installs again) the printer driver `driverName` for Windows
// x64: Wine's PostScript driver with Wine's generic PPD, data type RAW. Its
// configuration file is `configFile`, a full path, or wineps.drv when empty.
// True when the driver is installed afterwards.
bool InstallPostScriptDriver(const std::wstring& driverName, const std::wstring& configFile = L"");

// The settings of a printer that tests read back (GetPrinterW level 2).
struct PrinterState {
    DWORD attributes = 0;
    DWORD status = 0;
    std::wstring port;
};

// False when the printer cannot be opened or read.
bool ReadPrinterState(const std::wstring& printerName, PrinterState* state);

// Adds a printer queue as ScopedPrinter does and leaves it, for a program
// that sets up a printer for others; true when it was added.
bool AddPrinterQueue(const std::wstring& name, const std::wstring& driverName, const std::wstring& port,
                     DWORD attributes = 0);
// Deletes a printer queue and the tests' driver's copy of its device
// modes; true when the queue was deleted.
bool DeletePrinterQueue(const std::wstring& name);

// A printer queue that exists for the owner's lifetime: print processor
// "winprint", data type RAW, the given driver and PRINTER_ATTRIBUTE_ flags,
// and a port that is a port name ("LPT1:") or a file path (Z:\...\out.ps).
// The spooler accepts port names that do not exist.
class ScopedPrinter {
public:
    ScopedPrinter(const std::wstring& name, const std::wstring& driverName, const std::wstring& port,
                  DWORD attributes = 0);
    ~ScopedPrinter();  // deletes the printer
    ScopedPrinter(const ScopedPrinter&) = delete;
    ScopedPrinter& operator=(const ScopedPrinter&) = delete;

    bool Added() const { return added_; }
    const std::wstring& Name() const { return name_; }
    // The name in the ANSI code page, for the narrow printing calls.
    std::string NarrowName() const;

private:
    std::wstring name_;
    bool added_;
};

// A local port that a test causes to be made, deleted through the Local Port
// monitor when the owner goes. Taking the name before the port exists is
// fine; a port that was never made is left alone.
class ScopedLocalPort {
public:
    explicit ScopedLocalPort(std::wstring name) : name_(std::move(name)) {}
    ~ScopedLocalPort();
    ScopedLocalPort(const ScopedLocalPort&) = delete;
    ScopedLocalPort& operator=(const ScopedLocalPort&) = delete;

    const std::wstring& Name() const { return name_; }

private:
    std::wstring name_;
};

// The names of all ports, as EnumPortsW lists them; empty when it fails.
std::vector<std::wstring> ListPorts();
bool PortExists(const std::wstring& name);

}  // namespace wine_printers
