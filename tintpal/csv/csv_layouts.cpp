// The five CSV layouts as data. The legacy layouts parse into a record of
// the same-named binary layout, at the byte positions of that layout; the
// current CSV layout parses straight into PR_PALETTE_RECORD_V3.
#include <cstddef>

#include "internal/csv_rules.h"

namespace tintpal {
namespace csv {

const char kOpenFailedText[] = "Unable to open file.  Is it open elsewhere, Excel perhaps?";

namespace {

constexpr Column Number8(std::uint16_t at, Member member, Use use = Use::member) {
    return {Kind::number, 1, at, member, use};
}
constexpr Column Number32(std::uint16_t at, Member member, Use use = Use::member) {
    return {Kind::number, 4, at, member, use};
}
constexpr Column Name(std::uint16_t at, std::uint8_t longest) {
    return {Kind::name, longest, at, Member::name, Use::member};
}

// 2K2 CSV layout: the 17 columns of the 2K1 CSV layout and the red and blue
// ink amounts. Parse record: the 38-byte 2K2 record (2K1: its first 36 bytes).
// CCRED, CCGREEN and CCBLUE repeat the colour on export and decide `type`
// on import.
const Column k2K2Columns[] = {
    Number8(0, Member::printer),
    Number8(1, Member::substrate),
    Number8(2, Member::mode),
    Number8(3, Member::sequence, Use::none),
    Name(4, 19),
    Number8(24, Member::red),
    Number8(25, Member::green),
    Number8(26, Member::blue),
    Number8(27, Member::red, Use::typeMarker),
    Number8(28, Member::green, Use::typeMarker),
    Number8(29, Member::blue, Use::typeMarker),
    Number8(30, Member::inkType),
    Number8(31, Member::resolution),
    Number8(32, Member::output0),
    Number8(33, Member::output1),
    Number8(34, Member::output2),
    Number8(35, Member::output3),
    Number8(36, Member::output4),
    Number8(37, Member::output5),
};

// 2K7 CSV layout: the 18 columns of the 2K6 CSV layout and the red and blue
// ink amounts. Parse record: the 144-byte 2K7 record (2K6: its first 136
// bytes). CCRED, CCGREEN and CCBLUE repeat the colour on export and are
// not used on import.
const Column k2K7Columns[] = {
    Number8(0, Member::printer),
    Number8(1, Member::substrate),
    Number8(2, Member::mode),
    Number8(3, Member::type),
    Number32(4, Member::sequence, Use::none),
    Name(8, 100),
    Number8(109, Member::red),
    Number8(110, Member::green),
    Number8(111, Member::blue),
    Number8(112, Member::red, Use::none),
    Number8(113, Member::green, Use::none),
    Number8(114, Member::blue, Use::none),
    Number8(115, Member::inkType),
    Number8(116, Member::resolution),
    Number32(120, Member::output0),
    Number32(124, Member::output1),
    Number32(128, Member::output2),
    Number32(132, Member::output3),
    Number32(136, Member::output4),
    Number32(140, Member::output5),
};

typedef PR_PALETTE_RECORD_V3 R;

// Current CSV layout: one column per member, in member order.
const Column kCurrentColumns[] = {
    Number8(offsetof(R, printer), Member::printer),
    Number8(offsetof(R, substrate), Member::substrate),
    Number8(offsetof(R, resolution), Member::resolution),
    Number8(offsetof(R, inkType), Member::inkType),
    Number8(offsetof(R, paperType), Member::paperType),
    Number8(offsetof(R, mode), Member::mode),
    Number8(offsetof(R, type), Member::type),
    Number32(offsetof(R, reserved1), Member::reserved1),
    Number32(offsetof(R, reserved2), Member::reserved2),
    Number32(offsetof(R, reserved3), Member::reserved3),
    Name(offsetof(R, name), 100),
    Number32(offsetof(R, sequence), Member::sequence, Use::none),
    Number8(offsetof(R, red), Member::red),
    Number8(offsetof(R, green), Member::green),
    Number8(offsetof(R, blue), Member::blue),
    Number8(offsetof(R, colorModel), Member::colorModel),
    Number8(offsetof(R, output) + 0, Member::output0),
    Number8(offsetof(R, output) + 1, Member::output1),
    Number8(offsetof(R, output) + 2, Member::output2),
    Number8(offsetof(R, output) + 3, Member::output3),
    Number8(offsetof(R, output) + 4, Member::output4),
    Number8(offsetof(R, output) + 5, Member::output5),
    Number8(offsetof(R, output) + 6, Member::output6),
    Number8(offsetof(R, output) + 7, Member::output7),
};

static_assert(sizeof k2K2Columns / sizeof k2K2Columns[0] == 19, "2K2 CSV layout has 19 columns");
static_assert(sizeof k2K7Columns / sizeof k2K7Columns[0] == 20, "2K7 CSV layout has 20 columns");
static_assert(sizeof kCurrentColumns / sizeof kCurrentColumns[0] == 24, "current CSV layout has 24 columns");
static_assert(sizeof(R) <= kLargestParseRecord, "parse buffer holds a palette record");
static_assert(sizeof k2K7Columns / sizeof k2K7Columns[0] <= kMostColumns &&
                  sizeof kCurrentColumns / sizeof kCurrentColumns[0] <= kMostColumns,
              "a RecordParser holds the columns of every layout");

}  // namespace

const Layout k2K1 = {
    "PRINTER,SUBSTRATE,MODE,SEQUENCE,NAME,RED,GREEN,BLUE,CCRED,CCGREEN,CCBLUE,INKTYPE,RESOLUTION,CYAN,"
    "MAGENTA,YELLOW,BLACK\r\n",
    k2K2Columns,  // columns
    17,           // column count
    36,           // parse record size
    0,            // palette version after an import
    3,            // colorModel of imported records
};

const Layout k2K2 = {
    "PRINTER,SUBSTRATE,MODE,SEQUENCE,NAME,RED,GREEN,BLUE,CCRED,CCGREEN,CCBLUE,INKTYPE,RESOLUTION,CYAN,"
    "MAGENTA,YELLOW,BLACK,RED,BLUE\r\n",
    k2K2Columns,  // columns
    19,           // column count
    38,           // parse record size
    1,            // palette version after an import
    6,            // colorModel of imported records
};

const Layout k2K6 = {
    "PRINTER,SUBSTRATE,MODE,TYPE,SEQUENCE,NAME,RED,GREEN,BLUE,CCRED,CCGREEN,CCBLUE,INKTYPE,RESOLUTION,CYAN,"
    "MAGENTA,YELLOW,BLACK\r\n",
    k2K7Columns,  // columns
    18,           // column count
    136,          // parse record size
    5,            // palette version after an import
    3,            // colorModel of imported records
};

const Layout k2K7 = {
    "PRINTER,SUBSTRATE,MODE,TYPE,SEQUENCE,NAME,RED,GREEN,BLUE,CCRED,CCGREEN,CCBLUE,INKTYPE,RESOLUTION,CYAN,"
    "MAGENTA,YELLOW,BLACK,RED,BLUE\r\n",
    k2K7Columns,  // columns
    20,           // column count
    144,          // parse record size
    6,            // palette version after an import
    6,            // colorModel of imported records
};

const Layout kCurrent = {
    "PRINTER,SUBSTRATE,RESOLUTION,INKTYPE,PAPERTYPE,MODE,TYPE,Reserved1,Reserved2,Reserved3,NAME,SEQUENCE,"
    "RED,GREEN,BLUE,ColorModel,Output1,Output2,Output3,Output4,Output5,Output6,Output7,Output8\r\n",
    kCurrentColumns,  // columns
    24,               // column count
    sizeof(R),        // parse record size
    7,                // palette version after an import
    0,                // colorModel of imported records
};

const Layout* LayoutForFieldCount(int fields) {
    switch (fields) {
        case 17:
            return &k2K1;
        case 18:
            return &k2K6;
        case 19:
            return &k2K2;
        case 20:
            return &k2K7;
        case 24:
            return &kCurrent;
        default:
            return nullptr;
    }
}

const Layout& LayoutForExportVersion(int exportVersion) {
    switch (exportVersion) {
        case 0:
            return k2K1;
        case 1:
            return k2K2;
        case 2:
        case 5:
            return k2K6;
        case 3:
        case 4:
        case 6:
            return k2K7;
        default:
            return kCurrent;
    }
}

}  // namespace csv
}  // namespace tintpal
