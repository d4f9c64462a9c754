/*
 * Builds the JSON objects for the page's first view from two sources, the session and the caches
 * kept beside its records. Summary fills three arrays, then places them next to the single values;
 * SettingsJson gives the parts of a settings tuple their names and starts each combination's
 * entry. The caller must hold the session's lock, because the caches change along with the
 * records.
 */
#include "palette_summary.h"

#include <httplib.h>

#include "colour_answers.h"
#include "csv_report.h"
#include "downloads.h"
#include "palette_names.h"

namespace tool {

// The parts are taken by position, so this order has to follow that of the Settings tuple.
Json SettingsJson(const Settings& s) {
    return {{"printer", std::get<0>(s)}, {"substrate", std::get<1>(s)}, {"resolution", std::get<2>(s)},
            {"ink", std::get<3>(s)},     {"paper", std::get<4>(s)},     {"mode", std::get<5>(s)}};
}

Json Summary(const PaletteSession& session, const SummaryCaches& caches) {
    const CTintmatchPalette& palette = session.Palette();
    Json combinationList = Json::array();
    // The map gives the combinations in sorted order, and one whose count fell to 0 is already
    // gone from it.
    for (const auto& entry : caches.counts.Combinations()) {
        Json combination = SettingsJson(entry.first);
        combination["count"] = entry.second;
        combinationList.push_back(combination);
    }
    Json typeList = Json::array();
    for (const auto& entry : caches.counts.Types())
        typeList.push_back({{"type", entry.first}, {"count", entry.second}});
    Json problems = Json::array();
    // An oddity belongs to no single record, hence the two nulls.
    for (const std::string& oddity : session.Oddities())
        problems.push_back({{"record", nullptr}, {"id", nullptr}, {"text", oddity}});
    for (const RecordProblem& problem : caches.problems.List(palette))
        problems.push_back(
            {{"record", problem.record}, {"id", session.IdAt(problem.record)}, {"text", problem.sentence}});
    const bool match = ColourAnswers::Built();
    return {{"file", Title(session)},
            {"layout", LayoutLabel(palette.version)},
            {"count", palette.GetSize()},
            {"revision", session.Revision()},
            {"unsaved_edits", session.UnsavedEdits()},
            {"changed_on_disk", session.ChangedOnDisk()},
            // The longest name a CSV download keeps, for the page to warn of while a name is typed.
            {"csv_longest_name", LongestCsvName(TINTPAL_CURRENT_VERSION)},
            {"journal", JournalJson(session)},
            {"features",
             {{"match", match},
              {"lab_colours", match},
              {"downloads", DownloadFormats()},
              {"native_only_downloads", NativeOnlyDownloadFormats()}}},
            {"combinations", combinationList},
            {"types", typeList},
            {"problems", problems}};
}

}  // namespace tool
