// A build without Lab colours: colours are asked as RGB, and no record is
// found nearest.
#include "colour_answers.h"
#include "failure.h"
#include "palette_names.h"

namespace tool {

struct ColourAnswers::Labs {};

ColourAnswers::ColourAnswers() = default;
ColourAnswers::~ColourAnswers() = default;

bool ColourAnswers::Built() { return false; }

AskedColour ColourAnswers::Asked(const std::string& text) const {
    if (text.compare(0, 4, "lab:") == 0)
        throw Failure(
            kBadUsage,
            "this build has no Lab colours (it was built without Little CMS): it takes #RRGGBB or R,G,B");
    return {ParseColour(text), std::nullopt};
}

std::vector<NearRecord> ColourAnswers::Nearest(const CTintmatchPalette&, const SettingsFilter&,
                                               const AskedColour&, size_t) const {
    return {};
}

// Without Lab colours there is nothing to keep beside the records.
void ColourAnswers::Rebuild(const CTintmatchPalette&) {}
void ColourAnswers::TakeRebuilt() {}
void ColourAnswers::Replaced(const CTintmatchPalette&, int, const PR_PALETTE_RECORD_V3&) {}
void ColourAnswers::Inserted(const CTintmatchPalette&, int) {}
void ColourAnswers::Removed(const CTintmatchPalette&, int, const PR_PALETTE_RECORD_V3&) {}

}  // namespace tool
