// The texts that name things of a palette: layouts, colours as people type
// them, lists of numbers and record names.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tintpal.h"

namespace tool {

// Decimal digits and nothing else, so that no sign, prefix or base ever
// changes what a number means.
bool IsDecimal(const std::string& text);

// Layout names as people type them, in any case: 2k1 ... 2k7 and current;
// versions 0..7.
const std::vector<std::string>& LayoutNames();
int LayoutVersion(const std::string& name);
// The layout a palette of this version is saved in: 0..6, or 7 (current)
// for every other value.
int LayoutOfVersion(int version);
// "2K1" ... "2K7", "current" for a palette's version.
std::string LayoutLabel(int version);

// "#RRGGBB" or "R,G,B" as a COLORREF; a bad colour is a usage failure.
COLORREF ParseColour(const std::string& text);

// Numbers separated by commas, exactly `count` of them within [low, high].
std::vector<int> ParseNumberList(const std::string& text, size_t count, int low, int high, const char* what);

// The text of a fixed-size field of `size` bytes: up to its terminator, or
// all of it when no terminator fits.
std::string UpToTerminator(const char* field, size_t size);

// The record's name up to its terminator or the field's end.
std::string NameOf(const PR_PALETTE_RECORD_V3& record);

}  // namespace tool
