// What the files of the CSV interchange share: the five CSV layouts as data,
// the field rules, the line reader and the messages.
//
// Each layout is a list of columns. One parser walks the columns to fill a
// parse record (a record of the same-named binary layout, or a
// PR_PALETTE_RECORD_V3 for the current CSV layout), one conversion walks them
// to turn a parse record into a palette record, and one writer walks them to
// print a palette record as a data line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "record_members.h"
#include "tintpal.h"

namespace tintpal {
namespace csv {

// Texts of the messages that the CSV interchange shows.
extern const char kOpenFailedText[];

enum class Kind : std::uint8_t {
    number,  // signed decimal by the number rule
    name,    // text by the name rule
};

// How the import uses a parsed column.
enum class Use : std::uint8_t {
    member,      // stored into the column's member
    typeMarker,  // one of CCRED, CCGREEN, CCBLUE that spell "CUS" for type 2
    none,        // read and dropped (SEQUENCE, which the import renumbers)
};

struct Column {
    Kind kind;
    // Numbers: 1 or 4, the width at `at` in the parse record.
    // Names: the longest name that the layout keeps (19 or 100).
    std::uint8_t width;
    std::uint16_t at;  // byte position in the parse record
    Member member;     // the member that export prints in this column
    Use use;
};

struct Layout {
    const char* header;  // the header line, CR LF included
    const Column* columns;
    int columnCount;
    size_t parseRecordSize;  // bytes of the parse record
    int version;             // palette version after an import
    // colorModel given to imported records. The current CSV layout stores
    // it from its own column after this.
    BYTE colorModel;
};

// The five layouts, one for each field count of a first line.
extern const Layout k2K1;
extern const Layout k2K2;
extern const Layout k2K6;
extern const Layout k2K7;
extern const Layout kCurrent;

// The layout whose column count is `fields`, or null.
const Layout* LayoutForFieldCount(int fields);

// The layout that Export writes for a palette version number.
const Layout& LayoutForExportVersion(int exportVersion);

// Largest parse record of any layout (the 2K7 record).
const size_t kLargestParseRecord = 144;

// Splitting: the next field of the line at `cursor`, or null when no field
// is left. Leading and repeated commas are skipped; the comma that ends the
// field is overwritten with NUL. The line end belongs to the last field.
char* NextField(char*& cursor);

// Walks the columns over the line, storing each column's field at its byte
// position in `out`. False as soon as a column finds no field; what was
// stored stays.
bool ParseColumns(const Column* columns, int columnCount, char* line, unsigned char* out);

// ParseColumns over the layout's columns into its parse record.
bool ParseLine(const Layout& layout, char* line, void* parseRecord);

// Most columns of any layout (the current CSV layout's).
const int kMostColumns = 24;

// Parses data lines of a layout straight into palette records, as Import
// keeps them: the layout's columns are turned once into positions in the
// palette record, so that no parse record is filled and then converted.
class RecordParser {
public:
    explicit RecordParser(const Layout& layout);

    // The palette record of the data line, with `sequence` 0 for the caller
    // to number, or null when a column finds no field. The record is the
    // parser's own and holds until the next Parse.
    PR_PALETTE_RECORD_V3* Parse(char* line);

private:
    // What a line is parsed into: the record, and room for the columns
    // that are read but do not become members.
    struct Parsed {
        PR_PALETTE_RECORD_V3 record;
        BYTE marker[3];         // CCRED, CCGREEN, CCBLUE where they spell "CUS" for type 2
        std::uint32_t dropped;  // SEQUENCE, which the import renumbers
    };

    Column columns_[kMostColumns];
    int columnCount_;
    int markerColumns_ = 0;
    Parsed blank_;  // what each line starts from: zeros, and the layout's colorModel
    Parsed parsed_;
};

// Longest data line that FormatLine writes: 23 numbers of at most 10
// digits, a name of at most 104 bytes, 23 commas and the LF.
const size_t kMaxDataLine = 23 * 10 + 104 + 23 + 1;

// Writes the record as one data line of the layout, LF included, and
// returns its length. `out` holds at least kMaxDataLine bytes.
size_t FormatLine(const Layout& layout, const PR_PALETTE_RECORD_V3& record, char* out);

// Longest piece of a line that one read takes: a line buffer of 1024
// bytes, less its NUL.
const size_t kLinePiece = 1023;

// Bytes that the line reader takes from its stream at once.
const size_t kReadBlock = 8 * 1024;

// Reads the lines of a stream as Import takes them: a line of at most
// kLinePiece bytes (its LF included) whole, a longer one in pieces of
// kLinePiece bytes, each given as a line of its own; the line's last piece
// holds the rest and its LF. The buffers are the reader's own, so that no
// line of any length needs more memory, and nothing is allocated.
class LineReader {
public:
    explicit LineReader(FILE* stream);

    // The next piece, NUL-terminated and writable, or null when none can be
    // read (end of file or a read error). A read error loses the piece it
    // interrupted.
    char* Next();

    // Of the piece that Next gave last: its bytes (a NUL among them
    // included), the number of its line (from 1) and of the piece in that
    // line (from 1), and whether the line goes on in the next piece.
    size_t Length() const { return length_; }
    long long LineNumber() const { return line_; }
    long long PieceNumber() const { return piece_; }
    bool LineGoesOn() const { return goesOn_; }

private:
    bool Refill();

    FILE* stream_;
    size_t begin_ = 0;
    size_t end_ = 0;
    size_t length_ = 0;
    long long line_ = 0;
    long long piece_ = 0;
    bool goesOn_ = false;
    char block_[kReadBlock];
    char text_[kLinePiece + 1];
};

}  // namespace csv
}  // namespace tintpal
