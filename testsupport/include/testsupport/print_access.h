// Test access to the private members of swatch printing, and a job block
// whose six settings tests match records against.
#pragma once

#include "testsupport/palette_records.h"
#include "tintpal.h"

struct PrintArea;

template <>
struct CTintmatchPaletteTestAccess<PrintArea> {
    static int NumTiles(CTintmatchPalette& palette, int printer, int substrate, int mode, int resolution,
                        int inkType, int paperType) {
        return palette.NumTiles(printer, substrate, mode, resolution, inkType, paperType);
    }
#ifdef _WIN32
    static int PrintPalette(CTintmatchPalette& palette, HDC dc, PRINT_PALETTE_DATA* job, bool similar) {
        return palette.PrintPalette(dc, job, similar);
    }
#endif
};

typedef CTintmatchPaletteTestAccess<PrintArea> PrintAccess;

// A job for printer 3, substrate 5, mode 1, resolution 2, ink type 6 and
// paper type 9, with footer texts.
inline PRINT_PALETTE_DATA TestJob(const char* printerName = "Test Printer") {
    PRINT_PALETTE_DATA job = {};
    job.channelCount = 6;
    job.printer = 3;
    job.printerName = printerName;
    job.substrate = 5;
    job.footerText1 = "Proof";
    job.mode = 1;
    job.resolution = 2;
    job.footerText2 = "Gloss";
    job.inkType = 6;
    job.paperType = 9;
    job.channelA = 0;
    job.channelB = 1;
    job.channelC = 2;
    return job;
}

// Gives the record the job's six settings, so that the job prints it.
inline void GiveJobSettings(PR_PALETTE_RECORD_V3& record, const PRINT_PALETTE_DATA& job) {
    record.printer = static_cast<BYTE>(job.printer);
    record.substrate = static_cast<BYTE>(job.substrate);
    record.mode = static_cast<BYTE>(job.mode);
    record.resolution = static_cast<BYTE>(job.resolution);
    record.inkType = static_cast<BYTE>(job.inkType);
    record.paperType = static_cast<BYTE>(job.paperType);
}

// A record that the job prints, with a name, input colour and output values.
inline PR_PALETTE_RECORD_V3 JobRecord(const PRINT_PALETTE_DATA& job, const char* name, BYTE red, BYTE green,
                                      BYTE blue, BYTE out0 = 0, BYTE out1 = 0, BYTE out2 = 0) {
    PR_PALETTE_RECORD_V3 record = ColorRecord(red, green, blue, out0, out1, out2, name);
    GiveJobSettings(record, job);
    record.type = 1;
    return record;
}
