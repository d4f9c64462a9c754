#include "ase_format.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "counted.h"
#include "format_error.h"
#include "formats.h"
#include "lab_colour.h"
#include "palette_names.h"
#include "text_encoding.h"
#include "utf16_text.h"

namespace tool {
namespace {

const char kSignature[] = "ASEF";
const std::uint16_t kGroupStart = 0xC001;
const std::uint16_t kGroupEnd = 0xC002;
const std::uint16_t kColourEntry = 0x0001;
const std::uint16_t kSpotColour = 1;
// Header: signature, major and minor version, block count.
const size_t kHeaderSize = 12;
// Block: type and body length.
const size_t kBlockHeaderSize = 6;

// High byte first: 0xC001 goes out as C0 01. Bits above the low 16 are dropped, so callers have to
// pass a value that fits.
void PutU16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value >> 8 & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void PutU32(std::string& out, std::uint32_t value) {
    PutU16(out, value >> 16);
    PutU16(out, value & 0xFFFF);
}

// The bits are copied with memcpy, since reading a float through an integer pointer would break
// C++'s aliasing rules. 1.0 goes out as 3F 80 00 00.
void PutF32(std::string& out, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

// A name: its length in UTF-16 units with the terminator, the units, the
// terminator.
void PutName(std::string& out, const std::string& units) {
    size_t count = units.size() / 2 + 1;
    if (count > 0xFFFF)
        throw FormatError("the name \"" + Utf8FromUtf16Be(units) +
                          "\" is too long for an ASE file (65,534 characters)");
    PutU16(out, static_cast<std::uint32_t>(count));
    out += units;
    PutU16(out, 0);
}

void PutBlock(std::string& out, std::uint16_t type, const std::string& body) {
    PutU16(out, type);
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
}

// Reads a file's bytes front to back; each read that would pass the end of
// the file, or of the block being read, is a FormatError naming the offset.
class Reader {
public:
    Reader(const std::string& bytes, const std::string& source) : bytes_(bytes), source_(source) {}

    size_t Offset() const { return at_; }
    size_t Left() const { return end_ - at_; }
    // Confines the reads to [Offset(), Offset() + length).
    void Limit(size_t length) {
        // The caller has to check the length against Left() first; a longer one would put end_
        // behind the data and Take would no longer stop in time.
        end_ = at_ + length;
        inBlock_ = true;
    }
    void Unlimit() {
        end_ = bytes_.size();
        inBlock_ = false;
    }
    // The offset is not checked here. It must not be greater than end_, or the unsigned
    // subtraction in Left() and Take wraps round to a huge count.
    void SeekTo(size_t offset) { at_ = offset; }

    std::uint32_t U16() {
        const unsigned char* p = Take(2, "a 16-bit number");
        return static_cast<std::uint32_t>(p[0]) << 8 | p[1];
    }
    std::uint32_t U32() {
        const unsigned char* p = Take(4, "a 32-bit number");
        return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
               static_cast<std::uint32_t>(p[2]) << 8 | p[3];
    }
    float F32() {
        size_t offset = at_;
        std::uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) Fail(offset, "a colour value is not a number");
        return value;
    }
    std::string Bytes(size_t count, const char* what) {
        const unsigned char* p = Take(count, what);
        return std::string(reinterpret_cast<const char*>(p), count);
    }
    // A name as UTF-8, without its terminator (and any NUL units that pad
    // it); a NUL inside the name stays, for the name's rules to replace.
    std::string Name() {
        size_t count = U16();
        std::string units = Bytes(count * 2, "a name");
        while (units.size() >= 2 && units[units.size() - 2] == '\0' && units.back() == '\0')
            units.resize(units.size() - 2);
        return Utf8FromUtf16Be(units);
    }

    [[noreturn]] void Fail(size_t offset, const std::string& cause) const {
        throw FormatError(source_ + ": " + cause + " at offset " + std::to_string(offset));
    }

private:
    const unsigned char* Take(size_t count, const char* what) {
        // Comparing with what is left needs no sum at_ + count that could overflow; it relies on
        // at_ being no greater than end_.
        if (count > end_ - at_) {
            Fail(at_, std::string(inBlock_ ? "the block ends inside " : "the file ends inside ") + what);
        }
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + at_;
        at_ += count;
        return p;
    }

    const std::string& bytes_;
    const std::string& source_;
    size_t at_ = 0;
    size_t end_ = bytes_.size();
    bool inBlock_ = false;
};

std::uint8_t Channel(double unit) { return static_cast<std::uint8_t>(std::lround(unit * 255)); }

// "(0.5, -0.25, 1)": a colour's values as a warning shows them.
std::string Values(double first, double second, double third) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", first, second, third);
    return text;
}

// Brings a value into [low, high]; true when it lay outside.
bool Clamp(double& value, double low, double high) {
    const double within = std::fmin(std::fmax(value, low), high);
    const bool outside = within != value;
    value = within;
    return outside;
}

// One colour entry's body: its record, or a warning when it has no colour
// a record can hold. A colour beyond its model's range is taken as the
// nearest within it, with a warning. The converter is made for the first
// LAB entry only: most files have none, and making its transforms costs
// more than reading a small file.
void ReadColour(Reader& reader, std::uint64_t number, std::unique_ptr<LabConverter>& converter,
                ImportedPalette& palette, std::vector<AseColour>* colours) {
    const auto where = [number] { return "colour " + std::to_string(number); };
    std::string name = reader.Name();
    const auto quoted = [&name] {
        int replaced = 0;
        return QuotedName(Cp1252FromUtf8(name, replaced));
    };
    std::string model = reader.Bytes(4, "a colour model");
    PR_PALETTE_RECORD_V3 record = {};
    if (model == "RGB ") {
        double rgb[3] = {reader.F32(), reader.F32(), reader.F32()};
        const std::string given = Values(rgb[0], rgb[1], rgb[2]);
        bool outside = false;
        for (double& channel : rgb) outside = Clamp(channel, 0, 1) || outside;
        if (outside)
            palette.warnings.push_back(where() + " " + quoted() + ": its RGB " + given +
                                       " lies outside 0 to 1 and was taken as " +
                                       Values(rgb[0], rgb[1], rgb[2]));
        record.red = Channel(rgb[0]);
        record.green = Channel(rgb[1]);
        record.blue = Channel(rgb[2]);
        if (colours) {
            if (!converter) converter.reset(new LabConverter());
            colours->push_back({name, converter->LabOf(record.red, record.green, record.blue), false});
        }
    } else if (model == "LAB ") {
        // L is kept as 0 to 1.
        Lab lab = {reader.F32() * 100.0, reader.F32(), reader.F32()};
        const std::string given = Values(lab.L, lab.a, lab.b);
        if (ClampLab(lab))
            palette.warnings.push_back(where() + " " + quoted() + ": its Lab " + given + " lies outside " +
                                       kLabRange + " and was taken as " + Values(lab.L, lab.a, lab.b));
        if (!converter) converter.reset(new LabConverter());
        std::array<std::uint8_t, 3> rgb = converter->RgbOf(lab);
        record.red = rgb[0];
        record.green = rgb[1];
        record.blue = rgb[2];
        if (colours) colours->push_back({name, lab, true});
    } else {
        const bool known = model == "CMYK" || model == "Gray" || model == "GRAY";
        palette.warnings.push_back(where() + " " + quoted() + " is skipped: " +
                                   (known ? "a " + model + " entry has no RGB colour a document could send"
                                          : "its colour model is not one of RGB, LAB, CMYK and Gray"));
        return;
    }
    reader.U16();  // global, spot or normal: a record has no such kind
    StoreUnicodeName(record, name, where, palette);
    palette.records.push_back(record);
}

}  // namespace

std::string WriteAse(const ExportSelection& selection) {
    std::string out(kSignature, 4);
    PutU16(out, 1);
    PutU16(out, 0);
    // One block for each record plus the group's start and end, so 3 records announce 5 blocks.
    PutU32(out, static_cast<std::uint32_t>(selection.records.size() + 2));
    out.reserve(kHeaderSize + selection.records.size() * 64);
    std::string body;
    PutName(body, Utf16BeFromUtf8(selection.title));
    PutBlock(out, kGroupStart, body);
    for (const PR_PALETTE_RECORD_V3& record : selection.records) {
        body.clear();
        PutName(body, Utf16BeFromCp1252(NameOf(record)));
        body += "RGB ";
        for (BYTE channel : {record.red, record.green, record.blue}) PutF32(body, channel / 255.0f);
        PutU16(body, kSpotColour);
        PutBlock(out, kColourEntry, body);
    }
    PutBlock(out, kGroupEnd, std::string());
    return out;
}

namespace {

// The file's colours as records, and as AseColours when asked for.
ImportedPalette ReadAseFile(const std::string& bytes, const std::string& source,
                            std::vector<AseColour>* colours) {
    Reader reader(bytes, source);
    // The signature alone tells an ASE file; a header cut short after it is
    // a file that ends too soon, named where it ends.
    if (bytes.compare(0, 4, kSignature) != 0) reader.Fail(0, "not an ASE file: it does not start with ASEF");
    reader.SeekTo(4);
    std::uint32_t major = reader.U16();
    reader.U16();
    if (major != 1) reader.Fail(4, "ASE version " + std::to_string(major) + " is not known (only 1)");
    const std::uint32_t blocks = reader.U32();

    std::unique_ptr<LabConverter> converter;
    ImportedPalette palette;
    std::uint64_t entries = 0;
    for (std::uint32_t block = 0; block < blocks; ++block) {
        if (reader.Left() == 0)
            reader.Fail(reader.Offset(), "the file ends after " + std::to_string(block) + " of its " +
                                             Counted(blocks, "block"));
        if (reader.Left() < kBlockHeaderSize)
            reader.Fail(reader.Offset(), "the file ends inside a block's header");
        std::uint32_t type = reader.U16();
        std::uint32_t length = reader.U32();
        if (length > reader.Left())
            reader.Fail(reader.Offset() - kBlockHeaderSize,
                        "a block of " + Counted(length, "byte") + " is cut short by the file's end");
        const size_t next = reader.Offset() + length;
        reader.Limit(length);
        if (type == kColourEntry) ReadColour(reader, ++entries, converter, palette, colours);
        // Groups only gather colours; a record has no group to keep.
        reader.Unlimit();
        reader.SeekTo(next);
    }
    if (reader.Left() > 0) {
        palette.warnings.push_back(Counted(reader.Left(), "byte") + " after its last block " +
                                   (reader.Left() == 1 ? "is" : "are") + " ignored: the file announces " +
                                   Counted(blocks, "block"));
    }
    return palette;
}

}  // namespace

ImportedPalette ReadAse(const std::string& bytes, const std::string& source) {
    return ReadAseFile(bytes, source, nullptr);
}

std::vector<AseColour> ReadAseColours(const std::string& bytes, const std::string& source,
                                      std::vector<std::string>& warnings) {
    std::vector<AseColour> colours;
    warnings = ReadAseFile(bytes, source, &colours).warnings;
    return colours;
}

const FormatCodec kAseCodec = {WriteAse, ReadAse};

}  // namespace tool
