#include "text_output.h"

#include <cerrno>
#include <cstdarg>
#include <vector>

#include "failure.h"
#include "text_console.h"

namespace tool {

namespace {

// The program reading standard output closed its end of the pipe.
bool outputReaderGone = false;

}  // namespace

void WriteText(std::FILE* stream, const std::string& text) {
    if (text.empty()) return;
    // A console that takes no text gets the bytes through the stream, whose
    // error, should that fail too, FinishStandardOutput reports.
    if (WroteToConsole(stream, text)) return;
    if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() && stream == stdout &&
        ReaderClosed(stream))
        outputReaderGone = true;
}

void PrintText(std::FILE* stream, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length > 0) {
        std::vector<char> text(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, arguments);
        WriteText(stream, std::string(text.data(), static_cast<size_t>(length)));
    }
    va_end(arguments);
}

void FinishStandardOutput() {
    // A write that failed earlier left its cause in errno; stdio drops the
    // bytes it could not write, so the flush may find nothing left to fail on.
    bool written = !std::ferror(stdout);
    int cause = written ? 0 : errno;
    if (std::fflush(stdout) != 0 && written) {
        written = false;
        cause = errno;
        outputReaderGone = ReaderClosed(stdout);
    }
    if (std::fclose(stdout) != 0 && written) {
        written = false;
        cause = errno;
    }
    // A reader that stopped reading, as `head` does, took what it wanted:
    // the program ends quietly, as it does where SIGPIPE ends it.
    if (!written && outputReaderGone) return;
    if (!written)
        throw Failure(kFailed, "cannot write to standard output: " + Cause(cause != 0 ? cause : EIO));
}

}  // namespace tool
