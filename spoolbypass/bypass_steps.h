// The steps of spoolbypass. Each opens and closes its own spooler handles;
// none stops the run when it fails, and only AddLocalPort prints anything.
#pragma once

namespace spoolbypass {

// Looks up the local or connected printer named exactly `printerName` (with
// case) and writes the name of its local port into `portName`, which holds
// kPortNameRoom characters. False, with `portName` untouched, when no
// printer has that name.
bool MakePortName(const wchar_t* printerName, wchar_t* portName);

// Asks the Local Port monitor to add the port. False when the monitor could
// not be opened or the call failed; a port that exists already only prints
// the monitor's status. An empty name is refused without asking the monitor.
bool AddLocalPort(const wchar_t* portName);

// Adds the port and makes it the printer's port, clearing the printer's
// offline status. True when the printer was changed.
bool AssignPort(const wchar_t* portName, const wchar_t* printerName);

// Switches the printer to direct printing (the spooler hands its jobs
// straight to the port) and tells the top-level windows that the printer's
// settings changed. The attribute is never cleared by this program.
bool SetBypassMode(const wchar_t* printerName);

// Whether the printer prints directly; false when it cannot be read.
bool IsBypassMode(const wchar_t* printerName);

// Tells the user that the printer could not be switched to direct printing
// (a message box with no owner, waiting for OK).
void ShowBypassError(const wchar_t* printerName);

// The run with two printers: a port named after the first printer's port
// becomes the second printer's port, the first printer is switched to
// direct printing, and a message box tells the user when it is not.
void BypassWithNewPort(const wchar_t* firstPrinter, const wchar_t* secondPrinter);

}  // namespace spoolbypass
