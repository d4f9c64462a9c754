// A print job of swatch pages: the printer's device mode with the job's
// settings written into the driver's private block, a device context made
// with it, and one document whose pages the page layout draws.
#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "palette/message_caption.h"
#include "print/print_messages.h"
#include "tintpal.h"
#include "unique_handle.h"

namespace tintpal {
namespace {

void Warn(const char* text) { MessageBoxA(nullptr, text, kMessageCaption, kPrintMessageStyle); }

const char* DocumentName(bool similar, int inkType) {
    if (similar) return "Similar Color Palette";
    return inkType == 4 ? "Palette" : "Tintmatch Palette";
}

const char kSignature[4] = {'T', 'F', 'S', 'M'};
const size_t kSignatureOffset = offsetof(OEMDEV, dmExtraHeader) + offsetof(OEM_DMEXTRAHEADER, dwSignature);
// One past the last byte of the block that a job writes.
const size_t kWrittenEnd = offsetof(OEMDEV, bJobFlagB) + 1;

// The driver's block in the device-mode buffer, found by the first "TFSM"
// from the buffer's second byte on. A signature so near the end that the
// job's fields would lie outside the buffer does not count. The result is
// the signature's position: the block begins kSignatureOffset bytes before
// it, which for a signature at the very start lies before the buffer,
// although every field written still lies inside.
bool FindDriverBlock(const BYTE* buffer, size_t size, size_t* signatureAt) {
    for (size_t at = 1; at + sizeof kSignature <= size; ++at) {
        if (std::memcmp(buffer + at, kSignature, sizeof kSignature) != 0) continue;
        if (at + kWrittenEnd - kSignatureOffset > size) return false;
        *signatureAt = at;
        return true;
    }
    return false;
}

// Stores a field of the driver's block, which need not be aligned.
template <class Field>
void Put(BYTE* buffer, size_t signatureAt, size_t fieldOffset, Field value) {
    std::memcpy(buffer + signatureAt + (fieldOffset - kSignatureOffset), &value, sizeof value);
}

void WriteJobSettings(BYTE* buffer, size_t signatureAt, PRINT_PALETTE_DATA* job) {
    Put<BYTE>(buffer, signatureAt, offsetof(OEMDEV, bJobFlagA), 0);
    Put<BYTE>(buffer, signatureAt, offsetof(OEMDEV, bJobFlagB), 1);
    Put<DWORD>(buffer, signatureAt, offsetof(OEMDEV, dwSubstrate), static_cast<DWORD>(job->substrate));
    Put<DWORD>(buffer, signatureAt, offsetof(OEMDEV, dwResolution), static_cast<DWORD>(job->resolution));
    bool noSubstrate = job->substrate == 7 || job->substrate == 14;
    Put<BYTE>(buffer, signatureAt, offsetof(OEMDEV, bSubstrateFlag), noSubstrate ? 0 : 1);
    // The block lies past the public part, so a buffer that holds it holds
    // these fields too.
    DEVMODEA* mode = reinterpret_cast<DEVMODEA*>(buffer);
    mode->dmPrintQuality = job->printQuality;
    mode->dmYResolution = job->yResolution;
    job->mode = 1;
    Put<DWORD>(buffer, signatureAt, offsetof(OEMDEV, dwInkType), static_cast<DWORD>(job->inkType));
    Put<DWORD>(buffer, signatureAt, offsetof(OEMDEV, dwPaperType), static_cast<DWORD>(job->paperType));
}

}  // namespace
}  // namespace tintpal

int CTintmatchPalette::Print(PRINT_PALETTE_DATA* job, bool similar) {
    using namespace tintpal;
    if (!job) return E_FAIL;
    if (!GetProcessHeap()) {
        Warn(kNoHeapText);
        return E_FAIL;
    }

    char* name = const_cast<char*>(job->printerName);
    char rawType[] = "RAW";
    PRINTER_DEFAULTSA defaults = {rawType, nullptr, PRINTER_ACCESS_USE};
    platform::UniquePrinter printer;
    if (!OpenPrinterA(name, printer.put(), &defaults)) {
        Warn(kOpenPrinterFailedText);
        return E_FAIL;
    }

    LONG bytes = DocumentPropertiesA(nullptr, printer.get(), name, nullptr, nullptr, 0);
    const size_t bufferSize = bytes > 0 ? static_cast<size_t>(bytes) : 0;
    platform::UniqueCBlock<BYTE> buffer(static_cast<BYTE*>(std::calloc(bufferSize, 1)));
    if (bytes < 1 || !buffer) {
        Warn(kReadDevModeFailedText);
        return E_FAIL;
    }
    DEVMODEA* devMode = reinterpret_cast<DEVMODEA*>(buffer.get());
    if (DocumentPropertiesA(nullptr, printer.get(), name, devMode, nullptr, DM_OUT_BUFFER) != IDOK) {
        Warn(kReadDevModeFailedText);
    }

    size_t signatureAt = 0;
    if (!FindDriverBlock(buffer.get(), bufferSize, &signatureAt)) {
        Warn(kNoSignatureText);
        return S_OK;
    }
    WriteJobSettings(buffer.get(), signatureAt, job);
    if (DocumentPropertiesA(nullptr, printer.get(), name, devMode, devMode, DM_IN_BUFFER | DM_OUT_BUFFER) !=
        IDOK) {
        Warn(kMergeDevModeFailedText);
    }
    printer.reset();

    platform::UniqueDc dc(CreateDCA("WINSPOOL", name, nullptr, devMode));
    if (!dc) {
        Warn(kCreateDcFailedText);
        return E_FAIL;
    }
    DOCINFOA document = {sizeof(DOCINFOA), DocumentName(similar, job->inkType), nullptr, "emf",
                         DI_APPBANDING};
    if (StartDocA(dc.get(), &document) > 0) {
        PrintPalette(dc.get(), job, similar);
        EndDoc(dc.get());
        return S_OK;
    }
    DWORD error = GetLastError();
    char text[260];
    std::snprintf(text, sizeof text, kStartDocFailedFormat, static_cast<int>(error));
    Warn(text);
    return error == ERROR_CANCELLED ? S_OK : E_FAIL;
}
