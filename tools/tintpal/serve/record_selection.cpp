/*
 * Tests a palette record against a settings filter, an optional type and a search in its name that
 * ignores case. Search converts and folds the searched text once, and Selects folds the name's
 * bytes as it compares them.
 */
#include "record_selection.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text_encoding.h"

namespace tool {
namespace {

// Each Windows-1252 byte as its small letter: A-Z, À-Þ but ×, and Š, Œ, Ž, Ÿ.
std::array<unsigned char, 256> FoldTable() {
    std::array<unsigned char, 256> fold{};
    for (int c = 0; c < 256; ++c) fold[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c) fold[c] = static_cast<unsigned char>(c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c) {
        if (c != 0xD7) fold[c] = static_cast<unsigned char>(c + 32);
    }
    fold[0x8A] = 0x9A;
    fold[0x8C] = 0x9C;
    fold[0x8E] = 0x9E;
    fold[0x9F] = 0xFF;
    return fold;
}

const std::array<unsigned char, 256> kFold = FoldTable();

unsigned char Folded(char c) { return kFold[static_cast<unsigned char>(c)]; }

}  // namespace

void RecordSelection::Search(const std::string& utf8) {
    int replaced = 0;
    search_ = Cp1252FromUtf8(utf8, replaced);
    for (char& c : search_) c = static_cast<char>(Folded(c));
    // With a character replaced the bytes no longer spell what was asked, so Selects then refuses
    // every record.
    searchable_ = replaced == 0;
}

bool RecordSelection::Selects(const PR_PALETTE_RECORD_V3& record) const {
    if (!settings.Matches(record) || (type && record.type != *type) || !searchable_) return false;
    // Answered here because std::search over an empty name would return its end, which below means
    // not found.
    if (search_.empty()) return true;
    const char* name = record.name;
    const char* end = static_cast<const char*>(std::memchr(name, 0, sizeof record.name));
    // A name that fills its field has no closing zero.
    if (!end) end = name + sizeof record.name;
    return std::search(name, end, search_.begin(), search_.end(), [](char fromName, char searched) {
               return Folded(fromName) == static_cast<unsigned char>(searched);
           }) != end;
}

}  // namespace tool
