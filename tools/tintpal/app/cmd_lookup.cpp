// tintpal lookup FILE COLOUR... [--device SUBSTRATE,RESOLUTION,INK,PAPER]
// [--part PRINTER,SUBSTRATE,MODE,RESOLUTION,INK]: what the driver's colour
// lookup answers for each colour, from the whole palette or one part of it.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "input_file.h"
#include "palette_names.h"
#include "text_output.h"

namespace tool {
namespace {

struct LookupOptions {
    std::string path;
    std::optional<std::string> device, part;
    std::vector<std::string> colours;
};

// A COLORREF keeps red in its lowest byte, so the bytes are taken from the low end up: 0x00332211
// gives #112233. The buffer holds exactly the hash sign, six digits and the terminating zero.
std::string Hex(COLORREF value) {
    unsigned colour = static_cast<unsigned>(value);
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
    return text;
}

// All colours and setting lists are parsed before the palette is opened, and no answer is printed
// until both have succeeded.
void Lookup(const LookupOptions& options) {
    std::vector<COLORREF> colours;
    for (const std::string& text : options.colours) colours.push_back(ParseColour(text));
    OEMDEV device = {};
    if (options.device) {
        // The indexing below relies on getting four numbers back, in the order that the help of
        // --device gives.
        std::vector<int> settings = ParseNumberList(*options.device, 4, 0, 255, "device settings");
        device.dwSubstrate = static_cast<DWORD>(settings[0]);
        device.dwResolution = static_cast<DWORD>(settings[1]);
        device.dwInkType = static_cast<DWORD>(settings[2]);
        device.dwPaperType = static_cast<DWORD>(settings[3]);
    }
    PartSettings part = {};
    if (options.part) {
        std::vector<int> settings = ParseNumberList(*options.part, 5, 0, 255, "part settings");
        // The numbers fill PartSettings by position, so its members must stay in the order of the
        // --part text, where the mode comes third, before resolution and ink.
        part = {settings[0], settings[1], settings[2], settings[3], settings[4]};
    }
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(options.path, options.part ? &part : nullptr);
    for (COLORREF colour : colours) {
        DWORD answer = 0;
        // Without --device the form without settings is called, rather than passing the zeroed
        // structure as if it were a choice. The answer is read only when the result is not zero.
        int found = options.device ? palette->IsColorInPalette(colour, &answer, &device)
                                   : palette->IsColorInPalette(colour, &answer);
        if (found) {
            // An answer of 0x000080FF prints as 255 128 0 and #FF8000.
            unsigned rgb = static_cast<unsigned>(answer);
            PrintText(stdout, "%s  %u %u %u  %s\n", Hex(colour).c_str(), rgb & 0xFF, rgb >> 8 & 0xFF,
                      rgb >> 16 & 0xFF, Hex(answer).c_str());
        } else {
            // A colour that is not found is an ordinary answer: the loop goes on and the command
            // does not fail.
            PrintText(stdout, "%s  not in palette\n", Hex(colour).c_str());
        }
    }
}

}  // namespace

void AddLookupCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("lookup", "Ask the colour lookup for colours, as the driver does");
    auto options = std::make_shared<LookupOptions>();
    command->add_option("FILE", options->path, "binary palette file")->required();
    command->add_option("COLOUR", options->colours, "#RRGGBB or R,G,B")->required();
    command->add_option(
        "--device", options->device,
        "answer only for these device settings: SUBSTRATE,RESOLUTION,INK,PAPER (printer 125 records)");
    command->add_option("--part", options->part,
                        "ask as a palette opened for one part does, the driver's way: only the records of "
                        "PRINTER,SUBSTRATE,MODE,RESOLUTION,INK");
    command->callback([options] { Lookup(*options); });
}

}  // namespace tool
