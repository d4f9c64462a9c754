// Writes the palette fuzzer's starting inputs: a small palette saved in each
// of the eight file layouts, into the folder given as the argument.
#include <cstdio>
#include <string>

#include "tintpal.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    CTintmatchPalette palette;
    for (int i = 0; i < 3; ++i) {
        PR_PALETTE_RECORD_V3 record = {};
        record.printer = 125;
        record.substrate = 2;
        record.mode = 1;
        record.resolution = 3;
        record.inkType = 4;
        record.type = static_cast<BYTE>(i);
        record.sequence = static_cast<DWORD>(i);
        std::snprintf(record.name, sizeof record.name, "Spot %d", i);
        record.red = static_cast<BYTE>(40 * i);
        record.green = 7;
        record.output[0] = static_cast<BYTE>(i + 1);
        palette.Add(record);
    }
    for (int version = 0; version <= TINTPAL_CURRENT_VERSION; ++version) {
        palette.SetVersion(version);
        std::string path = std::string(argv[1]) + "/layout" + std::to_string(version) + ".pal";
        if (!palette.Save(&path[0])) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
