#include "csv_input.h"

#include <cstdio>
#include <cstring>

#include "csv_rules.h"
#include "failure.h"
#include "text_encoding.h"
#include "unique_handle.h"

namespace tool {
namespace {

namespace csv = tintpal::csv;

const char kBom[] = "\xEF\xBB\xBF";
const size_t kBomBytes = 3;

bool StartsWith(const std::string& text, size_t at, const char* start) {
    return text.compare(at, std::strlen(start), start) == 0;
}

// Decodes UTF-8 that comes a block at a time: a character that the end of a
// block cuts is completed by the next block; one that the end of the file
// cuts is a byte at a time, as text that is not UTF-8.
class Utf8Blocks {
public:
    // Calls `each(character, its bytes)` for every character of the block
    // (and of what the last block left); `last` at the end of the file.
    template <typename Each>
    void Feed(const char* bytes, size_t count, bool last, Each each) {
        std::string joined;
        if (!carry_.empty()) {
            joined.swap(carry_);
            if (count > 0) joined.append(bytes, count);
            bytes = joined.data();
            count = joined.size();
        }
        for (size_t at = 0; at < count;) {
            const auto lead = static_cast<unsigned char>(bytes[at]);
            if (lead < 0x80) {
                each(Utf8Character{lead, 1, true}, bytes + at);
                ++at;
                continue;
            }
            const size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (!last && count - at < wanted) {
                carry_.assign(bytes + at, count - at);
                return;
            }
            const Utf8Character c = Utf8CharacterAt(bytes + at, count - at);
            each(c, bytes + at);
            at += c.length;
        }
    }

private:
    std::string carry_;
};

// Whether the file is valid UTF-8 and holds a byte past ASCII.
struct Utf8Scan {
    bool valid = true;
    bool pastAscii = false;
};

Utf8Scan ScanUtf8(const InputFile& csv) {
    Utf8Scan scan;
    Utf8Blocks blocks;
    const auto each = [&scan](const Utf8Character& c, const char*) {
        if (!c.valid) scan.valid = false;
        if (c.code >= 0x80) scan.pastAscii = true;
    };
    csv.ReadBlocks([&](const char* bytes, size_t count) {
        // Most blocks are ASCII only, which needs no decoding.
        unsigned char high = 0;
        for (size_t i = 0; i < count; ++i) high |= static_cast<unsigned char>(bytes[i]);
        if (high >= 0x80) blocks.Feed(bytes, count, false, each);
        return scan.valid;
    });
    if (scan.valid) blocks.Feed(nullptr, 0, true, each);
    return scan;
}

// UTF-8 turned into Windows-1252, a block at a time: the byte order mark
// dropped, each character that the code page lacks (and each byte that is
// not UTF-8) a '?'. Those that fall in a name are counted by name, the
// lines followed as the library reads them: in pieces, each split at its
// commas, the layout chosen by the first piece's field count.
class Cp1252Copy {
public:
    void Convert(const char* bytes, size_t count, std::string& out) {
        const bool last = count == 0;
        if (!bomChecked_) {
            // The mark is looked for in the file's first three bytes, which
            // the first block may not hold.
            if (count > 0) start_.append(bytes, count);
            if (start_.size() < kBomBytes && !last) return;
            bomChecked_ = true;
            const std::string start = start_;
            const size_t skip = StartsWith(start, 0, kBom) ? kBomBytes : 0;
            Feed(start.data() + skip, start.size() - skip, last, out);
            return;
        }
        Feed(bytes, count, last, out);
    }

    int NamesChanged() const { return namesChanged_; }
    int OthersChanged() const { return othersChanged_; }

private:
    void Feed(const char* bytes, size_t count, bool last, std::string& out) {
        blocks_.Feed(bytes, count, last, [this, &out](const Utf8Character& c, const char*) {
            const int byte = c.valid ? Cp1252ByteOf(c.code) : -1;
            Put(byte >= 0 ? static_cast<char>(byte) : '?', byte < 0, out);
        });
    }

    void Put(char byte, bool replaced, std::string& out) {
        // The splitting rule: a field is a run of bytes that are not commas;
        // the line's text ends at a NUL.
        if (!afterNul_) {
            if (byte == '\0') {
                afterNul_ = true;
            } else if (byte == ',') {
                inField_ = false;
            } else if (!inField_) {
                inField_ = true;
                ++fields_;
            }
        }
        if (replaced) {
            if (piece_ > 0 && !afterNul_ && fields_ == nameField_) {
                nameChanged_ = true;
            } else {
                ++othersChanged_;
            }
        }
        out += byte;
        if (byte == '\n' || ++pieceLength_ == csv::kLinePiece) EndPiece();
    }

    void EndPiece() {
        if (piece_ == 0) {
            if (const csv::Layout* layout = csv::LayoutForFieldCount(fields_)) {
                for (int i = 0; i < layout->columnCount; ++i) {
                    if (layout->columns[i].kind == csv::Kind::name) nameField_ = i + 1;
                }
            }
        }
        if (nameChanged_) ++namesChanged_;
        ++piece_;
        pieceLength_ = 0;
        fields_ = 0;
        inField_ = afterNul_ = nameChanged_ = false;
    }

    bool bomChecked_ = false;
    std::string start_;
    Utf8Blocks blocks_;
    long long piece_ = 0;
    size_t pieceLength_ = 0;
    int fields_ = 0;
    int nameField_ = -1;  // the name's field of a data line, from 1; -1 while unknown
    bool inField_ = false;
    bool afterNul_ = false;
    bool nameChanged_ = false;
    int namesChanged_ = 0;
    int othersChanged_ = 0;
};

// Half or more of the pairs of bytes of `line` hold a zero at `zero` (0 or
// 1) and a byte that is not zero at the other place.
bool ZeroInEveryOtherPlace(const std::string& line, size_t zero) {
    const size_t pairs = line.size() / 2;
    size_t found = 0;
    for (size_t pair = 0; pair < pairs; ++pair) {
        const char* at = line.data() + 2 * pair;
        if (at[zero] == '\0' && at[1 - zero] != '\0') ++found;
    }
    return pairs >= 2 && found * 2 >= pairs;
}

}  // namespace

void RefuseOtherFormats(const std::string& head, const std::string& shownAs) {
    const size_t text = StartsWith(head, 0, kBom) ? kBomBytes : 0;
    const size_t markup = head.find_first_not_of(" \t\r\n", text);
    const struct {
        bool starts;
        const char* what;
        const char* sign;
        const char* format;
    } formats[] = {
        {StartsWith(head, 0, "ASEF"), "an ASE file", "\"ASEF\"", "ase"},
        {StartsWith(head, text, "GIMP Palette"), "a GIMP palette", "\"GIMP Palette\"", "gpl"},
        {head.size() >= 40 && StartsWith(head, 36, "acsp"), "an ICC profile", "\"acsp\" at byte 36", "icc"},
        {markup != std::string::npos && head[markup] == '<' && head.find("CxF") != std::string::npos, "CxF",
         "XML of CxF", "cxf"},
    };
    for (const auto& format : formats) {
        if (format.starts) {
            throw Failure(kFailed, shownAs + " is " + format.what + " by its first bytes (" + format.sign +
                                       "), not CSV: --format " + format.format + " imports it as one");
        }
    }
}

void RefuseUtf16(const std::string& head, const std::string& shownAs) {
    const std::string cannot = ", which Import cannot read: save it as CSV in UTF-8 or Windows-1252";
    if (StartsWith(head, 0, "\xFF\xFE") || StartsWith(head, 0, "\xFE\xFF"))
        throw Failure(kFailed, shownAs + " is UTF-16 text (it starts with its byte order mark)" + cannot);
    const size_t lineEnd = head.find('\n');
    const std::string line = head.substr(0, lineEnd == std::string::npos ? csv::kLinePiece : lineEnd + 1);
    if (ZeroInEveryOtherPlace(line, 1) || ZeroInEveryOtherPlace(line, 0))
        throw Failure(
            kFailed,
            shownAs + " is UTF-16 text (its first line has a zero byte in every other place)" + cannot);
}

CsvEncoding ReadCsvEncoding(InputFile& csv, const std::string& encoding) {
    CsvEncoding read;
    if (encoding == "windows-1252") return read;
    const Utf8Scan scan = ScanUtf8(csv);
    // ASCII is the same in both; text that is not UTF-8 is Windows-1252
    // unless the user says otherwise.
    if (!scan.pastAscii || (!scan.valid && encoding.empty())) return read;
    Cp1252Copy copy;
    csv.ConvertForLibrary(
        [&copy](const char* bytes, size_t count, std::string& out) { copy.Convert(bytes, count, out); });
    read.utf8 = true;
    read.namesChanged = copy.NamesChanged();
    read.othersChanged = copy.OthersChanged();
    return read;
}

void RefuseUnreadableLines(const std::string& firstLine, const std::string& shownAs) {
    for (size_t i = 0; i + 1 < firstLine.size(); ++i) {
        if (firstLine[i] == '\r' && firstLine[i + 1] != '\n' && firstLine[i + 1] != '\r') {
            throw Failure(kFailed, shownAs +
                                       " ends its lines with CR alone, which Import does not take for line "
                                       "ends: save it with CR LF or LF line ends");
        }
    }
    std::string copy = firstLine;
    char* cursor = &copy[0];
    int fields = 0;
    while (csv::NextField(cursor)) ++fields;
    if (csv::LayoutForFieldCount(fields)) return;
    size_t commas = 0, semicolons = 0, tabs = 0;
    for (char c : firstLine) {
        commas += c == ',';
        semicolons += c == ';';
        tabs += c == '\t';
    }
    const char* separator = semicolons > commas && semicolons >= tabs ? "semicolons"
                            : tabs > commas                           ? "tabs"
                                                                      : nullptr;
    if (separator) {
        throw Failure(kFailed, shownAs + " separates its fields with " + separator +
                                   ", but Import separates them at commas only: save it as CSV with commas");
    }
}

std::string FirstCsvLine(const std::string& path) {
    platform::UniqueStdioFile file(std::fopen(path.c_str(), "rb"));
    if (!file) return "";
    csv::LineReader lines(file.get());
    const char* first = lines.Next();
    return first ? std::string(first, lines.Length()) : std::string();
}

}  // namespace tool
