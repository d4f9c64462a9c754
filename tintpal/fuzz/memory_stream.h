// A read-only stdio stream over the fuzzer's input, so that the readers
// beneath Open and Import take their bytes from memory rather than a file.
#pragma once

#include <stdio.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

class MemoryStream {
public:
    // The stream's buffer must have room for one byte even for empty input.
    MemoryStream(const uint8_t* data, size_t size)
        : stream_(fmemopen(size ? const_cast<uint8_t*>(data) : empty_, size, "rb")) {
        if (!stream_) std::abort();
    }
    ~MemoryStream() { std::fclose(stream_); }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    FILE* Get() const { return stream_; }

private:
    uint8_t empty_[1] = {};
    FILE* stream_;
};
