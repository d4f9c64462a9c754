// Splitting a CSV line into fields, the number and name rules, and the line
// parsers: one walk over a layout's columns serves all five layouts.
#include <cstring>

#include "csv/csv_private.h"

namespace tintpal {
namespace csv {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Space, or one of TAB, LF, VT, FF and CR, which follow each other in ASCII.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The first character after the field text that runs on from `from`: its
// comma, or the NUL that ends the line.
char* FieldEnd(char* from) {
    while (*from != ',' && *from != '\0') ++from;
    return from;
}

// Where the search for the next field begins once the field ends at `end`;
// the comma that ends it is overwritten with NUL.
char* CloseField(char* end) {
    if (*end == ',') *end++ = '\0';
    return end;
}

// Copies a name's bytes with moves of fixed size, overlapping at the end.
// A plain memcpy of a length that the compiler knows to be small becomes a
// string instruction, whose start-up costs more than a name's copy.
void CopyShort(unsigned char* out, const char* from, size_t length) {
    if (length >= 16) {
        for (size_t at = 0; at + 16 < length; at += 16) std::memcpy(out + at, from + at, 16);
        std::memcpy(out + length - 16, from + length - 16, 16);
    } else if (length >= 8) {
        std::memcpy(out, from, 8);
        std::memcpy(out + length - 8, from + length - 8, 8);
    } else if (length >= 4) {
        std::memcpy(out, from, 4);
        std::memcpy(out + length - 4, from + length - 4, 4);
    } else {
        for (size_t at = 0; at < length; ++at) out[at] = static_cast<unsigned char>(from[at]);
    }
}

// The name rule: one leading and one trailing double quote dropped (the
// trailing one overwritten with NUL), cut to `longest` characters, stored
// NUL-terminated at `out`. Returns the end of the field.
char* StoreFieldName(char* field, size_t longest, unsigned char* out) {
    // Names are the long fields: the C library's strcspn looks at many
    // bytes at a time where FieldEnd looks at one.
    char* end = field + std::strcspn(field, ",");
    char* text = *field == '"' ? field + 1 : field;
    size_t length = static_cast<size_t>(end - text);
    if (length > 0 && text[length - 1] == '"') text[--length] = '\0';
    if (length > longest) length = longest;
    CopyShort(out, text, length);
    out[length] = '\0';
    return end;
}

// The number rule: what the field's leading digits say; the rest is ignored.
// `rest` receives where the digits stop, so that the field is walked once.
std::uint32_t ReadNumber(char* field, char** rest) {
    const std::int64_t kBeyond = 2147483648LL;  // one past INT32_MAX, the magnitude of INT32_MIN
    while (IsBlank(*field)) ++field;
    bool negative = false;
    if (*field == '+' || *field == '-') negative = *field++ == '-';
    std::int64_t magnitude = 0;
    // Nine digits cannot pass kBeyond, so only a longer run needs the clamp.
    for (int digits = 0; digits < 9 && IsDigit(*field); ++digits, ++field) {
        magnitude = magnitude * 10 + (*field - '0');
    }
    for (; IsDigit(*field); ++field) {
        magnitude = magnitude * 10 + (*field - '0');
        if (magnitude > kBeyond) magnitude = kBeyond;  // stays clamped, however many digits follow
    }
    *rest = field;
    std::int64_t value = negative ? -magnitude : magnitude;
    if (value > kBeyond - 1) value = kBeyond - 1;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}

// Nearly every number field is one to nine digits and nothing else: read
// those in one pass, which the number rule would read alike. `end` receives
// the field's end, or null for any other field, which the number rule reads.
// The digits are not counted as they are read: a longer run overflows,
// and is then read again by the number rule.
std::uint32_t ReadPlainNumber(char* field, char** end) {
    // Each byte minus '0', unsigned: a digit is 0 to 9, any other byte more.
    const unsigned kComma = static_cast<unsigned>(',') - '0';
    const unsigned kNul = 0u - '0';
    const char* at = field;
    unsigned digit = static_cast<unsigned char>(*at) - static_cast<unsigned>('0');
    std::uint32_t value = 0;
    while (digit <= 9) {
        value = value * 10 + digit;
        digit = static_cast<unsigned char>(*++at) - static_cast<unsigned>('0');
    }
    const size_t digits = static_cast<size_t>(at - field);
    const bool plain = digits - 1 < 9 && (digit == kComma || digit == kNul);  // 0 digits wraps round
    *end = plain ? field + digits : nullptr;
    return value;
}

// Stores the field's number in `width` bytes at `out` (one byte keeps the
// low 8 bits). Returns the end of the field: blanks, sign and digits are
// never a comma or NUL, so the end lies at or after where the digits stop.
char* StoreFieldNumber(char* field, size_t width, unsigned char* out) {
    char* end;
    std::uint32_t value = ReadPlainNumber(field, &end);
    if (!end) {
        char* rest;
        value = ReadNumber(field, &rest);
        end = FieldEnd(rest);
    }
    if (width == 1) {
        *out = static_cast<unsigned char>(value);
    } else {
        std::memcpy(out, &value, sizeof value);
    }
    return end;
}

// Skips the leading and repeated commas at `cursor`; true when a field
// starts there, false at the end of the line.
bool AtField(char*& cursor) {
    while (*cursor == ',') ++cursor;
    return *cursor != '\0';
}

}  // namespace

char* NextField(char*& cursor) {
    if (!AtField(cursor)) return nullptr;
    char* field = cursor;
    cursor = CloseField(FieldEnd(field));
    return field;
}

bool ParseColumns(const Column* columns, int columnCount, char* line, unsigned char* out) {
    char* cursor = line;
    for (int i = 0; i < columnCount; ++i) {
        const Column& column = columns[i];
        if (!AtField(cursor)) return false;
        unsigned char* at = out + column.at;
        char* end = column.kind == Kind::name ? StoreFieldName(cursor, column.width, at)
                                              : StoreFieldNumber(cursor, column.width, at);
        cursor = CloseField(end);
    }
    return true;
}

bool ParseLine(const Layout& layout, char* line, void* parseRecord) {
    return ParseColumns(layout.columns, layout.columnCount, line, static_cast<unsigned char*>(parseRecord));
}

}  // namespace csv
}  // namespace tintpal

int CTintmatchPalette::NumFields(char* line) {
    int count = 0;
    char* cursor = line;
    while (tintpal::csv::NextField(cursor)) ++count;
    return count;
}

bool CTintmatchPalette::ParseString(char* line, void* record) {
    return tintpal::csv::ParseLine(tintpal::csv::kCurrent, line, record);
}

bool CTintmatchPalette::ParseString2K7(char* line, void* record) {
    return tintpal::csv::ParseLine(tintpal::csv::k2K7, line, record);
}

bool CTintmatchPalette::ParseString2K6(char* line, void* record) {
    return tintpal::csv::ParseLine(tintpal::csv::k2K6, line, record);
}

bool CTintmatchPalette::ParseString2K2(char* line, void* record) {
    return tintpal::csv::ParseLine(tintpal::csv::k2K2, line, record);
}

bool CTintmatchPalette::ParseString2K1(char* line, void* record) {
    return tintpal::csv::ParseLine(tintpal::csv::k2K1, line, record);
}
