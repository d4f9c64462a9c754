// Arbitrary bytes read as the journal that a stopped `tintpal serve` left:
// no input may crash the reader or make it read outside the bytes, and the
// edits it finds whole replay on a palette without a fault.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "edit_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::optional<tool::LeftJournal> left =
        tool::JournalOf(std::string(reinterpret_cast<const char*>(data), size));
    if (!left) return 0;
    CTintmatchPalette palette;
    for (int i = 0; i < 3; ++i) palette.Add(PR_PALETTE_RECORD_V3{});
    if (tool::ReplayEntries(palette, left->entries) > left->entries.size()) __builtin_trap();
    return 0;
}
