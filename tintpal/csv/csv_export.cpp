// Export: writes the palette's records as CSV in the layout chosen by a
// palette version number, through a temporary file that replaces the
// target only when every byte of it was written and flushed to the disk.
#include <cstring>
#include <memory>
#include <new>

#include "file_access.h"
#include "internal/csv_rules.h"
#include "palette/record_name.h"

namespace tintpal {
namespace csv {

namespace {

const size_t kOutputBytes = 64 * 1024;

// Unsigned decimal without a format string; returns the end of the digits.
char* PutDecimal(std::uint32_t value, char* out) {
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) *out++ = digits[--count];
    return out;
}

}  // namespace

size_t FormatLine(const Layout& layout, const PR_PALETTE_RECORD_V3& record, char* out) {
    char* at = out;
    for (int i = 0; i < layout.columnCount; ++i) {
        const Column& column = layout.columns[i];
        if (i > 0) *at++ = ',';
        if (column.kind == Kind::name) {
            size_t length = NameLength(record);  // up to the NUL, never past the field
            std::memcpy(at, record.name, length);
            at += length;
        } else {
            at = PutDecimal(GetMember(record, column.member), at);
        }
    }
    *at++ = '\n';
    return static_cast<size_t>(at - out);
}

}  // namespace csv
}  // namespace tintpal

bool CTintmatchPalette::Export(char* path, bool skipType1, int exportVersion) {
    using namespace tintpal;
    const csv::Layout& layout = csv::LayoutForExportVersion(exportVersion);

    // Export reports every failure through its result, running out of
    // memory for its buffers included; the old file then stays as it was.
    try {
        ReplacingFile file;
        if (!file.Begin(path)) return false;

        // Lines are gathered in a buffer and written in large blocks.
        std::unique_ptr<char[]> buffer(new char[csv::kOutputBytes]);
        size_t used = std::strlen(layout.header);
        std::memcpy(buffer.get(), layout.header, used);
        for (int index = 0; index < size; ++index) {
            const PR_PALETTE_RECORD_V3& record = data[index];
            if (skipType1 && record.type == 1) continue;
            if (csv::kOutputBytes - used < csv::kMaxDataLine) {
                if (!file.Write(buffer.get(), used)) return false;
                used = 0;
            }
            used += csv::FormatLine(layout, record, buffer.get() + used);
        }
        return file.Write(buffer.get(), used) && file.Commit();
    } catch (const std::bad_alloc&) {
        return false;
    }
}
