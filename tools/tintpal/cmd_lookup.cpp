// tintpal lookup FILE COLOUR... [--device SUBSTRATE,RESOLUTION,INK,PAPER]:
// what the driver's colour lookup answers for each colour.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "input_file.h"
#include "tool_support.h"

namespace tool {
namespace {

struct LookupOptions {
    std::string path, device;
    std::vector<std::string> colours;
};

// COLORREF keeps red in its lowest byte, so the masks and shifts go from low to high to print red
// first: 0x00332211 comes out as "#112233".
std::string Hex(COLORREF value) {
    unsigned colour = static_cast<unsigned>(value);
    // "#RRGGBB" is seven characters, so eight bytes hold it with its terminating null and nothing
    // to spare.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
    return text;
}

void Lookup(const LookupOptions& options) {
    std::vector<COLORREF> colours;
    // The colours are parsed before the palette is opened, so a colour that makes ParseColour
    // throw ends the command with nothing printed.
    for (const std::string& text : options.colours) colours.push_back(ParseColour(text));
    OEMDEV device = {};
    if (!options.device.empty()) {
        // The settings arrive in the order of the option's text: "1,2,3,4" sets substrate 1,
        // resolution 2, ink 3 and paper 4.
        std::vector<int> settings = ParseNumberList(options.device, 4, 0, 255, "device settings");
        device.dwSubstrate = static_cast<DWORD>(settings[0]);
        device.dwResolution = static_cast<DWORD>(settings[1]);
        device.dwInkType = static_cast<DWORD>(settings[2]);
        device.dwPaperType = static_cast<DWORD>(settings[3]);
    }
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(options.path);
    for (COLORREF colour : colours) {
        DWORD answer = 0;
        // An empty option string stands for no device and picks the overload without one; `answer`
        // is read only when the call reports a find.
        int found = options.device.empty() ? palette->IsColorInPalette(colour, &answer)
                                           : palette->IsColorInPalette(colour, &answer, &device);
        if (found) {
            unsigned rgb = static_cast<unsigned>(answer);
            std::printf("%s  %u %u %u  %s\n", Hex(colour).c_str(), rgb & 0xFF, rgb >> 8 & 0xFF,
                        rgb >> 16 & 0xFF, Hex(answer).c_str());
        } else {
            std::printf("%s  not in palette\n", Hex(colour).c_str());
        }
    }
}

}  // namespace

void AddLookupCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("lookup", "Ask the colour lookup for colours, as the driver does");
    // The parser writes into these fields after this function has returned, so the callback's copy
    // of the shared pointer must keep them alive.
    auto options = std::make_shared<LookupOptions>();
    command->add_option("FILE", options->path, "binary palette file")->required();
    command->add_option("COLOUR", options->colours, "#RRGGBB or R,G,B")->required();
    command->add_option(
        "--device", options->device,
        "answer only for these device settings: SUBSTRATE,RESOLUTION,INK,PAPER (printer 125 records)");
    command->callback([options] { Lookup(*options); });
}

}  // namespace tool
