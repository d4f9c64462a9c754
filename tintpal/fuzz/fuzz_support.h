// What the fuzz targets share: a private folder for their files, and the
// lookups asked of every palette they read.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tintpal.h"

// The path of a file in this process's own folder.
inline std::string FuzzPath(const char* name) {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tintpal-fuzz-XXXXXX").string();
        if (!mkdtemp(&pattern[0])) std::abort();
        return pattern;
    }();
    return folder + "/" + name;
}

// Writes `size` bytes to a file of this process's own folder; returns its path.
inline std::string WriteFuzzFile(const char* name, const uint8_t* data, size_t size) {
    std::string path = FuzzPath(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
    return path;
}

// Asks the lookup for each record's colour in both forms, so that a table
// built from bad input is walked as the driver walks it.

inline void ProbeLookups(CTintmatchPalette& palette) {
    OEMDEV device = {};
    for (int i = 0; i < palette.GetSize(); ++i) {
        const PR_PALETTE_RECORD_V3 record = palette.GetAt(i);
        const COLORREF color = record.red | (record.green << 8) | (record.blue << 16);
        DWORD out = 0;
        palette.IsColorInPalette(color, &out);
        device.dwSubstrate = record.substrate;
        device.dwResolution = record.resolution;
        device.dwInkType = record.inkType;
        device.dwPaperType = record.paperType;
        palette.IsColorInPalette(color, &out, &device);
    }
}
