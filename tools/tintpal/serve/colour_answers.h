// What the web page's colour questions need of Lab colours: the Lab of the
// colour asked and the records nearest to it by CIEDE2000, as match finds
// them. A build without Lab colours links colour_answers_absent.cpp, which
// takes RGB only and finds no nearest records.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "records_listener.h"
#include "settings_filter.h"
#include "tintpal.h"

namespace tool {

struct AskedColour {
    COLORREF rgb;                              // what the driver's lookup is given
    std::optional<std::array<double, 3>> lab;  // L, a, b where this build has Lab colours
};

struct NearRecord {
    int index;
    double deltaE;
};

// Each record's Lab is kept beside it, converted when the record changes
// (a colour once, however many records share it): the records' colours
// stay the same from one question to the next. Questions are asked under
// the session's read lock, changes told under its write lock.
class ColourAnswers : public RecordsListener {
public:
    ColourAnswers();
    ~ColourAnswers();
    ColourAnswers(const ColourAnswers&) = delete;
    ColourAnswers& operator=(const ColourAnswers&) = delete;

    // Whether this build has Lab colours and nearest records.
    static bool Built();

    // "#RRGGBB", "R,G,B" or "lab:L,a,b" (the sRGB colour nearest to the Lab
    // for the lookup); a bad colour is a Failure whose sentence says why.
    AskedColour Asked(const std::string& text) const;

    // The `count` records nearest to `asked` among those `filter` selects,
    // nearest first.
    std::vector<NearRecord> Nearest(const CTintmatchPalette& palette, const SettingsFilter& filter,
                                    const AskedColour& asked, size_t count) const;

    void Rebuild(const CTintmatchPalette& palette) override;
    void TakeRebuilt() override;
    void Replaced(const CTintmatchPalette& palette, int index, const PR_PALETTE_RECORD_V3& before) override;
    void Inserted(const CTintmatchPalette& palette, int index) override;
    void Removed(const CTintmatchPalette& palette, int index, const PR_PALETTE_RECORD_V3& removed) override;

private:
    struct Labs;
    std::unique_ptr<Labs> labs_;
};

}  // namespace tool
