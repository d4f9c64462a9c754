// Where a writer puts the bytes it makes: a file (OutputFile) or memory
// (MemorySink, for what the web page downloads).
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace tool {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Appends bytes; false once a write has failed.
    virtual bool Write(const void* bytes, size_t count) = 0;
    // What the bytes are, as a failure names them ("cannot render NAME").
    virtual const std::string& Name() const = 0;
};

class MemorySink : public ByteSink {
public:
    explicit MemorySink(std::string name) : name_(std::move(name)) {}
    bool Write(const void* bytes, size_t count) override {
        bytes_.append(static_cast<const char*>(bytes), count);
        return true;
    }
    const std::string& Name() const override { return name_; }
    const std::string& Bytes() const { return bytes_; }

private:
    std::string name_;
    std::string bytes_;
};

}  // namespace tool
