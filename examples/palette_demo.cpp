// A small tour of the library as the driver uses it: build a palette, enter
// its colours in the lookup table, and ask for the colours of a job.
#include <cstdio>
#include <cstring>
#include <memory>

#include "tintpal.h"

namespace {

PR_PALETTE_RECORD_V3 Spot(const char* name, BYTE red, BYTE green, BYTE blue, BYTE c, BYTE m, BYTE y) {
    PR_PALETTE_RECORD_V3 record;
    std::memset(&record, 0, sizeof record);
    std::strncpy(record.name, name, sizeof record.name - 1);
    record.printer = 125;
    record.substrate = 1;
    record.resolution = 2;
    record.inkType = 1;
    record.mode = 1;
    record.type = 2;
    record.red = red;
    record.green = green;
    record.blue = blue;
    record.colorModel = 4;
    record.output[0] = c;
    record.output[1] = m;
    record.output[2] = y;
    return record;
}

COLORREF Rgb(BYTE red, BYTE green, BYTE blue) { return red | green << 8 | blue << 16; }

}  // namespace

int main() {
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    palette->Add(Spot("Signal Red", 255, 0, 0, 0, 230, 210));
    palette->Add(Spot("Deep Red", 127, 0, 0, 20, 240, 200));
    palette->Add(Spot("Ocean", 0, 90, 160, 220, 80, 10));
    palette->Add(Spot("Leaf", 60, 150, 40, 160, 10, 220));
    std::printf("palette: %d records, version %d\n", palette->GetSize(), palette->GetVersion());

    // Saving and opening again enters the records in the lookup table.
    char path[] = "palette_demo.pal";
    if (!palette->Save(path)) {
        std::printf("could not save %s\n", path);
        return 1;
    }
    std::unique_ptr<CTintmatchPalette> loaded(new CTintmatchPalette(path));
    std::remove(path);
    std::printf("opened again: %d records, version %d\n", loaded->GetSize(), loaded->GetVersion());

    const COLORREF job[] = {Rgb(255, 0, 0), Rgb(127, 0, 0), Rgb(0, 90, 160), Rgb(1, 2, 3)};
    for (COLORREF color : job) {
        DWORD out = 0;
        if (loaded->IsColorInPalette(color, &out)) {
            std::printf("colour %06X is a palette colour: print %06X\n", static_cast<unsigned>(color),
                        static_cast<unsigned>(out));
        } else {
            std::printf("colour %06X is not in the palette\n", static_cast<unsigned>(color));
        }
    }
    return 0;
}
