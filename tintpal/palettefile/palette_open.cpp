// Opening binary palette files: layout detection, Open, OpenPart and the
// constructor that takes a path.
#include <new>

#include "file_access.h"
#include "internal/palette_layouts.h"
#include "palette/record_capacity.h"
#include "palettefile/palette_stream.h"
#include "tintpal.h"

namespace tintpal {

namespace {

// Whole records in the stream, or -1 when its length cannot be told. Leaves
// the stream at its start.
long long WholeRecords(FILE* file, size_t recordSize) {
#ifdef _WIN32
    long long length = _fseeki64(file, 0, SEEK_END) == 0 ? _ftelli64(file) : -1;
#else
    long long length = fseeko(file, 0, SEEK_END) == 0 ? static_cast<long long>(ftello(file)) : -1;
#endif
    if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
    return length < 0 ? -1 : length / static_cast<long long>(recordSize);
}

// The records of the stream that the filter keeps, counted from its start;
// leaves the stream at its start again, or gives -1 when it cannot.
long long MatchingRecords(FILE* file, const PaletteLayout& layout, const RecordFilter& filter) {
    RecordBlock buffer(-1);
    unsigned char* block = buffer.Bytes();
    const size_t perBlock = buffer.Records(layout.recordSize);
    long long matching = 0;
    for (;;) {
        size_t got = std::fread(block, layout.recordSize, perBlock, file);
        for (size_t i = 0; i < got; ++i) {
            if (filter.Matches(block + i * layout.recordSize)) ++matching;
        }
        if (got < perBlock) break;
    }
    std::clearerr(file);
    return std::fseek(file, 0, SEEK_SET) == 0 ? matching : -1;
}

// Room for the records that reading the stream appends, taken at once. The
// whole file's records are all kept without a filter, so a file whose
// records the memory cannot hold fails here, at once, with std::bad_alloc,
// rather than after the array has grown step by step to the limit. A filter
// may keep far fewer: when the room for all cannot be had, the matching
// ones are counted first and room is taken for them alone, which fails in
// the same way when even that cannot be had.
AppendReservation Reserve(CTintmatchPalette& palette, FILE* file, const PaletteLayout& layout,
                          const RecordFilter* filter, long long expected) {
    using Shortfall = AppendReservation::Shortfall;
    if (!filter) return AppendReservation(palette, expected, Shortfall::fails);
    try {
        return AppendReservation(palette, expected, Shortfall::fails);
    } catch (const std::bad_alloc&) {
    }
    long long matching = MatchingRecords(file, layout, *filter);
    if (matching < 0) throw std::bad_alloc();
    return AppendReservation(palette, matching, Shortfall::fails);
}

}  // namespace

int ReadRecords(CTintmatchPalette& palette, FILE* file, const PaletteLayout& layout,
                const RecordFilter* filter) {
    const size_t recordSize = layout.recordSize;

    long long expected = WholeRecords(file, recordSize);
    if (expected < 0 && std::fseek(file, 0, SEEK_SET) != 0) return 0;
    AppendReservation reservation = Reserve(palette, file, layout, filter, expected);

    // Current-layout records need no conversion: without a filter they are
    // read straight into the array's free capacity.
    const bool direct = layout.typeStorage == TypeStorage::asStored && filter == nullptr;
    RecordBlock buffer(expected < 0 ? -1 : expected * static_cast<long long>(recordSize));
    unsigned char* block = buffer.Bytes();
    const size_t perBlock = buffer.Records(recordSize);
    int count = 0;
    for (;;) {
        if (direct && palette.size < palette.maxSize) {
            size_t room = static_cast<size_t>(palette.maxSize - palette.size);
            size_t got = std::fread(palette.data + palette.size, recordSize, room, file);
            palette.size += static_cast<int>(got);
            count += static_cast<int>(got);
            if (got < room) break;
            continue;
        }
        size_t got = std::fread(block, recordSize, perBlock, file);
        for (size_t i = 0; i < got; ++i) {
            const unsigned char* bytes = block + i * recordSize;
            if (filter && !filter->Matches(bytes)) continue;
            PR_PALETTE_RECORD_V3 record;
            ReadRecord(layout, bytes, record);
            reservation.Append(record);
            ++count;
        }
        if (got < perBlock) break;  // end of file, a partial record or a read error
    }

    // The reservation was made for every record of the file; fewer kept
    // (filtered, or a read that ended early) leave the capacity that
    // appending just those would have reached.
    reservation.Settle(count);
    return count;
}

int LoadPaletteStream(CTintmatchPalette& palette, FILE* file, const PartSettings* settings) {
    palette.SetSize(0, -1);
    int version = kCurrentLayoutVersion;
    for (int legacy = 0; legacy < kCurrentLayoutVersion; ++legacy) {
        if (PassesLayoutTest(file, LayoutForVersion(legacy))) {
            version = legacy;
            break;
        }
    }
    palette.version = version;

    const PaletteLayout& layout = LayoutForVersion(version);
    if (!settings) return ReadRecords(palette, file, layout, nullptr);
    RecordFilter filter(layout, settings->printer, settings->substrate, settings->mode, settings->resolution,
                        settings->inkType);
    return ReadRecords(palette, file, layout, &filter);
}

}  // namespace tintpal

namespace {

// LoadPaletteStream on the file at `path`; -1 when it cannot be opened, the
// palette then untouched.
int LoadPaletteFile(CTintmatchPalette& palette, const char* path, const tintpal::PartSettings* settings) {
    tintpal::SharedReadFile file(path);
    if (!file.Stream()) return -1;
    return tintpal::LoadPaletteStream(palette, file.Stream(), settings);
}

}  // namespace

bool CTintmatchPalette::IsVersion2K1(FILE* file) {
    return tintpal::PassesLayoutTest(file, tintpal::LayoutForVersion(0));
}
bool CTintmatchPalette::IsVersion2K2(FILE* file) {
    return tintpal::PassesLayoutTest(file, tintpal::LayoutForVersion(1));
}
bool CTintmatchPalette::IsVersion2K3(FILE* file) {
    return tintpal::PassesLayoutTest(file, tintpal::LayoutForVersion(2));
}
bool CTintmatchPalette::IsVersion2K4(FILE* file) {
    return tintpal::PassesLayoutTest(file, tintpal::LayoutForVersion(3));
}
bool CTintmatchPalette::IsVersion2K5(FILE* file) {
    return tintpal::PassesLayoutTest(file, tintpal::LayoutForVersion(4));
}
bool CTintmatchPalette::IsVersion2K6(FILE* file) {
    return tintpal::PassesLayoutTest(file, tintpal::LayoutForVersion(5));
}
bool CTintmatchPalette::IsVersion2K7(FILE* file) {
    return tintpal::PassesLayoutTest(file, tintpal::LayoutForVersion(6));
}

CTintmatchPalette::CTintmatchPalette(char* path) : CTintmatchPalette(TINTPAL_CURRENT_VERSION) { Open(path); }

int CTintmatchPalette::Open(char* path) {
    int count = LoadPaletteFile(*this, path, nullptr);
    if (count < 0) return 0;
    RebuildHashTable();
    isPartial = false;
    return count;
}

int CTintmatchPalette::OpenPart(char* path, int printer, int substrate, int mode, int resolution,
                                int inkType) {
    const tintpal::PartSettings settings = {printer, substrate, mode, resolution, inkType};
    int count = LoadPaletteFile(*this, path, &settings);
    if (count < 0) return 0;
    RebuildHashTable();
    isPartial = true;
    return count;
}
