// Bounded access to a record's name: a record read unchanged from a file may
// fill all 104 bytes without a NUL, so nothing reads past the field.
#pragma once

#include <cstring>

#include "tintpal.h"

namespace tintpal {

const size_t kNameField = sizeof(PR_PALETTE_RECORD_V3::name);

// Longest name that the conversions and parsers store.
const size_t kMaxStoredName = 100;

inline size_t NameLength(const PR_PALETTE_RECORD_V3& record) {
    const void* end = std::memchr(record.name, '\0', kNameField);
    return end ? static_cast<size_t>(static_cast<const char*>(end) - record.name) : kNameField;
}

// Byte-for-byte and with case, up to the terminator or the field end.
inline bool NamesEqual(const PR_PALETTE_RECORD_V3& a, const PR_PALETTE_RECORD_V3& b) {
    size_t length = NameLength(a);
    return length == NameLength(b) && std::memcmp(a.name, b.name, length) == 0;
}

// Stores text of the given length as the name, cut to maxLength characters
// and always NUL-terminated; the rest of the field is cleared.
inline void StoreName(PR_PALETTE_RECORD_V3& record, const char* text, size_t length, size_t maxLength) {
    if (length > maxLength) length = maxLength;
    std::memset(record.name, 0, kNameField);
    std::memcpy(record.name, text, length);
}

// Stores a name field of `width` bytes: its text up to the NUL, or the
// whole field when it holds none, cut to the longest name stored.
inline void StoreNameField(PR_PALETTE_RECORD_V3& record, const unsigned char* field, size_t width) {
    const void* end = std::memchr(field, '\0', width);
    size_t length = end ? static_cast<size_t>(static_cast<const unsigned char*>(end) - field) : width;
    StoreName(record, reinterpret_cast<const char*>(field), length, kMaxStoredName);
}

}  // namespace tintpal
