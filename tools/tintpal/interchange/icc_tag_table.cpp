/*
 * Reads a profile's header, tag table and two of its tags straight from the bytes, and throws at
 * the first number that does not fit. Number32 tests no bounds, so the order of the checks is what
 * keeps reads inside the file: each length is proved before the fields behind it are read.
 * CheckedTagTable comes first and places every tag within the file; CheckedDeviceCoordinates takes
 * a tag from its result and relies on that. Limits are compared in 64 bits, where sums of 32-bit
 * fields cannot wrap round.
 */
#include "icc_tag_table.h"

#include <lcms2.h>

#include <cwchar>

#include "format_error.h"

namespace tool {
namespace icc {
namespace {

// A tag table entry: signature, offset, size.
const size_t kEntry = 12;
// A tag's type signature and the 4 reserved bytes after it.
const size_t kTypeHeader = 8;
// A dictionary's type, count and record length; a record of names and values.
const size_t kDictionaryHeader = 16, kPlainRecord = 16;
// The named-colour tag: type, vendor flags, count, device coordinates,
// prefix and suffix; then each colour's root name and PCS value.
const size_t kNamedColourHeader = 84, kRootName = 32, kPcsValue = 6;

[[noreturn]] void Refuse(const std::string& source, std::uint64_t offset, const std::string& why) {
    throw FormatError(source + ": offset " + std::to_string(offset) + ": " + why);
}

// A signature as its four characters, each that is not printable as '?'.
std::string SignatureText(std::uint32_t signature) {
    std::string text = "'";
    // The highest byte comes first, as Number32 puts the file's first byte there: 0x64696374 gives
    // 'dict'.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((signature >> shift) & 0xFF);
        text += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return text + "'";
}

// Why the metadata dictionary of `tag` cannot go to Little CMS, "" when it
// can; `kind` says which it is. Little CMS's reader takes each string's
// offset and length as given, and allocates length / 2 + 1 wide characters
// in 32 bits.
std::string DictionaryDamage(const std::string& bytes, const Tag& tag, Dictionary& kind) {
    // The type, count and record length read below all lie in these 16 bytes.
    if (tag.size < kDictionaryHeader)
        return "its " + std::to_string(tag.size) + " bytes are too few for its header";
    const std::uint32_t type = Number32(bytes, tag.offset);
    if (type != cmsSigDictType) return "its type is " + SignatureText(type) + ", not 'dict'";
    const std::uint64_t records = Number32(bytes, tag.offset + 8), length = Number32(bytes, tag.offset + 12);
    // Returns before any string is checked, so a dictionary of this kind must not be handed to
    // Little CMS; the reader tests for `plain` before it does so.
    if (length == 24 || length == 32) {
        kind = Dictionary::withDisplayNames;
        return "";
    }
    if (length != kPlainRecord)
        return "its records have " + std::to_string(length) + " bytes each, not 16, 24 or 32";
    // Three records need 16 + 3 * 16 = 64 bytes. Passing this also bounds the loop below and keeps
    // its reads of offsets and lengths inside the tag.
    if (kDictionaryHeader + records * kPlainRecord > tag.size)
        return "its " + std::to_string(records) + " records of 16 bytes do not fit in the tag's " +
               std::to_string(tag.size) + " bytes";
    for (std::uint64_t r = 0; r < records; ++r) {
        for (size_t field = 0; field < 2; ++field) {
            // A record holds the name's offset and length, then the value's, 4 bytes each: the
            // second record's value is described at 16 + 16 + 8 = 40 from the tag's start.
            const size_t at =
                tag.offset + kDictionaryHeader + static_cast<size_t>(r) * kPlainRecord + field * 8;
            const std::uint64_t offset = Number32(bytes, at), size = Number32(bytes, at + 4);
            const std::string which =
                "record " + std::to_string(r + 1) + "'s " + (field == 0 ? "name" : "value");
            // String offsets count from the tag's start, so they are held against the tag's size,
            // not the file's.
            if (offset + size > tag.size)
                return which + " (" + std::to_string(size) + " bytes at " + std::to_string(offset) +
                       ") lies beyond the tag's " + std::to_string(tag.size) + " bytes";
            // The strings are UTF-16, two bytes a unit.
            if (size % 2 != 0) return which + " has an odd length, " + std::to_string(size) + " bytes";
            // With a 4-byte wchar_t, a string of 2147483646 bytes needs 1073741824 characters with
            // its terminator, or 4294967296 bytes, which in 32 bits would wrap to 0.
            if ((size / 2 + 1) * sizeof(wchar_t) > 0xFFFFFFFFu)
                return which + " is longer than Little CMS can hold";
        }
    }
    // Set only once every string has passed; a dictionary refused above leaves `kind` as it was.
    kind = Dictionary::plain;
    return "";
}

}  // namespace

// The caller must know that 4 bytes lie at `at`. The cast to unsigned char keeps a byte of 0x80 or
// more from being sign-extended over the higher ones: 00 00 01 80 gives 384.
std::uint32_t Number32(const std::string& bytes, size_t at) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The pointer leads into `tags` and is lost when the table is destroyed or its vector grows. In a
// checked table no signature repeats, so the first match is the only one.
const Tag* TagTable::Find(std::uint32_t signature) const {
    for (const Tag& tag : tags)
        if (tag.signature == signature) return &tag;
    return nullptr;
}

TagTable CheckedTagTable(const std::string& bytes, const std::string& source) {
    const std::uint64_t fileSize = bytes.size();
    const std::string tooFew = "not an ICC profile: its " + std::to_string(fileSize) +
                               " bytes are too few for a header and a tag table";
    // 40 bytes reach just past the signature at 36. The full minimum is tested later, so that a
    // 100-byte piece of a larger profile is reported as cut short instead of too small.
    if (fileSize < 40) Refuse(source, 0, tooFew);
    if (bytes.compare(36, 4, "acsp") != 0)
        Refuse(source, 36, "not an ICC profile: it lacks the profile signature 'acsp'");
    if (Number32(bytes, 0) > fileSize)
        Refuse(source, fileSize,
               "the profile is cut short: its header gives " + std::to_string(Number32(bytes, 0)) + " bytes");
    if (fileSize < kTagTable + 4) Refuse(source, 0, tooFew);
    // A larger size was refused above, so what remains here is a file with more bytes than its
    // header gives.
    if (Number32(bytes, 0) != fileSize)
        Refuse(source, 0,
               "the header gives the profile's size as " + std::to_string(Number32(bytes, 0)) +
                   " bytes, and the file has " + std::to_string(fileSize));
    // The subtraction cannot go below zero, as the file has at least 132 bytes by now. A file of
    // 156 bytes has room for (156 - 132) / 12 = 2 entries.
    const std::uint64_t count = Number32(bytes, kTagTable), room = (fileSize - kTagTable - 4) / kEntry;
    if (count > room)
        Refuse(source, kTagTable,
               "the tag table lists " + std::to_string(count) + " tags, and the file has room for " +
                   std::to_string(room));
    const std::uint64_t tableEnd = kTagTable + 4 + count * kEntry;

    TagTable table;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = kTagTable + 4 + kEntry * i;
        const Tag tag{Number32(bytes, entry), entry, Number32(bytes, entry + 4), Number32(bytes, entry + 8)};
        const std::string which =
            "tag " + SignatureText(tag.signature) + " (entry " + std::to_string(i + 1) + ")";
        // In 32 bits an offset of 0xFFFFFFF0 and a size of 0x20 would add up to 0x10 and seem to
        // lie in the file.
        const std::uint64_t end = std::uint64_t{tag.offset} + tag.size;
        // A tag may start right at the table's end. Tags are not compared with each other, so two
        // entries may share the same data.
        if (tag.offset < tableEnd)
            Refuse(source, entry,
                   which + " starts at byte " + std::to_string(tag.offset) +
                       ", inside the header and tag table, which end at byte " + std::to_string(tableEnd));
        if (end > fileSize)
            Refuse(source, entry,
                   which + " runs to byte " + std::to_string(end) + ", past the end of the file at byte " +
                       std::to_string(fileSize));
        if (tag.size < kTypeHeader)
            Refuse(source, entry,
                   which + " has " + std::to_string(tag.size) + " bytes, too few for its type");
        // Comes after the range checks, since DictionaryDamage reads inside the tag without
        // looking at the file's size. A second dictionary could overwrite table.dictionary, but
        // the check for repeats below then refuses the profile.
        if (tag.signature == cmsSigMetaTag) {
            const std::string damage = DictionaryDamage(bytes, tag, table.dictionary);
            if (!damage.empty()) Refuse(source, tag.offset, "the metadata dictionary is damaged: " + damage);
        }
        // The tag is added only after this loop, so it is compared with earlier entries and not
        // with itself.
        for (size_t j = 0; j < table.tags.size(); ++j) {
            if (table.tags[j].signature == tag.signature)
                Refuse(source, entry,
                       "the tag table lists " + SignatureText(tag.signature) + " twice, in entries " +
                           std::to_string(j + 1) + " and " + std::to_string(i + 1));
        }
        table.tags.push_back(tag);
    }
    return table;
}

std::uint32_t CheckedDeviceCoordinates(const std::string& bytes, const Tag& namedColours,
                                       const std::string& source) {
    // Can be read before the header's size is tested, because CheckedTagTable gives every tag at
    // least 8 bytes.
    const std::uint32_t type = Number32(bytes, namedColours.offset);
    if (type != cmsSigNamedColor2Type)
        Refuse(source, namedColours.offset,
               "the named-colour tag is damaged: its type is " + SignatureText(type) + ", not 'ncl2'");
    if (namedColours.size < kNamedColourHeader)
        Refuse(source, namedColours.offset,
               "the named-colour tag is damaged: its " + std::to_string(namedColours.size) +
                   " bytes are too few for its header");
    const std::uint64_t count = Number32(bytes, namedColours.offset + 12);
    const std::uint32_t coordinates = Number32(bytes, namedColours.offset + 16);
    const std::uint32_t space = Number32(bytes, 16);
    const cmsInt32Number channels = cmsChannelsOfColorSpace(static_cast<cmsColorSpaceSignature>(space));
    // Little CMS gives a negative count for a colour space it does not know. Compared as unsigned,
    // -1 would equal 4294967295 coordinates; the signed 64-bit cast keeps them apart. Zero
    // coordinates pass in any space: such colours have a PCS value only.
    if (coordinates != 0 && static_cast<std::int64_t>(coordinates) != channels)
        Refuse(source, namedColours.offset + 16,
               "the named-colour tag gives each colour " + std::to_string(coordinates) +
                   " device coordinates, and the profile's colour space " + SignatureText(space) +
                   (channels < 0 ? " is not one that Little CMS knows" : " has " + std::to_string(channels)));
    // With four coordinates a colour takes 32 + 6 + 8 = 46 bytes, so a tag of 222 bytes holds (222
    // - 84) / 46 = 3. It is at least 38, so the division below is never by zero.
    const std::uint64_t each = kRootName + kPcsValue + 2 * std::uint64_t{coordinates};
    const std::uint64_t held = (namedColours.size - kNamedColourHeader) / each;
    if (count > held)
        Refuse(source, namedColours.offset + 12,
               "the named-colour tag lists " + std::to_string(count) + " colours, and its " +
                   std::to_string(namedColours.size) + " bytes hold " + std::to_string(held));
    return coordinates;
}

}  // namespace icc
}  // namespace tool
