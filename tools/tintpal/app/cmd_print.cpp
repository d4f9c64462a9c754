// tintpal print FILE --printer-name NAME: the swatch pages on a printer,
// through the library's Print. The command exists on Windows only.
#include <windows.h>

#include <cstdio>
#include <string>

#include "cli_options.h"
#include "commands.h"
#include "failure.h"
#include "input_file.h"
#include "job_options.h"
#include "system_path.h"
#include "unique_handle.h"

namespace tool {
namespace {

struct PrintOptions {
    std::string path;
    JobOptions job;
};

[[noreturn]] void CannotPrint(const std::string& printer, const std::string& cause) {
    throw Failure(kFailed, "cannot print on " + printer + ": " + cause);
}

// Opens the printer as Print opens it, so that one that Print could not
// open is this command's one-line failure, not the library's message box,
// which would wait for a click. The library takes the name in the ANSI code
// page and prints it in Windows-1252: a name must be the same bytes in both.
void CheckPrinter(const std::string& printer, const std::string& cp1252) {
    const std::optional<std::string> ansi = LibraryTextOf(printer);
    if (!ansi || *ansi != cp1252)
        CannotPrint(printer,
                    "the library can pass it only in the system's ANSI code page, as Windows-1252 writes it");
    char rawType[] = "RAW";
    PRINTER_DEFAULTSA defaults = {rawType, nullptr, PRINTER_ACCESS_USE};
    platform::UniquePrinter opened;
    if (!OpenPrinterA(const_cast<char*>(ansi->c_str()), opened.put(), &defaults)) {
        const DWORD error = GetLastError();
        if (error == ERROR_INVALID_PRINTER_NAME) CannotPrint(printer, "no such printer");
        if (error == ERROR_ACCESS_DENIED) CannotPrint(printer, "permission denied");
        CannotPrint(printer, "the spooler refused it (error " + std::to_string(error) + ")");
    }
    if (DocumentPropertiesA(nullptr, opened.get(), const_cast<char*>(ansi->c_str()), nullptr, nullptr, 0) < 1)
        CannotPrint(printer, "its driver gives no print settings");
}

void Print(PrintOptions& options) {
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(options.path);
    PRINT_PALETTE_DATA job = options.job.Job(*palette, options.path);
    CheckPrinter(options.job.printerName, job.printerName);
    if (palette->Print(&job, options.job.similar) != S_OK) {
        throw Failure(kFailed, "printing on " + options.job.printerName + " failed");
    }
}

}  // namespace

void AddPrintCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("print", "Print the swatch pages on a printer");
    auto options = std::make_shared<PrintOptions>();
    command->add_option("FILE", options->path, "binary palette file")->required();
    command->add_option("--printer-name", options->job.printerName, "the printer queue")->required();
    AddJobOptions(*command, options->job);
    command->callback([options] { Print(*options); });
}

}  // namespace tool
