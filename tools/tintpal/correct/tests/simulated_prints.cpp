/*
 * Links palette records to the simulated printer. SeedRecipes turns each record's RGB into a Lab
 * target and stores the profile's recipe for it; SimulatedTi3 later reads such recipes back,
 * measures them and writes the results as a CGATS table.
 */
#include "simulated_prints.h"

#include <cstdio>

#include "cgats_writer.h"
#include "palette_names.h"
#include "recipe_inks.h"
#include "text_encoding.h"

namespace tool {

namespace {

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

Lab TargetOf(const PR_PALETTE_RECORD_V3& record) {
    // Built on the first call and reused for every later record.
    static const LabConverter converter;
    return converter.LabOf(record.red, record.green, record.blue);
}

void SeedRecipes(const ProfileRecipes& recipes, std::vector<PR_PALETTE_RECORD_V3>& records) {
    for (PR_PALETTE_RECORD_V3& record : records) {
        const Inks recipe = recipes.RecipeOf(TargetOf(record));
        // The loop covers every slot, so amounts left from an earlier recipe are cleared beyond
        // the profile's inks.
        for (size_t i = 0; i < sizeof record.output; ++i)
            record.output[i] = static_cast<BYTE>(i < recipe.size() ? recipe[i] : 0);
    }
}

std::string SimulatedTi3(const SimulatedPrinter& printer, const std::vector<PR_PALETTE_RECORD_V3>& records) {
    CgatsTable table;
    table.identifier = "CTI3";
    table.keywords = {{"DESCRIPTOR", "simulated printer"},
                      {"ORIGINATOR", "tintpal tests"},
                      {"DEVICE_CLASS", "OUTPUT"},
                      {"COLOR_REP", "CMYK_LAB"}};
    // The rows below push their values in exactly this order.
    table.fields = {"SAMPLE_ID", "SAMPLE_NAME", "CMYK_C", "CMYK_M", "CMYK_Y",
                    "CMYK_K",    "LAB_L",       "LAB_A",  "LAB_B"};
    for (const PR_PALETTE_RECORD_V3& record : records) {
        // An amount in the fifth slot, for example, makes the recipe reach 5 inks, and the record
        // is skipped.
        if (!ProfileCovers(4, record)) continue;
        const Inks recipe = RecipeOf(record, 4);
        const Lab lab = printer.Measure(recipe);
        // Numbering by rows written leaves no gap for skipped records.
        std::vector<std::string> row = {std::to_string(table.rows.size() + 1),
                                        Utf8FromCp1252(NameOf(record))};
        for (double ink : recipe) row.push_back(Fixed(ink * 100 / 255, 2));
        for (double value : {lab.L, lab.a, lab.b}) row.push_back(Fixed(value, 4));
        table.rows.push_back(row);
    }
    return WriteCgats(table);
}

}  // namespace tool
