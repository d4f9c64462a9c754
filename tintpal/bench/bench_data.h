// The data that the benchmarks measure on, made the same way by the Linux
// benchmark program and the Windows timing program, so that their figures
// compare: random colours for the lookup, and 100,000-record palettes for
// the file and CSV operations.
#pragma once

#include <memory>
#include <vector>

#include "tintpal.h"

namespace bench {

const int kFileRecords = 100000;

struct ColourSet {
    std::vector<COLORREF> present;  // the palette's colours, all distinct
    std::vector<COLORREF> absent;   // 4,096 colours that are not in it
};

// Distinct random colours for the palette and others that are not in it.
ColourSet MakeColours(int count);

// A palette of the colours, one record each, with its lookup table built.
std::unique_ptr<CTintmatchPalette> MakeLookupPalette(const std::vector<COLORREF>& colours);

// Records of random colours with names and settings, for Open and Save.
void FillFilePalette(CTintmatchPalette& palette, int count);

// Records of random colours and settings of both types, for Import and
// Export.
void FillCsvPalette(CTintmatchPalette& palette, int count);

// The floor of the lookup table's design: the palette's own chains, walked
// by the same lookup, with every overflow entry copied into one array, chain
// after chain. The heap chains are set aside and given back on destruction,
// for the palette to release.
class ContiguousChains {
public:
    explicit ContiguousChains(CTintmatchPalette& palette);
    ~ContiguousChains();
    ContiguousChains(const ContiguousChains&) = delete;
    ContiguousChains& operator=(const ContiguousChains&) = delete;

private:
    CTintmatchPalette& palette_;
    std::vector<COLOR_HASH_ENTRY> entries_;
    COLOR_HASH_ENTRY* heapChains_[256];
};

// The floor of any chained lookup: each bucket's entries (its own and its
// overflow entries, in chain order) copied into one array of entries of the
// same size, scanned in order and compared by colour, with no pointer to
// follow.
class BucketArrays {
public:
    explicit BucketArrays(const CTintmatchPalette& palette);

    int LookUp(COLORREF colour, DWORD* out) const {
        const int h = Bucket(colour);
        for (const COLOR_HASH_ENTRY* entry = begin_[h]; entry != begin_[h + 1]; ++entry) {
            if (entry->rgb == colour) {
                *out = entry->outputRgb;
                return 1;
            }
        }
        return 0;
    }

private:
    static int Bucket(COLORREF colour) {
        const int red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
        return (((green + 1) >> 2) + 2 * red + 8 * blue + 10) % 256;
    }

    std::vector<COLOR_HASH_ENTRY> entries_;
    const COLOR_HASH_ENTRY* begin_[257];
};

}  // namespace bench
