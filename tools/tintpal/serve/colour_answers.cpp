/*
 * Answers colour questions by turning the text asked into Lab and searching a vector of Labs that
 * runs parallel to the palette's records. The listener calls keep the two in step: a single change
 * touches the same index in both, while a full rebuild fills a second vector that is then swapped
 * in.
 */
#include "colour_answers.h"

#include <cstdint>
#include <unordered_map>

#include "colour_text.h"
#include "lab_colour.h"
#include "nearest_colours.h"
#include "palette_names.h"

namespace tool {

struct ColourAnswers::Labs {
    LabConverter converter;
    std::unordered_map<std::uint32_t, Lab> byColour;
    std::vector<Lab> ofRecord;  // beside each record of the palette
    std::vector<Lab> rebuilt;   // beside each record read anew, until taken

    // Packs red into the low byte, so 1, 2, 3 becomes 0x030201, and converts only on a miss. It
    // may write to the map, so calls must not overlap.
    Lab Of(const PR_PALETTE_RECORD_V3& record) {
        const std::uint32_t key =
            static_cast<std::uint32_t>(record.red | record.green << 8 | record.blue << 16);
        auto found = byColour.find(key);
        if (found != byColour.end()) return found->second;
        return byColour.emplace(key, converter.LabOf(record.red, record.green, record.blue)).first->second;
    }
};

ColourAnswers::ColourAnswers() : labs_(new Labs) {}
ColourAnswers::~ColourAnswers() = default;

bool ColourAnswers::Built() { return true; }

AskedColour ColourAnswers::Asked(const std::string& text) const {
    const Lab lab = LabOfColourText(text, labs_->converter);
    COLORREF rgb = 0;
    if (text.compare(0, 4, "lab:") == 0) {
        // The lookup takes RGB: the sRGB colour nearest to the Lab asked.
        std::array<std::uint8_t, 3> nearest = labs_->converter.RgbOf(lab);
        rgb = static_cast<COLORREF>(nearest[0] | nearest[1] << 8 | nearest[2] << 16);
    } else {
        rgb = ParseColour(text);
    }
    return {rgb, std::array<double, 3>{lab.L, lab.a, lab.b}};
}

std::vector<NearRecord> ColourAnswers::Nearest(const CTintmatchPalette& palette, const SettingsFilter& filter,
                                               const AskedColour& asked, size_t count) const {
    // The Lab must be present, as it is in what Asked returns.
    const Lab query = {(*asked.lab)[0], (*asked.lab)[1], (*asked.lab)[2]};
    const PR_PALETTE_RECORD_V3* records = palette.GetData();
    std::vector<NearRecord> nearest;
    for (const NearColour& neighbour :
         NearestColours(labs_->ofRecord, query, count, [&](size_t i) { return filter.Matches(records[i]); }))
        nearest.push_back({static_cast<int>(neighbour.position), neighbour.deltaE});
    return nearest;
}

void ColourAnswers::Rebuild(const CTintmatchPalette& palette) {
    // Readers never touch the colours converted, only the changes do.
    labs_->rebuilt.clear();
    // The Labs in use stay untouched here, so questions can still be answered from them until
    // TakeRebuilt.
    labs_->rebuilt.reserve(static_cast<size_t>(palette.GetSize()));
    for (int i = 0; i < palette.GetSize(); ++i) labs_->rebuilt.push_back(labs_->Of(palette.GetData()[i]));
}

// The old Labs move to the spare vector and stay there until the next Rebuild clears them, so each
// call needs a Rebuild before it.
void ColourAnswers::TakeRebuilt() { labs_->ofRecord.swap(labs_->rebuilt); }

void ColourAnswers::Replaced(const CTintmatchPalette& palette, int index, const PR_PALETTE_RECORD_V3&) {
    // The palette must already hold the new record at this index.
    labs_->ofRecord[static_cast<size_t>(index)] = labs_->Of(palette.GetData()[index]);
}

void ColourAnswers::Inserted(const CTintmatchPalette& palette, int index) {
    labs_->ofRecord.insert(labs_->ofRecord.begin() + index, labs_->Of(palette.GetData()[index]));
}

void ColourAnswers::Removed(const CTintmatchPalette&, int index, const PR_PALETTE_RECORD_V3&) {
    labs_->ofRecord.erase(labs_->ofRecord.begin() + index);
}

}  // namespace tool
