// Prints a sample palette through Wine's spooler into a PostScript file, so
// that the printed pages can be rendered and looked at:
//
//   print_sample OUTPUT.ps palette|large|similar [COUNT]
//
// "palette" is the palette sheet, "large" the palette sheet of ink type 4,
// "similar" the similar-colour sheet. COUNT records (default 200) are
// printed; the record at index 100 belongs to the edition, so that from the
// page after it the footer shows the edition's logo. The program makes a
// printer on the test driver configuration (beside this program), whose port
// is OUTPUT, and removes it again. Exit code 0 when Print succeeded.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tintpal.h"
#include "wine_printers.h"

namespace {

const wchar_t kDriverName[] = L"Tintpal Test Driver";

std::wstring BesideThisProgram(const wchar_t* file) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + file;
}

// A hue wheel of output colours with a darker ring every 24 records.
void Rainbow(int i, BYTE* rgb) {
    double hue = (i % 24) / 24.0 * 6.0;
    double value = 1.0 - (i / 24 % 4) * 0.2;
    double x = 1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0);
    double channels[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
    const double* c = channels[static_cast<int>(hue) % 6];
    for (int k = 0; k < 3; ++k) rgb[k] = static_cast<BYTE>(std::lround(c[k] * value * 255));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: print_sample OUTPUT.ps palette|large|similar [COUNT]\n");
        return 2;
    }
    std::wstring sheet = argv[2];
    bool similar = sheet == L"similar";
    int count = argc > 3 ? std::max(0, _wtoi(argv[3])) : 200;

    if (!wine_printers::InstallPostScriptDriver(kDriverName, BesideThisProgram(L"tintpal_test_driver.dll"))) {
        std::fprintf(stderr, "print_sample: cannot install the test printer driver\n");
        return 1;
    }
    wine_printers::ScopedPrinter printer(wine_printers::UniqueName(L"Sample"), kDriverName, argv[1]);
    if (!printer.Added()) {
        std::fprintf(stderr, "print_sample: cannot add the test printer\n");
        return 1;
    }
    std::string name = printer.NarrowName();

    PRINT_PALETTE_DATA job = {};
    job.channelCount = 6;
    job.printer = 3;
    job.printerName = name.c_str();
    job.substrate = 5;
    job.footerText1 = "Sample palette";
    job.mode = 1;
    job.resolution = 2;
    job.footerText2 = "Gloss 600 dpi";
    job.inkType = sheet == L"large" ? 4 : 6;
    job.paperType = 9;
    job.channelA = 0;
    job.channelB = 1;
    job.channelC = 3;

    CTintmatchPalette palette;
    for (int i = 0; i < count; ++i) {
        PR_PALETTE_RECORD_V3 record = {};
        record.printer = 3;
        record.substrate = 5;
        record.mode = 1;
        record.resolution = 2;
        record.inkType = static_cast<BYTE>(job.inkType);
        record.paperType = 9;
        record.type = 2;
        std::snprintf(record.name, sizeof record.name, i == 100 ? "Tintmatch LX %03d" : "Sample %03d", i);
        Rainbow(i, record.output);
        record.red = static_cast<BYTE>(255 - record.output[0]);
        record.green = static_cast<BYTE>(255 - record.output[1]);
        record.blue = static_cast<BYTE>(255 - record.output[2]);
        for (int k = 3; k < 6; ++k) record.output[k] = static_cast<BYTE>(i * 7 + k);
        palette.Add(record);
    }
    return palette.Print(&job, similar) == S_OK ? 0 : 1;
}
