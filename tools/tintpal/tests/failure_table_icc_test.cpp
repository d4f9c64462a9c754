// The failure table's rows for ICC profiles: the built tool imports
// profiles made hostile or damaged from its own export, each refused in one
// line that names the file once and the offset, with nothing of Little
// CMS's own on standard error and the palette it would have written as it
// was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

std::uint32_t Get(const std::string& bytes, size_t at) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

void Set(std::string& bytes, size_t at, std::uint32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

// Where the first entry of `signature` lies in the profile's tag table.
size_t Entry(const std::string& bytes, const char* signature) {
    for (size_t i = 0, count = Get(bytes, 128); i < count; ++i)
        if (bytes.compare(132 + 12 * i, 4, signature) == 0) return 132 + 12 * i;
    ADD_FAILURE() << "no tag " << signature;
    return 0;
}

class IccFailures : public ToolOnSample {
protected:
    // The sample's records of ink type 4 as the tool exports them.
    std::string Exported(const std::string& name) {
        const ToolRun run = Tool(dir_, {"export", palette_, dir_.File(name), "--ink", "4"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return dir_.File(name);
    }
};

// Our profile made hostile as a fuzzer found it: the copyright's entry
// renamed 'meta' points at the metadata dictionary, the dictionary's own
// entry at a damaged one written where the copyright was (a name of
// 0x7FFFFFFE bytes), and, when `cutHeaderSize`, the header's size ends the
// profile where the real dictionary starts. Little CMS 2.14 then skips the
// first 'meta' entry, which runs past that size, reads the second and writes
// past the block it allocated.
std::string Hostile(std::string bytes, bool cutHeaderSize) {
    const size_t copyright = Entry(bytes, "cprt"), metadata = Entry(bytes, "meta");
    const std::uint32_t dictionaryAt = Get(bytes, metadata + 4), dictionarySize = Get(bytes, metadata + 8);
    const std::uint32_t copyrightAt = Get(bytes, copyright + 4), copyrightSize = Get(bytes, copyright + 8);
    bytes.replace(copyright, 4, "meta");
    Set(bytes, copyright + 4, dictionaryAt);
    Set(bytes, copyright + 8, dictionarySize);
    Set(bytes, metadata + 4, copyrightAt);
    Set(bytes, metadata + 8, copyrightSize);
    // A dictionary of one record, its name 0x7FFFFFFE bytes at offset 32.
    const std::uint32_t damaged[] = {0x64696374 /* dict */, 0, 1, 16, 32, 0x7FFFFFFE, 32, 2};
    for (size_t i = 0; i < 8; ++i) Set(bytes, copyrightAt + 4 * i, damaged[i]);
    if (cutHeaderSize) Set(bytes, 0, dictionaryAt);
    return bytes;
}

TEST_F(IccFailures, HostileAndDamagedProfilesAreRefusedInOneLineAndOutStaysAsItWas) {
    const std::string written = ReadFileBytes(Exported("ink4.icc"));
    const std::string size = std::to_string(written.size());
    const std::uint32_t dictionaryAt = Get(written, Entry(written, "meta") + 4);
    const std::uint32_t copyrightAt = Get(written, Entry(written, "cprt") + 4);
    const std::uint32_t copyrightSize = Get(written, Entry(written, "cprt") + 8);
    const std::uint32_t namedColours = Get(written, Entry(written, "ncl2") + 4);
    std::string coordinates = written, version = written;
    Set(coordinates, namedColours + 16, 16);
    Set(version, 8, 0x06000000);
    const struct {
        const char* name;
        std::string bytes;
        size_t offset;
        std::string reason;
    } rows[] = {
        {"hostile.icc", Hostile(written, true), 0,
         "the header gives the profile's size as " + std::to_string(dictionaryAt) +
             " bytes, and the file has " + size},
        {"hostile-whole.icc", Hostile(written, false), copyrightAt,
         "the metadata dictionary is damaged: record 1's name (2147483646 bytes at 32) lies beyond the "
         "tag's " +
             std::to_string(copyrightSize) + " bytes"},
        {"coordinates.icc", coordinates, namedColours + 16,
         "the named-colour tag gives each colour 16 device coordinates, and the profile's colour space "
         "'6CLR' "
         "has 6"},
        {"version.icc", version, 0,
         "not an ICC profile that Little CMS can read (Unsupported profile version '0x6000000')"},
        {"half.icc", written.substr(0, written.size() / 2), written.size() / 2,
         "the profile is cut short: its header gives " + size + " bytes"},
        {"text.icc", ReadFileBytes(TINTPAL_SAMPLE_CSV), 36,
         "not an ICC profile: it lacks the profile signature 'acsp'"},
    };
    const std::string absent = dir_.File("absent.pal"), kept = dir_.File("kept.pal");
    WriteFileBytes(kept, "old bytes");
    for (const auto& row : rows) {
        const std::string path = dir_.File(row.name);
        WriteFileBytes(path, row.bytes);
        for (const std::string& out : {absent, kept}) {
            const ToolRun run = Tool(dir_, {"import", path, out});
            EXPECT_EQ(run.exitCode, 1) << row.name;
            EXPECT_EQ(run.err, "tintpal: " + path + ": offset " + std::to_string(row.offset) + ": " +
                                   row.reason + "\n");
            EXPECT_EQ(run.out, "") << row.name;
        }
        EXPECT_FALSE(FileExists(absent)) << row.name;
        EXPECT_EQ(ReadFileBytes(kept), "old bytes") << row.name;
        EXPECT_EQ(LeftOver(dir_.Path()), std::vector<std::string>()) << row.name;
    }
}

}  // namespace
