// Construction, destruction, assignment, version and record comparisons.
#include <cstring>
#include <new>

#include "palette/record_name.h"
#include "platform.h"
#include "tintpal.h"

CTintmatchPalette::CTintmatchPalette(int initialVersion)
    : isPartial(false),
      version(initialVersion),
      hashTableBuilt(false),
      heap(GetProcessHeap()),
      data(nullptr),
      size(0),
      maxSize(0),
      growBy(0) {
    // Every bucket empty, with no stray bytes that a copy of the table would
    // carry along.
    std::memset(buckets, 0, sizeof buckets);
}

CTintmatchPalette::CTintmatchPalette(const CTintmatchPalette& other) : CTintmatchPalette(other.version) {
    AssignFrom(other);
}

CTintmatchPalette::~CTintmatchPalette() {
    // Also after a build that failed part way: its overflow entries are
    // owned by nobody else.
    DeleteHashTable();
    hashTableBuilt = false;
    delete[] data;
    data = nullptr;
}

CTintmatchPalette& CTintmatchPalette::operator=(const CTintmatchPalette& other) {
    if (this != &other) AssignFrom(other);
    return *this;
}

void CTintmatchPalette::AssignFrom(const CTintmatchPalette& other) {
    // The only step that can throw comes first, so a failure changes nothing.
    PR_PALETTE_RECORD_V3* records = nullptr;
    if (other.size > 0) {
        records = new PR_PALETTE_RECORD_V3[other.size];
        std::memcpy(records, other.data, sizeof(PR_PALETTE_RECORD_V3) * other.size);
    }
    delete[] data;
    data = records;
    size = maxSize = other.size;
    growBy = other.growBy;
    isPartial = other.isPartial;
    version = other.version;
    CopyHashTableFrom(other);
}

int CTintmatchPalette::GetVersion() { return version; }

void CTintmatchPalette::SetVersion(int newVersion) { version = newVersion; }

bool CTintmatchPalette::ComparePaletteRecToPaletteRec(PR_PALETTE_RECORD_V3* a, PR_PALETTE_RECORD_V3* b) {
    return tintpal::NamesEqual(*a, *b) && a->substrate == b->substrate && a->red == b->red &&
           a->green == b->green && a->blue == b->blue && a->resolution == b->resolution;
}

int CTintmatchPalette::CompareNameAndRgbValues(PR_PALETTE_RECORD_V3* a, PR_PALETTE_RECORD_V3* b) {
    if (a->substrate != b->substrate || a->resolution != b->resolution) return 0;
    if (tintpal::NamesEqual(*a, *b)) return 1;
    if (a->red == b->red && a->green == b->green && a->blue == b->blue) return 2;
    return 0;
}
