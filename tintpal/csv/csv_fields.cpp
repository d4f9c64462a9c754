// Splitting a CSV line into fields, the number and name rules, and the line
// parsers: one walk over a layout's columns serves all five layouts.
#include <cstring>

#include "internal/csv_rules.h"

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

// One past INT32_MAX, the magnitude of INT32_MIN: where the number rule
// clamps.
const std::int64_t kBeyond = 2147483648LL;

// The number rule: what the field's leading digits say; the rest is ignored.
// `rest` receives where the digits stop, so that the field is walked once.
std::uint32_t ReadNumber(char* field, char** rest) {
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

// Stores the number in `width` bytes at `out` (one byte keeps the low 8
// bits).
void StoreNumber(std::uint32_t value, size_t width, unsigned char* out) {
    if (width == 1) {
        *out = static_cast<unsigned char>(value);
    } else {
        std::memcpy(out, &value, sizeof value);
    }
}

// Nearly every number field is digits alone, up to its comma or the end of
// the line. A field that starts with at most 19 digits, which cannot
// overflow 64 bits, is read in one pass: its number, which the number rule
// would read and clamp alike, is stored, and the field closed: the result
// is where the search for the next field begins, its comma overwritten with
// NUL. Null for any other field, an empty one included, which the general
// rules read, and nothing is changed.
char* StoreDigitsField(char* field, size_t width, unsigned char* out) {
    // Each byte minus '0', unsigned: a digit is 0 to 9, any other byte more.
    const unsigned kComma = static_cast<unsigned>(',') - '0';
    const unsigned kNul = 0u - '0';
    char* at = field;
    unsigned digit = static_cast<unsigned char>(*at) - static_cast<unsigned>('0');
    std::uint64_t value = 0;
    while (digit <= 9) {
        value = value * 10 + digit;
        digit = static_cast<unsigned char>(*++at) - static_cast<unsigned>('0');
    }
    // The digits are counted only now; nine cannot pass INT32_MAX.
    const size_t digits = static_cast<size_t>(at - field);
    if (digits - 1 >= 9) {  // 0 digits wraps round
        if (digits - 1 >= 19) return nullptr;
        if (value > kBeyond - 1) value = kBeyond - 1;
    }
    StoreNumber(static_cast<std::uint32_t>(value), width, out);
    if (digit == kComma) {
        *at++ = '\0';
    } else if (digit != kNul) {
        at = CloseField(FieldEnd(at));  // the rule ignores what follows the digits
    }
    return at;
}

// Stores the field's number by the number rule. Returns the end of the
// field: blanks, sign and digits are never a comma or NUL, so the end lies
// at or after where the digits stop.
char* StoreFieldNumber(char* field, size_t width, unsigned char* out) {
    char* rest;
    StoreNumber(ReadNumber(field, &rest), width, out);
    return FieldEnd(rest);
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
        unsigned char* at = out + column.at;
        // A digit starts a field, being no comma and not the end of the
        // line, so such a field needs no search for where it starts.
        if (column.kind == Kind::number) {
            if (char* next = StoreDigitsField(cursor, column.width, at)) {
                cursor = next;
                continue;
            }
        }
        if (!AtField(cursor)) return false;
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
