// Test access to the private line parsers of the CSV interchange.
#pragma once

#include "tintpal.h"

struct CsvArea;

template <>
struct CTintmatchPaletteTestAccess<CsvArea> {
    typedef bool (CTintmatchPalette::*Parser)(char*, void*);

    static int NumFields(CTintmatchPalette& palette, char* line) { return palette.NumFields(line); }
    static bool Parse(CTintmatchPalette& palette, Parser parser, char* line, void* record) {
        return (palette.*parser)(line, record);
    }

    static Parser Current() { return &CTintmatchPalette::ParseString; }
    static Parser Parser2K7() { return &CTintmatchPalette::ParseString2K7; }
    static Parser Parser2K6() { return &CTintmatchPalette::ParseString2K6; }
    static Parser Parser2K2() { return &CTintmatchPalette::ParseString2K2; }
    static Parser Parser2K1() { return &CTintmatchPalette::ParseString2K1; }
};

typedef CTintmatchPaletteTestAccess<CsvArea> CsvAccess;
