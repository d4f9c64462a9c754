// The platform's half of the text output: a Windows console takes UTF-16,
// everything else the bytes; how a closed pipe shows.
#pragma once

#include <cstdio>
#include <string>

namespace tool {

// Writes UTF-8 `utf8` to the console behind `stream` as UTF-16 and returns true;
// false when the stream is no console (a file, a pipe, everything on Linux)
// or the console took none of it.
bool WroteToConsole(std::FILE* stream, const std::string& utf8);

// Asked right after a write to `stream` failed: whether the program that
// reads it closed its end of the pipe, as `head` does once it has its lines.
bool ReaderClosed(std::FILE* stream);

}  // namespace tool
