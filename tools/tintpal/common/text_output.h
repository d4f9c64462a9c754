// Every text that the tool writes to standard output and standard error goes
// through here, as UTF-8, so that a Windows console shows its characters: a
// console takes UTF-16 through WriteConsoleW, where the bytes themselves
// would be read in the console's OEM code page ("Crème" shown as "CrΦme").
// Files and pipes, and everything on Linux, get the UTF-8 bytes unchanged.
#pragma once

#include <cstdio>
#include <string>

#ifdef __MINGW_PRINTF_FORMAT
#define TOOL_PRINTF_FORMAT(formatAt, firstAt) \
    __attribute__((format(__MINGW_PRINTF_FORMAT, formatAt, firstAt)))
#else
#define TOOL_PRINTF_FORMAT(formatAt, firstAt) __attribute__((format(printf, formatAt, firstAt)))
#endif

namespace tool {

// Writes UTF-8 `text` to `stream` (stdout or stderr): as UTF-16 when the
// stream is a Windows console, as bytes otherwise. A failed write leaves the
// stream's error set, as fwrite does.
void WriteText(std::FILE* stream, const std::string& text);

// printf-style text, through WriteText.
void PrintText(std::FILE* stream, const char* format, ...) TOOL_PRINTF_FORMAT(2, 3);

// Flushes and closes standard output; a failure is a Failure, so that
// output lost on a full disk or a closed pipe is never a success.
void FinishStandardOutput();

}  // namespace tool
