// tintpal convert IN OUT --layout L: a palette file in another layout. What
// the layout cannot keep is found by reading the written file back and is
// said on standard error.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "tool_support.h"

namespace tool {
namespace {

// Filled by CLI11 while it parses and read by the callback afterwards.
struct ConvertOptions {
    std::string input, output, layout;
};

// One stretch of bytes in a record, with the name that the loss report prints for it.
struct Field {
    const char* name;
    size_t offset, width;
};

// Takes label, offset and width from the same member, so the three cannot disagree.
#define TINTPAL_FIELD(member) \
    { #member, offsetof(PR_PALETTE_RECORD_V3, member), sizeof(PR_PALETTE_RECORD_V3::member) }
// The report follows this order, and a member left out here would be lost without a word. The
// outputs are listed byte by byte so that the note can name the one that changed: offset 2 within
// output is output3.
const Field kFields[] = {
    TINTPAL_FIELD(printer),
    TINTPAL_FIELD(substrate),
    TINTPAL_FIELD(resolution),
    TINTPAL_FIELD(inkType),
    TINTPAL_FIELD(paperType),
    TINTPAL_FIELD(mode),
    TINTPAL_FIELD(type),
    TINTPAL_FIELD(reserved1),
    TINTPAL_FIELD(reserved2),
    TINTPAL_FIELD(reserved3),
    TINTPAL_FIELD(name),
    TINTPAL_FIELD(sequence),
    TINTPAL_FIELD(red),
    TINTPAL_FIELD(green),
    TINTPAL_FIELD(blue),
    TINTPAL_FIELD(colorModel),
    {"output1", offsetof(PR_PALETTE_RECORD_V3, output) + 0, 1},
    {"output2", offsetof(PR_PALETTE_RECORD_V3, output) + 1, 1},
    {"output3", offsetof(PR_PALETTE_RECORD_V3, output) + 2, 1},
    {"output4", offsetof(PR_PALETTE_RECORD_V3, output) + 3, 1},
    {"output5", offsetof(PR_PALETTE_RECORD_V3, output) + 4, 1},
    {"output6", offsetof(PR_PALETTE_RECORD_V3, output) + 5, 1},
    {"output7", offsetof(PR_PALETTE_RECORD_V3, output) + 6, 1},
    {"output8", offsetof(PR_PALETTE_RECORD_V3, output) + 7, 1},
};
#undef TINTPAL_FIELD

// Fields that differ between the records before and after the round trip,
// with the number of records in which each differs.
void ReportLosses(const CTintmatchPalette& before, const CTintmatchPalette& after,
                  const std::string& layout) {
    // With different counts, index i need not be the same record in both palettes, so only the
    // counts are reported.
    if (before.GetSize() != after.GetSize()) {
        std::fprintf(stderr, "tintpal: note: %s holds %d of the %d records\n", layout.c_str(),
                     after.GetSize(), before.GetSize());
        return;
    }
    std::string lost;
    for (const Field& field : kFields) {
        int changed = 0;
        for (int i = 0; i < before.GetSize(); ++i) {
            // Compares raw bytes at the same place in both records; for the name that is the full
            // width of the field, not just the text up to a terminating zero.
            const char* a = reinterpret_cast<const char*>(&before.GetData()[i]) + field.offset;
            const char* b = reinterpret_cast<const char*>(&after.GetData()[i]) + field.offset;
            if (std::memcmp(a, b, field.width) != 0) ++changed;
        }
        // Builds a list such as "mode (3), output7 (12)": three records changed in mode, twelve in
        // output7.
        if (changed)
            lost += std::string(lost.empty() ? "" : ", ") + field.name + " (" + std::to_string(changed) + ")";
    }
    if (!lost.empty()) {
        std::fprintf(
            stderr,
            "tintpal: note: the %s layout does not keep these fields as they were (records changed): %s\n",
            layout.c_str(), lost.c_str());
    }
}

void Convert(const ConvertOptions& options) {
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(options.input);
    // The input is already loaded and the output is checked before Save starts to write.
    CheckWritable(options.output);
    // Set before Save, which writes the layout of this version. The palette in memory then serves
    // as the "before" side of the comparison.
    palette->SetVersion(LayoutVersion(options.layout));
    // Save takes a pointer to non-const characters, so it gets a copy of the path.
    std::string output = options.output;
    if (!palette->Save(&output[0])) WriteFailed(options.output);
    std::unique_ptr<CTintmatchPalette> written = OpenPalette(options.output);
    ReportLosses(*palette, *written, options.layout);
}

}  // namespace

void AddConvertCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("convert", "Write a palette file in another record layout");
    // The callback runs during parse, after this function has returned; its copy of the shared
    // pointer keeps the options alive until then.
    auto options = std::make_shared<ConvertOptions>();
    command->add_option("IN", options->input, "binary palette file")->required();
    command->add_option("OUT", options->output, "palette file to write")->required();
    // A plain check without ignore_case: the name must be spelled as in LayoutNames.
    command->add_option("--layout", options->layout, "2k1 ... 2k7 or current")
        ->required()
        ->check(CLI::IsMember(LayoutNames()));
    command->callback([options] { Convert(*options); });
}

}  // namespace tool
