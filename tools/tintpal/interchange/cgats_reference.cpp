/*
 * Builds a CGATS table from a selection of palette records and has WriteCgats turn it into text.
 * The keywords come first, then the field names, then one row per record whose cells follow the
 * order of the fields. Places and targets are optional: without places the page and tile columns
 * are left out, and without targets the Lab values are computed from each record's RGB. The
 * reading side of the codec only throws.
 */
#include "cgats_reference.h"

#include <cstdio>

#include "cgats_writer.h"
#include "format_error.h"
#include "formats.h"
#include "lab_colour.h"
#include "one_device.h"
#include "palette_names.h"
#include "text_encoding.h"

namespace tool {
namespace {

// The device fields of each ink model, in the order of the record's inks.
std::vector<std::string> DeviceFields(size_t inks) {
    // The position of a name is the index into the record's output array, so reordering a list
    // would label the amounts with the wrong inks.
    if (inks == 4) return {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"};
    if (inks == 6) return {"CMYKRB_C", "CMYKRB_M", "CMYKRB_Y", "CMYKRB_K", "CMYKRB_R", "CMYKRB_B"};
    std::vector<std::string> fields;
    for (size_t i = 1; i <= inks; ++i) fields.push_back("8CLR_" + std::to_string(i));
    return fields;
}

// The colour representation that CGATS.17 names for the device fields.
std::string ColourRepresentation(size_t inks) {
    return (inks == 4 ? "CMYK" : inks == 6 ? "CMYKRB" : "8CLR") + std::string("_LAB");
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // No "-0.0000": a value that rounds to zero is zero.
    std::string written = text;
    // Only a text made of minus, zeros and the point loses its sign: -0.00003 at four decimals
    // becomes 0.0000, while -0.00007 stays -0.0001.
    if (written.find_first_not_of("-0.") == std::string::npos && written[0] == '-') written.erase(0, 1);
    return written;
}

}  // namespace

std::string WriteCgatsReference(const ExportSelection& selection) {
    // This check comes first because records[0] speaks for the whole selection in the keywords
    // below.
    RequireOneCombination(selection.records, "a CGATS reference");
    const bool placed = !selection.places.empty();
    const size_t inks = InkCount(selection.records);

    CgatsTable table;
    table.keywords = {
        {"ORIGINATOR", "tintpal"},
        {"DESCRIPTOR", "Targets of " + selection.title + ", " + SettingsText(selection.records[0])},
        {"COLOR_REP", ColourRepresentation(inks)}};
    if (placed) {
        table.keywords.push_back({kSwatchesKeyword, SettingsText(selection.records[0])});
        table.keywords.push_back({"TINTPAL_PAPER", selection.paper});
    }
    table.keywords.push_back(
        {kTargetsKeyword, selection.targets.empty() ? kRgbTargets : selection.targetSource});

    table.fields = {"SAMPLE_ID", "SAMPLE_NAME"};
    if (placed) table.fields.insert(table.fields.end(), {"PAGE", "TILE"});
    table.fields.insert(table.fields.end(), {"LAB_L", "LAB_A", "LAB_B"});
    const std::vector<std::string> device = DeviceFields(inks);
    table.fields.insert(table.fields.end(), device.begin(), device.end());

    const LabConverter converter;
    // Places and targets, where given, are read by the record's index, so each needs an entry for
    // every record.
    for (size_t i = 0; i < selection.records.size(); ++i) {
        const PR_PALETTE_RECORD_V3& record = selection.records[i];
        std::vector<std::string> row;
        // Without places, the samples are numbered from 1 in the order of the records.
        row.push_back(std::to_string(placed ? selection.places[i].sequence : static_cast<int>(i + 1)));
        row.push_back(Utf8FromCp1252(NameOf(record)));
        if (placed) {
            row.push_back(std::to_string(selection.places[i].page));
            row.push_back(std::to_string(selection.places[i].tile));
        }
        TargetColour target;
        if (selection.targets.empty()) {
            const Lab lab = converter.LabOf(record.red, record.green, record.blue);
            target = {lab.L, lab.a, lab.b};
        } else {
            target = selection.targets[i];
        }
        for (double value : {target.L, target.a, target.b}) row.push_back(Fixed(value, 4));
        // Per cent, to two places: each of the 256 amounts keeps its own.
        for (size_t ink = 0; ink < device.size(); ++ink)
            row.push_back(Fixed(record.output[ink] * 100.0 / 255, 2));
        // The cells must match the fields in number, or WriteCgats throws: with places and 4 inks
        // that is 2 + 2 + 3 + 4 = 11, without places 9.
        table.rows.push_back(row);
    }
    return WriteCgats(table);
}

// The bytes go unnamed because the answer is the same for any content; the source only opens the
// message.
ImportedPalette ReadCgatsReference(const std::string&, const std::string& source) {
    throw FormatError(source +
                      ": a CGATS file holds targets or measurements, not a palette: verify compares it "
                      "with a palette's records");
}

const FormatCodec kCgatsCodec = {WriteCgatsReference, ReadCgatsReference};

}  // namespace tool
