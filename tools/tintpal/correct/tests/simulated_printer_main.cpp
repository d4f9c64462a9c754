// The simulated printer as a program, for the demo:
//   tintpal_simulated_printer seed IN.pal OUT.pal   first recipes from the profile
//   tintpal_simulated_printer print IN.pal OUT.ti3 [PRINTER SUBSTRATE]
//                                                   the printer's measurements (of the records of
//                                                   that printer and substrate: one print condition)
// The printer is Ghostscript's CMYK profile with the tests' distortion.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "simulated_prints.h"
#include "testsupport/temp_dir.h"

namespace {

// Status 2 marks a wrong command line; failures while running give 1.
int Usage() {
    std::fprintf(
        stderr,
        "usage: tintpal_simulated_printer seed IN.pal OUT.pal | print IN.pal OUT.ti3 [PRINTER SUBSTRATE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6) return Usage();
    const std::string mode = argv[1], input = argv[2], output = argv[3];
    // Six arguments are valid for print alone, as seed takes no printer and substrate.
    if ((mode != "seed" || argc != 4) && mode != "print") return Usage();
    try {
        CTintmatchPalette palette;
        // Open takes a pointer to writable characters, so it gets a copy of the path and `input`
        // stays intact for the message.
        std::string path = input;
        if (palette.Open(&path[0]) <= 0) {
            std::fprintf(stderr, "tintpal_simulated_printer: cannot read %s\n", input.c_str());
            return 1;
        }
        // Seeding and filtering work on this copy; the palette itself changes only when seed
        // writes the records back.
        std::vector<PR_PALETTE_RECORD_V3> records(palette.GetData(), palette.GetData() + palette.GetSize());
        const std::string profile = ReadFileBytes(TINTPAL_PRINTER_PROFILE);
        if (mode == "seed") {
            tool::SeedRecipes(tool::ProfileRecipes(profile), records);
            // Seeding keeps the number and order of the records, so each goes back to its own
            // index.
            for (size_t i = 0; i < records.size(); ++i) palette[static_cast<int>(i)] = records[i];
            std::string target = output;
            if (!palette.Save(&target[0])) {
                std::fprintf(stderr, "tintpal_simulated_printer: cannot write %s\n", output.c_str());
                return 1;
            }
            return 0;
        }
        if (argc == 6) {
            const int printer = std::atoi(argv[4]), substrate = std::atoi(argv[5]);
            // Both numbers must match for a record to stay. The kept records hold their order, and
            // sample numbers are given after this step, so they count only the chosen print
            // condition.
            records.erase(std::remove_if(records.begin(), records.end(),
                                         [&](const PR_PALETTE_RECORD_V3& r) {
                                             return r.printer != printer || r.substrate != substrate;
                                         }),
                          records.end());
        }
        // The printer is built before the output is opened, so a profile that cannot be read
        // throws before an existing file is truncated.
        const tool::SimulatedPrinter printer(profile, tool::DefaultDistortion());
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out << tool::SimulatedTi3(printer, records);
        // Closing flushes the buffered text, so the test that follows also catches a write that
        // fails only at the end, such as on a full disk.
        out.close();
        if (out) return 0;
        std::fprintf(stderr, "tintpal_simulated_printer: cannot write %s\n", output.c_str());
        return 1;
    } catch (const std::exception& e) {
        // Exceptions from reading the profile, building the printer or making the recipes end here
        // as a message and status 1.
        std::fprintf(stderr, "tintpal_simulated_printer: %s\n", e.what());
        return 1;
    }
}
