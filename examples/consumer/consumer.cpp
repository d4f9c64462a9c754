// Fills a palette, asks the colour lookup as the driver does, and prints
// what it answers.
#include <cstdio>
#include <cstring>
#include <memory>

#include "tintpal.h"

int main() {
    // The palette object embeds its lookup table: 45 KB, better on the heap.
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    PR_PALETTE_RECORD_V3 spot;
    std::memset(&spot, 0, sizeof spot);
    std::strcpy(spot.name, "Harbour Blue");
    spot.printer = 125;
    spot.type = 2;
    spot.red = 10;
    spot.green = 20;
    spot.blue = 200;
    spot.output[0] = 30;
    spot.output[1] = 40;
    spot.output[2] = 50;
    palette->Add(spot);

    // The lookup answers for the records of the last open or import.
    char path[] = "consumer.pal";
    if (!palette->Save(path) || palette->Open(path) != 1) {
        std::printf("cannot save and open %s\n", path);
        return 1;
    }
    std::remove(path);
    // A COLORREF: red in the low byte.
    COLORREF colour = 10 | 20 << 8 | 200 << 16;
    DWORD answer = 0;
    int found = palette->IsColorInPalette(colour, &answer);
    std::printf("%s: found %d, answer %lu %lu %lu\n", palette->GetAt(0).name, found,
                static_cast<unsigned long>(answer & 0xFF), static_cast<unsigned long>(answer >> 8 & 0xFF),
                static_cast<unsigned long>(answer >> 16 & 0xFF));
    return found == 1 ? 0 : 1;
}
