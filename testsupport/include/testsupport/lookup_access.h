// Test access to the private members of the colour lookup.
#pragma once

#include "tintpal.h"

struct LookupArea;

template <>
struct CTintmatchPaletteTestAccess<LookupArea> {
    static int Hash(CTintmatchPalette& palette, int red, int green, int blue) {
        return palette.Hash(red, green, blue);
    }
    // The rebuild that ends Open, OpenPart and Import.
    static void Rebuild(CTintmatchPalette& palette) { palette.RebuildHashTable(); }
    static void Init(CTintmatchPalette& palette) { palette.InitHashTable(); }
    static int Build(CTintmatchPalette& palette) { return palette.BuildHashTable(); }
    static void Delete(CTintmatchPalette& palette) { palette.DeleteHashTable(); }
};

typedef CTintmatchPaletteTestAccess<LookupArea> LookupAccess;
