// Arbitrary bytes as the lines of a CSV file, read from memory: the line
// reader, the field splitter, each of the five line parsers with the number
// and name rules, and the record of the layout that the line's field count
// chooses (as Import chooses it) printed as a data line of each layout and
// read again as Import reads it. No input may crash the library or make it touch memory
// outside what it owns, and no printed line may be longer than the room that
// Export keeps for one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "internal/csv_rules.h"
#include "memory_stream.h"
#include "testsupport/csv_access.h"

namespace {

using namespace tintpal::csv;

// Every layout that Import reads and Export writes.
const Layout* const kLayouts[] = {&k2K1, &k2K2, &k2K6, &k2K7, &kCurrent};

const int kLayoutCount = sizeof kLayouts / sizeof kLayouts[0];

// Import's parser for each layout of kLayouts, made once for all the lines
// of an input, as Import makes one for all the lines of a file.
struct Parsers {
    RecordParser byLayout[kLayoutCount] = {RecordParser(*kLayouts[0]), RecordParser(*kLayouts[1]),
                                           RecordParser(*kLayouts[2]), RecordParser(*kLayouts[3]),
                                           RecordParser(*kLayouts[4])};
};

// Parses copies of the line, which the parsers cut into fields, into the
// layout's parse record (as ParseString* do) and into a palette record (as
// Import does); false when the layout finds too few fields. Both walk the
// same columns, so they must agree on that.
bool ParseCopy(int layoutIndex, const std::string& line, Parsers& parsers, PR_PALETTE_RECORD_V3& record) {
    const Layout& layout = *kLayouts[layoutIndex];
    std::string copy = line;
    alignas(4) unsigned char parsed[kLargestParseRecord] = {};
    bool complete = ParseLine(layout, &copy[0], parsed);
    copy = line;
    PR_PALETTE_RECORD_V3* imported = parsers.byLayout[layoutIndex].Parse(&copy[0]);
    if (complete != (imported != nullptr)) std::abort();
    if (imported) record = *imported;
    return complete;
}

// `out` has exactly the room that Export keeps for a line, so that a
// longer line is an overflow that the sanitizer reports. Each printed line
// is read back as Import reads an exported file.
void PrintAndParseAgain(const PR_PALETTE_RECORD_V3& record, Parsers& parsers, std::vector<char>& out) {
    for (int i = 0; i < kLayoutCount; ++i) {
        size_t length = FormatLine(*kLayouts[i], record, out.data());
        if (length > kMaxDataLine) std::abort();
        std::string printed(out.data(), length);
        parsers.byLayout[i].Parse(&printed[0]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryStream stream(data, size);
    LineReader reader(stream.Get());
    CTintmatchPalette palette;  // the owner of the field counter
    std::vector<char> out(kMaxDataLine);
    Parsers parsers;
    while (char* next = reader.Next()) {
        const std::string line = next;
        std::string counted = line;
        const Layout* chosen = LayoutForFieldCount(CsvAccess::NumFields(palette, &counted[0]));
        for (int i = 0; i < kLayoutCount; ++i) {
            PR_PALETTE_RECORD_V3 record;
            if (ParseCopy(i, line, parsers, record) && kLayouts[i] == chosen)
                PrintAndParseAgain(record, parsers, out);
        }
    }
    return 0;
}
