// The platform's half of the text output: a Windows console takes UTF-16,
// everything else the bytes.
#pragma once

#include <cstdio>
#include <string>

#include "text_output.h"

namespace tool {

// Writes `text` to the console behind `stream` as UTF-16 and returns true;
// false when the stream is no console (a file, a pipe, everything on Linux)
// or the console took none of it.
bool WroteToConsole(std::FILE* stream, const std::string& text, TextEncoding encoding);

}  // namespace tool
