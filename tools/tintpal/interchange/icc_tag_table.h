// A profile's header and tag table as its bytes give them, checked whole
// before Little CMS reads a tag. Little CMS takes the header's size for the
// profile's end, skips an entry that runs past it and reads the next entry
// of the same signature instead, and some of its tag readers trust the
// lengths they find: so a profile is read only when its size is the file's,
// its table fits, every tag lies in the file after the table, no signature
// repeats, each metadata dictionary's strings lie within their tag and the
// named-colour tag's device coordinates are those of the profile's colour
// space and fit in the tag. Each refusal is a FormatError naming the file and
// the offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tool {
namespace icc {

// The profile's big-endian number of 4 bytes at `at`.
std::uint32_t Number32(const std::string& bytes, size_t at);

// Where the tag table starts: after the 128-byte header.
const size_t kTagTable = 128;

struct Tag {
    std::uint32_t signature;
    size_t entry;         // where its entry lies in the tag table
    size_t offset, size;  // where its data lies
};

// What a metadata dictionary is: ours, with names and values only (records
// of 16 bytes), is read; one with display names (longer records) is another
// program's and left unread.
enum class Dictionary { none, plain, withDisplayNames };

struct TagTable {
    std::vector<Tag> tags;
    Dictionary dictionary = Dictionary::none;

    // The tag of that signature, or null.
    const Tag* Find(std::uint32_t signature) const;
};

// The tag table of a profile's bytes, once the header and every entry passed.
TagTable CheckedTagTable(const std::string& bytes, const std::string& source);

// The device coordinates that the named-colour tag gives each colour: none,
// or as many as the profile's colour space has channels; the tag must hold
// its every colour.
std::uint32_t CheckedDeviceCoordinates(const std::string& bytes, const Tag& namedColours,
                                       const std::string& source);

}  // namespace icc
}  // namespace tool
