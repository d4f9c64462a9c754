#include "gpl_format.h"

#include <cctype>
#include <charconv>

#include "format_error.h"
#include "formats.h"
#include "palette_names.h"
#include "text_encoding.h"

namespace tool {
namespace {

const char kMagic[] = "GIMP Palette";
const char kBlanks[] = " \t\r";

// A control character would end a line or hide in it: a space instead.
char OnOneLine(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c; }

void AppendOnOneLine(std::string& out, const std::string& utf8) {
    for (char c : utf8) out += OnOneLine(c);
}

// Appends a Windows-1252 name as UTF-8 on one line, a byte at a time:
// most are ASCII and need no conversion.
void AppendNameOnOneLine(std::string& out, const std::string& cp1252) {
    for (char c : cp1252) {
        // Only bytes from 0x80 up differ between Windows-1252 and UTF-8, where one byte can become
        // two or three.
        if (static_cast<unsigned char>(c) >= 0x80) {
            out += Utf8FromCp1252(std::string(1, c));
        } else {
            out += OnOneLine(c);
        }
    }
}

// For channel values only: four characters hold 255 with room to spare, but not a number of five
// digits.
void AppendNumber(std::string& out, unsigned value) {
    char digits[4];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(kBlanks);
    // Text of blanks alone has no first character to keep; without this return, substr would be
    // given npos and throw.
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A header line "Key: value" (GIMP writes Name: and Columns:).
bool IsHeaderField(const std::string& line) {
    // The key must run unbroken from the line's start to its first colon. "Columns: 8" passes,
    // while "255 0 0 Note: red" does not, because of the blanks before its colon, and is read as a
    // colour.
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (!std::isalnum(c) && c != '_') return false;
    }
    return true;
}

// Reads one channel, 0..255, at `at` of the line, after blanks; false when
// there is none.
bool ReadChannel(const std::string& line, size_t& at, int& value) {
    at = line.find_first_not_of(kBlanks, at);
    if (at == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[at]))) return false;
    value = 0;
    for (; at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])); ++at) {
        value = value * 10 + (line[at] - '0');
        // Checked at each digit, so a long run of digits cannot overflow: 256 fails when 25 * 10 +
        // 6 is reached.
        if (value > 255) return false;
    }
    // The number must end at a blank or the line's end, so "12abc" is refused. `at` is left there
    // for the next channel or the name.
    return at == line.size() || line[at] == ' ' || line[at] == '\t' || line[at] == '\r';
}

// A number of digits alone, after blanks, at the start of a name: a fourth
// number, such as an alpha value, which a colour of three cannot hold.
bool StartsWithNumber(const std::string& name) {
    const size_t start = name.find_first_not_of(" \t");
    if (start == std::string::npos || !std::isdigit(static_cast<unsigned char>(name[start]))) return false;
    size_t end = start;
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
    return end == name.size() || name[end] == ' ' || name[end] == '\t';
}

// A name from the file in a warning, on one line.
std::string Quoted(const std::string& utf8) {
    int replaced = 0;
    return QuotedName(Cp1252FromUtf8(utf8, replaced));
}

}  // namespace

std::string WriteGpl(const ExportSelection& selection) {
    std::string out = std::string(kMagic) + "\nName: ";
    AppendOnOneLine(out, selection.title);
    out += "\nColumns: 8\n";
    // An estimate: "255 255 255", the tab and the line break take 13 of the 32 bytes, leaving 19
    // for the name. Longer names only make the string grow.
    out.reserve(out.size() + selection.records.size() * 32);
    for (const PR_PALETTE_RECORD_V3& record : selection.records) {
        AppendNumber(out, record.red);
        out += ' ';
        AppendNumber(out, record.green);
        out += ' ';
        AppendNumber(out, record.blue);
        out += '\t';
        AppendNameOnOneLine(out, NameOf(record));
        out += '\n';
    }
    return out;
}

ImportedPalette ReadGpl(const std::string& bytes, const std::string& source) {
    size_t at = 0;
    int number = 0;
    // Lines end with LF or CR LF; in a file without an LF, with CR alone, as
    // old Mac programs end them.
    const char lineEnd = bytes.find('\n') == std::string::npos ? '\r' : '\n';
    // The next line without its end; false at the end of the bytes.
    auto nextLine = [&](std::string& line) {
        if (at >= bytes.size()) return false;
        size_t end = bytes.find(lineEnd, at);
        if (end == std::string::npos) end = bytes.size();
        line.assign(bytes, at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        at = end + 1;
        ++number;
        return true;
    };
    std::string line;
    const std::string bom = "\xEF\xBB\xBF";
    if (!nextLine(line) ||
        Trimmed(line.compare(0, bom.size(), bom) == 0 ? line.substr(bom.size()) : line) != kMagic)
        throw FormatError(source + " line 1: not a GIMP palette: it does not start with \"GIMP Palette\"");

    ImportedPalette palette;
    // GIMP writes UTF-8; older programs wrote the system's code page, which
    // is Windows-1252 in the West, and their names are taken byte for byte.
    const bool cp1252 = !IsUtf8(bytes);
    if (cp1252) palette.notes.push_back("it is not UTF-8: it is read as Windows-1252");
    while (nextLine(line)) {
        // Blanks before the colour mean nothing; those of the name are its
        // own, as GIMP keeps them.
        const size_t first = line.find_first_not_of(kBlanks);
        if (first == std::string::npos || line[first] == '#') continue;
        line.erase(0, first);
        if (IsHeaderField(line)) continue;
        int rgb[3];
        size_t position = 0;
        for (int& channel : rgb) {
            if (!ReadChannel(line, position, channel)) {
                throw FormatError(source + " line " + std::to_string(number) +
                                  ": expected a colour as three numbers 0 to 255 and a name");
            }
        }
        const auto where = [number] { return "line " + std::to_string(number); };
        // The name is the rest of the line after the blank that ends the
        // colour.
        const std::string name = position < line.size() ? line.substr(position + 1) : std::string();
        if (StartsWithNumber(name)) {
            palette.warnings.push_back(where() + ": more than three numbers before the name; the colour is " +
                                       "the first three, and the name is taken to be " +
                                       (cp1252 ? QuotedName(name) : Quoted(name)));
        }
        PR_PALETTE_RECORD_V3 record = {};
        record.red = static_cast<BYTE>(rgb[0]);
        record.green = static_cast<BYTE>(rgb[1]);
        record.blue = static_cast<BYTE>(rgb[2]);
        if (cp1252)
            StoreCp1252Name(record, name, where, palette);
        else
            StoreUnicodeName(record, name, where, palette);
        palette.records.push_back(record);
    }
    return palette;
}

const FormatCodec kGplCodec = {WriteGpl, ReadGpl};

}  // namespace tool
