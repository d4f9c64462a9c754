// Small builders for CSV text and records used by the CSV tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "testsupport/palette_records.h"
#include "tintpal.h"

// The header lines of the five CSV layouts, CR LF included.
const char kHeader2K1[] =
    "PRINTER,SUBSTRATE,MODE,SEQUENCE,NAME,RED,GREEN,BLUE,CCRED,CCGREEN,CCBLUE,INKTYPE,RESOLUTION,CYAN,"
    "MAGENTA,YELLOW,BLACK\r\n";
// Two more ink columns follow BLACK here, so RED and BLUE each occur twice and a column cannot be
// told by name alone. The field counts do differ: 17 for 2K1, 19 here, 18 for 2K6, 20 for 2K7 and
// 24 for the current layout.
const char kHeader2K2[] =
    "PRINTER,SUBSTRATE,MODE,SEQUENCE,NAME,RED,GREEN,BLUE,CCRED,CCGREEN,CCBLUE,INKTYPE,RESOLUTION,CYAN,"
    "MAGENTA,YELLOW,BLACK,RED,BLUE\r\n";
const char kHeader2K6[] =
    "PRINTER,SUBSTRATE,MODE,TYPE,SEQUENCE,NAME,RED,GREEN,BLUE,CCRED,CCGREEN,CCBLUE,INKTYPE,RESOLUTION,CYAN,"
    "MAGENTA,YELLOW,BLACK\r\n";
const char kHeader2K7[] =
    "PRINTER,SUBSTRATE,MODE,TYPE,SEQUENCE,NAME,RED,GREEN,BLUE,CCRED,CCGREEN,CCBLUE,INKTYPE,RESOLUTION,CYAN,"
    "MAGENTA,YELLOW,BLACK,RED,BLUE\r\n";
const char kHeaderCurrent[] =
    "PRINTER,SUBSTRATE,RESOLUTION,INKTYPE,PAPERTYPE,MODE,TYPE,Reserved1,Reserved2,Reserved3,NAME,SEQUENCE,"
    "RED,GREEN,BLUE,ColorModel,Output1,Output2,Output3,Output4,Output5,Output6,Output7,Output8\r\n";

// Fields joined by commas, ended by LF.
inline std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    // Fields are neither quoted nor escaped, so a comma inside one would split it. A caller who
    // wants CR LF puts the CR at the end of the last field.
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        line += fields[i];
    }
    return line + "\n";
}

// A record with every member set, told apart by `seed`.
inline PR_PALETTE_RECORD_V3 FullRecord(unsigned seed, const std::string& name, BYTE type) {
    PR_PALETTE_RECORD_V3 record = ZeroRecord();
    // The casts keep the low 8 bits, so a large seed wraps: seed 200 gives 325, stored as 69.
    record.printer = static_cast<BYTE>(125 + seed);
    record.substrate = static_cast<BYTE>(3 + seed);
    record.resolution = static_cast<BYTE>(5 + seed);
    record.inkType = static_cast<BYTE>(7 + seed);
    record.paperType = static_cast<BYTE>(9 + seed);
    record.mode = static_cast<BYTE>(11 + seed);
    record.type = type;
    record.reserved1 = 1000 + seed;
    record.reserved2 = 2000 + seed;
    record.reserved3 = 3000 + seed;
    // Copies at most the size of the array and adds no terminator, so a name that fills it has
    // none.
    std::memcpy(record.name, name.data(),
                name.size() < sizeof record.name ? name.size() : sizeof record.name);
    record.sequence = 40 + seed;
    record.red = static_cast<BYTE>(200 + seed);
    record.green = static_cast<BYTE>(100 + seed);
    record.blue = static_cast<BYTE>(50 + seed);
    record.colorModel = static_cast<BYTE>(4 + seed);
    // Seed 0 gives 240, 230 and so on down to 170; seed 3 gives 243 down to 173.
    for (int i = 0; i < 8; ++i) record.output[i] = static_cast<BYTE>(240 - 10 * i + seed);
    return record;
}

inline std::string NameOf(const PR_PALETTE_RECORD_V3& record) {
    // The search stops at the end of the array, so a full name without a NUL comes back whole.
    const void* end = std::memchr(record.name, '\0', sizeof record.name);
    return std::string(record.name, end ? static_cast<const char*>(end) - record.name : sizeof record.name);
}
