// Splitting a CSV line into fields, the number and name rules, and the line
// parsers: one walk over a layout's columns serves all five layouts.
#include <cstring>

#include "csv_private.h"

namespace tintpal {
namespace csv {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The name rule: one leading and one trailing double quote dropped (the
// trailing one overwritten with NUL), cut to `longest` characters, stored
// NUL-terminated at `out`.
void StoreFieldName(char* field, size_t longest, unsigned char* out) {
    if (*field == '"') ++field;
    size_t length = std::strlen(field);
    if (length > 0 && field[length - 1] == '"') field[--length] = '\0';
    if (length > longest) length = longest;
    std::memcpy(out, field, length);
    out[length] = '\0';
}

// The number rule: what the field's leading digits say; the rest is ignored.
std::uint32_t ReadNumber(const char* field) {
    const std::int64_t kBeyond = 2147483648LL;  // one past INT32_MAX, the magnitude of INT32_MIN
    while (IsBlank(*field)) ++field;
    bool negative = false;
    if (*field == '+' || *field == '-') negative = *field++ == '-';
    std::int64_t magnitude = 0;
    for (; *field >= '0' && *field <= '9'; ++field) {
        magnitude = magnitude * 10 + (*field - '0');
        if (magnitude > kBeyond) magnitude = kBeyond;  // stays clamped, however many digits follow
    }
    std::int64_t value = negative ? -magnitude : magnitude;
    if (value > kBeyond - 1) value = kBeyond - 1;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}

}  // namespace

char* NextField(char*& cursor) {
    while (*cursor == ',') ++cursor;
    if (*cursor == '\0') return nullptr;
    char* field = cursor;
    while (*cursor != '\0' && *cursor != ',') ++cursor;
    if (*cursor == ',') *cursor++ = '\0';
    return field;
}

bool ParseLine(const Layout& layout, char* line, void* parseRecord) {
    unsigned char* record = static_cast<unsigned char*>(parseRecord);
    char* cursor = line;
    for (int i = 0; i < layout.columnCount; ++i) {
        const Column& column = layout.columns[i];
        unsigned char* at = record + column.at;
        char* field = NextField(cursor);
        if (!field) return false;
        if (column.kind == Kind::name) {
            StoreFieldName(field, column.width, at);
            continue;
        }
        std::uint32_t value = ReadNumber(field);
        if (column.width == 1) {
            *at = static_cast<unsigned char>(value);
        } else {
            std::memcpy(at, &value, sizeof value);
        }
    }
    return true;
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
