// Import: reads a CSV file in any of the five layouts, chosen by the field
// count of its first line, and appends its records to the palette.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "file_access.h"
#include "internal/csv_rules.h"
#include "internal/record_members.h"
#include "palette/message_caption.h"
#include "palette/record_capacity.h"
#include "palette/record_name.h"
#include "platform.h"

namespace tintpal {
namespace csv {

namespace {

const size_t kChunkBytes = 64 * 1024;

// The LF bytes in the buffer. Counted in blocks of at most 255 bytes, so
// that a byte-wide count cannot overflow and the compiler compares many
// bytes per instruction.
long long LineEndsIn(const char* bytes, size_t count) {
    long long found = 0;
    while (count > 0) {
        size_t block = count < 255 ? count : 255;
        unsigned char inBlock = 0;
        for (size_t i = 0; i < block; ++i) inBlock = static_cast<unsigned char>(inBlock + (bytes[i] == '\n'));
        found += inBlock;
        bytes += block;
        count -= block;
    }
    return found;
}

// The lines in the stream, the last one counted even without its LF, or -1
// when they cannot be counted. Reads the stream to its end.
long long LinesIn(FILE* stream) {
    long long lines = 0;
    try {
        // Uninitialised: fread fills what is counted.
        std::unique_ptr<char[]> chunk(new char[kChunkBytes]);
        char last = '\n';
        while (size_t got = std::fread(chunk.get(), 1, kChunkBytes, stream)) {
            lines += LineEndsIn(chunk.get(), got);
            last = chunk[got - 1];
        }
        if (last != '\n') ++lines;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return std::ferror(stream) ? -1 : lines;
}

}  // namespace

LineReader::LineReader(FILE* stream) : stream_(stream) {}

bool LineReader::Refill() {
    begin_ = 0;
    end_ = std::fread(block_, 1, sizeof block_, stream_);
    return end_ > 0;
}

char* LineReader::Next() {
    // A piece that ended its line starts the next one.
    if (goesOn_) {
        ++piece_;
    } else {
        ++line_;
        piece_ = 1;
    }
    size_t length = 0;
    bool lineEnds = false;
    while (length < kLinePiece) {
        if (begin_ == end_ && !Refill()) {
            // A read error loses the piece it interrupted; the end of the
            // file ends the last piece even without its LF.
            if (std::ferror(stream_) || length == 0) return nullptr;
            lineEnds = true;
            break;
        }
        const char* start = block_ + begin_;
        size_t take = std::min(end_ - begin_, kLinePiece - length);
        if (const void* lineEnd = std::memchr(start, '\n', take)) {
            take = static_cast<size_t>(static_cast<const char*>(lineEnd) - start) + 1;
            lineEnds = true;
        }
        std::memcpy(text_ + length, start, take);
        length += take;
        begin_ += take;
        if (lineEnds) break;
    }
    text_[length] = '\0';
    length_ = length;
    // A full piece without its LF: the line goes on when a byte follows.
    goesOn_ = !lineEnds && (begin_ < end_ || Refill());
    return text_;
}

RecordParser::RecordParser(const Layout& layout) : columnCount_(layout.columnCount), blank_(), parsed_() {
    // The current CSV layout overwrites colorModel from its own column.
    blank_.record.colorModel = layout.colorModel;
    for (int i = 0; i < columnCount_; ++i) {
        Column column = layout.columns[i];
        if (column.use == Use::none) {
            column.at = offsetof(Parsed, dropped);
        } else if (column.use == Use::typeMarker) {
            // Only the low 8 bits of a marker column count.
            column.at = static_cast<std::uint16_t>(offsetof(Parsed, marker) + markerColumns_++);
            column.width = 1;
        } else {
            MemberSlot slot = SlotOf(column.member);
            column.at = static_cast<std::uint16_t>(offsetof(Parsed, record) + slot.offset);
            // A name is cut to the longest that a record keeps. A number is
            // stored in the narrower of column and member: a byte member keeps
            // the low 8 bits of a 4-byte column, and a byte column fills the
            // low byte of a cleared 4-byte member.
            size_t room = column.kind == Kind::name ? kMaxStoredName : slot.width;
            column.width = static_cast<std::uint8_t>(std::min<size_t>(column.width, room));
        }
        columns_[i] = column;
    }
}

PR_PALETTE_RECORD_V3* RecordParser::Parse(char* line) {
    // Copied rather than cleared with memset, which compilers turn into a
    // slow string instruction for a block of this size.
    parsed_ = blank_;
    if (!ParseColumns(columns_, columnCount_, line, reinterpret_cast<unsigned char*>(&parsed_)))
        return nullptr;
    // Layouts without a TYPE column mark type 2 by "CUS" in CCRED..CCBLUE.
    if (markerColumns_ == 3) parsed_.record.type = TypeFromCcMarker(parsed_.marker);
    return &parsed_.record;
}

}  // namespace csv
}  // namespace tintpal

int CTintmatchPalette::Import(char* path, bool replaceType2Only, bool replace, bool skipType1) {
    using namespace tintpal;

    // Every way out after the file was opened (an allocation failure
    // included) closes the file first and then rebuilds the lookup table for
    // the records that the palette holds by then.
    struct RebuildOnExit {
        CTintmatchPalette* palette = nullptr;
        ~RebuildOnExit() {
            if (palette) palette->RebuildHashTable();
        }
    } rebuild;

    SharedReadFile file(path);
    if (!file.Stream()) {
        MessageBoxA(nullptr, csv::kOpenFailedText, kMessageCaption, MB_OK | MB_ICONWARNING);
        return 0;
    }
    rebuild.palette = this;

    if (replace) {
        if (!replaceType2Only) {
            SetSize(0, -1);
        } else {
            for (int index = 0; index < size;) {
                if (data[index].type == 2) {
                    RemoveAt(index, 1);
                } else {
                    ++index;
                }
            }
        }
        isPartial = false;
    }
    DWORD sequence = static_cast<DWORD>(size) + 1;

    const long long linesInFile = csv::LinesIn(file.Stream());
    std::clearerr(file.Stream());
    if (std::fseek(file.Stream(), 0, SEEK_SET) != 0) return 0;
    csv::LineReader reader(file.Stream());
    char* header = reader.Next();
    if (!header) return 0;
    const csv::Layout* layout = csv::LayoutForFieldCount(NumFields(header));
    if (!layout) return 0;

    // Room for every line of the file at once, where there is memory for
    // it; the array still ends as appending the records one by one leaves it.
    AppendReservation reservation(*this, linesInFile - 1, AppendReservation::Shortfall::appendOneAtATime);
    csv::RecordParser parser(*layout);
    int added = 0;
    while (char* line = reader.Next()) {
        PR_PALETTE_RECORD_V3* record = parser.Parse(line);
        if (!record || (skipType1 && record->type == 1)) continue;
        record->sequence = sequence;
        reservation.Append(*record);
        ++added;
        ++sequence;
    }
    reservation.Settle(added);
    version = layout->version;
    return added;
}
