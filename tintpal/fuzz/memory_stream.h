// A read-only stdio stream over the fuzzer's input, so that the readers
// beneath Open and Import take their bytes from memory rather than a file.
#pragma once

#include <stdio.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

class MemoryStream {
public:
    // Read only: the bytes are never written through the stream.
    MemoryStream(const uint8_t* data, size_t size)
        : stream_(fmemopen(const_cast<uint8_t*>(data), size, "rb")) {
        if (!stream_) std::abort();
    }
    ~MemoryStream() { std::fclose(stream_); }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    FILE* Get() const { return stream_; }

private:
    FILE* stream_;
};
