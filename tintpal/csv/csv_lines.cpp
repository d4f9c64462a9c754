// The line reader: a stream read whole, its lines handed out in place.
#include <cstring>
#include <new>

#include "csv/csv_private.h"

namespace tintpal {
namespace csv {

namespace {

const size_t kChunkBytes = 64 * 1024;

// The LF bytes in the buffer. Counted in blocks of at most 255 bytes, so
// that a byte-wide count cannot overflow and the compiler compares many
// bytes per instruction.
long long LineEndsIn(const char* bytes, size_t count) {
    long long found = 0;
    while (count > 0) {
        size_t block = count < 255 ? count : 255;
        unsigned char inBlock = 0;
        for (size_t i = 0; i < block; ++i) inBlock = static_cast<unsigned char>(inBlock + (bytes[i] == '\n'));
        found += inBlock;
        bytes += block;
        count -= block;
    }
    return found;
}

// The bytes from the stream's position to its end, where the stream can
// tell them, so that the text is read into room taken once; 0 otherwise
// (a pipe, or a length past what a long counts).
size_t BytesLeftIn(FILE* stream) {
    long at = std::ftell(stream);
    if (at < 0 || std::fseek(stream, 0, SEEK_END) != 0) return 0;
    long end = std::ftell(stream);
    if (std::fseek(stream, at, SEEK_SET) != 0) return 0;
    return end > at ? static_cast<size_t>(end - at) : 0;
}

}  // namespace

LineReader::LineReader(FILE* stream) {
    ReadWhole(stream);
    lines_ = LineEndsIn(text_.get(), length_);
    if (length_ > 0 && text_[length_ - 1] != '\n') ++lines_;
}

void LineReader::ReadWhole(FILE* stream) {
    // Room for the text, a chunk more, so that the read that finds the end
    // finds room, and the NUL after the last line. A stream that turns out
    // longer than it said grows the room by half.
    size_t room = BytesLeftIn(stream) + kChunkBytes;
    text_.reset(new (std::nothrow) char[room]);
    if (!text_) return;  // no room for the text: no line at all
    bool whole = true;
    for (;;) {
        if (room - 1 == length_) {
            size_t larger = room + room / 2;
            std::unique_ptr<char[]> grown(new (std::nothrow) char[larger]);
            if (!grown) {
                whole = false;
                break;
            }
            std::memcpy(grown.get(), text_.get(), length_);
            text_ = std::move(grown);
            room = larger;
        }
        // fread gives less than asked only at the end or on an error.
        size_t wanted = room - 1 - length_;
        size_t got = std::fread(text_.get() + length_, 1, wanted, stream);
        length_ += got;
        if (got < wanted) break;
    }
    if (!whole || std::ferror(stream)) {
        // A read error, or room that the text cannot get, loses the line
        // it interrupted: the text ends after its last LF.
        while (length_ > 0 && text_[length_ - 1] != '\n') --length_;
    }
}

char* LineReader::Next() {
    if (restoreAt_) *restoreAt_ = restored_;
    restoreAt_ = nullptr;
    if (next_ >= length_) return nullptr;
    char* line = text_.get() + next_;
    const void* lineEnd = std::memchr(line, '\n', length_ - next_);
    next_ = lineEnd ? static_cast<size_t>(static_cast<const char*>(lineEnd) - text_.get()) + 1 : length_;
    // The line ends with a NUL after its LF, over the first byte of the next
    // line, which is put back on the next call.
    restoreAt_ = text_.get() + next_;
    restored_ = *restoreAt_;
    *restoreAt_ = '\0';
    return line;
}

}  // namespace csv
}  // namespace tintpal
