/*
 * Answers two requests of the page: one compares a measurement file with the palette's records,
 * the other turns the failing comparisons into edited recipes. Both parse the body and the file
 * first, then take the session's lock and go through the same comparison, so a correction rests on
 * results computed afresh and not on any that the page sends. The comparison's answer carries the
 * session's revision, which the page must send back with a correction. Corrections are planned and
 * checked for all failing records before the first edit is made. Input that cannot be used leaves
 * as a thrown Refusal with its HTTP status.
 */
#include "verify_routes.h"

#include <httplib.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base64_bytes.h"
#include "candidates.h"
#include "counted.h"
#include "format_failure.h"
#include "input_file.h"
#include "palette_names.h"
#include "recipe_correction.h"
#include "recipe_inks.h"
#include "route_support.h"
#include "system_path.h"
#include "text_encoding.h"
#include "verification_report.h"

namespace tool {
namespace {

// The printer's profile that corrections are made on.
struct PrinterProfile {
    std::string name;  // the file's name, UTF-8
    InkProfile inks;
};

// The three numbers become a JSON array in the order L, a, b.
Json LabJson(const Lab& lab) { return {lab.L, lab.a, lab.b}; }

// Two decimals for sentences, such as 6.5 as "6.50"; the answer's number fields keep their full
// precision.
std::string Fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The measurement file of a request: {"name", "bytes_base64" or "text"}.
MeasurementSet SetOf(const Json& body) {
    // The order of the tests matters: a const Json may be indexed only by a key it has, and
    // get<std::string>() needs a string. A body that is no object has no "name" and is refused
    // here as well.
    if (!body.contains("name") || !body["name"].is_string() || body["name"].get<std::string>().empty())
        throw Refusal{400, "name: expected the measurement file's name"};
    const std::string name = body["name"].get<std::string>();
    std::string bytes;
    // When both are given, bytes_base64 wins, and if it is malformed the request is refused
    // without falling back on text. A value that is not a string counts as malformed.
    if (body.contains("bytes_base64")) {
        const std::optional<std::string> decoded =
            body["bytes_base64"].is_string() ? BytesOfBase64(body["bytes_base64"].get<std::string>())
                                             : std::nullopt;
        if (!decoded) throw Refusal{400, "bytes_base64: expected the file's bytes in base64"};
        bytes = *decoded;
    } else if (body.contains("text") && body["text"].is_string()) {
        bytes = body["text"].get<std::string>();
    } else {
        throw Refusal{400, "expected the measurement file's contents as bytes_base64 or text"};
    }
    try {
        // The name goes along so that the reader's message can say which file it means.
        return {name, ReadMeasurements(bytes, name)};
    } catch (const FormatError& error) {
        throw Refusal{400, error.what(), "measurements"};
    }
}

double ToleranceOf(const Json& body) {
    // Missing and null both mean the default, 2.0. Otherwise both ends are allowed: 0 and 100
    // pass, -1 and "2" are refused.
    if (!body.contains("tolerance") || body["tolerance"].is_null()) return 2.0;
    const Json& given = body["tolerance"];
    if (!given.is_number() || given.get<double>() < 0 || given.get<double>() > 100)
        throw Refusal{400, "tolerance: expected a dE00 from 0 to 100"};
    return given.get<double>();
}

// The measurements of `set` compared with the records as they stand (unsaved
// edits included), chosen and matched as verify chooses and matches them.
VerifiedPalette Verified(const PaletteSession& session, const Json& body, MeasurementSet set) {
    VerifiedPalette verified;
    verified.title = Title(session);
    verified.sets.push_back(std::move(set));
    // Without "settings" the filter is made from JSON null. Calling value() needs an object, which
    // SetOf has already made sure of.
    const SettingsFilter filter = FilterOfJson(body.value("settings", Json()));
    const CTintmatchPalette& palette = session.Palette();
    verified.candidates = CandidatesOf(palette.GetData(), palette.GetSize(), filter, verified.sets);
    // Refused before anything is compared, so a selection without records does not look like a
    // palette that passed.
    if (verified.candidates.empty())
        throw Refusal{400, "no record of " + verified.title + " is selected to verify", "no_records"};
    const std::vector<std::string> warnings = UnusedLibraryWarnings(verified.sets);
    verified.result = Verify(verified.candidates, verified.sets, ToleranceOf(body));
    // Put in front of the comparison's own warnings.
    verified.result.warnings.insert(verified.result.warnings.begin(), warnings.begin(), warnings.end());
    return verified;
}

Json ProfileJson(const PrinterProfile* profile) {
    if (!profile) return nullptr;
    return {
        {"name", profile->name}, {"space", profile->inks.SpaceName()}, {"inks", profile->inks.InkCount()}};
}

// verify --format json's answer, each record also by its id.
Json VerificationAnswer(const PaletteSession& session, const VerifiedPalette& verified,
                        const PrinterProfile* profile) {
    Json answer = VerificationJson(verified);
    for (const char* list : {"comparisons", "unmeasured"}) {
        // An index is a record's place in the palette, so it is turned into the id while the lock
        // is still held and the places cannot shift.
        for (Json& record : answer[list]) record["id"] = session.IdAt(record["index"].get<int>());
    }
    answer["profile"] = ProfileJson(profile);
    answer["revision"] = session.Revision();
    return answer;
}

// The corrections of the failing records, each an edit of the tab's that
// its undo takes back; refused whole when a record changed after the
// revision the page verified at.
Json Corrections(PaletteSession& session, const Json& body, MeasurementSet set, const std::string& tab,
                 const PrinterProfile* profile) {
    // The refusals that need no comparison come first, so nothing is computed for a request that
    // could not be carried out anyway.
    if (!profile) {
        throw Refusal{
            409,
            "the server has no printer profile to correct recipes on: start it with tintpal serve " +
                Title(session) + " --profile PRINTER.icc",
            "no_profile"};
    }
    if (session.JournalLeft()) {
        throw Refusal{409,
                      "the unsaved edits of a session that stopped are waiting: restore, copy or discard "
                      "them before correcting",
                      "journal"};
    }
    const long long seen = RevisionOf(body);
    const VerifiedPalette verified = Verified(session, body, std::move(set));
    // Taken from the result and not from the body, so that the default is already filled in.
    const double tolerance = verified.result.tolerance;
    const size_t inks = static_cast<size_t>(profile->inks.InkCount());
    CorrectionSettings settings;
    // As much as all inks at 255 together, so 4 x 255 = 1020 for a CMYK profile.
    settings.totalLimit = 255.0 * static_cast<double>(inks);

    // What the first loop finds out about a failing record and the second needs to edit it. Two
    // loops are needed because a stale record may turn up last, when earlier ones would already
    // have been changed.
    struct Planned {
        RecordReadings record;
        RecordId id;
        double deltaE;
    };
    std::vector<Planned> failing;
    for (const RecordReadings& record : MeanReadings(verified.result)) {
        const CandidateRecord& candidate = verified.candidates[record.record];
        // Judged by the mean of the record's readings, so one outlying reading does not decide
        // alone. A difference equal to the tolerance passes: at 2.0, a record at exactly 2.0 is
        // left out.
        const double deltaE = DeltaE00(record.measured, candidate.target);
        if (deltaE <= tolerance) continue;
        const RecordId id = session.IdAt(candidate.index);
        // Compares with the revision the page saw; a record changed since then may no longer have
        // the recipe that was printed and measured.
        const WriteCheck check = session.CheckWrite(id, seen);
        if (check.verdict != WriteCheck::ok)
            throw Refusal{409,
                          "Nothing corrected: " + check.sentence +
                              ". Verify again to correct the recipes as they are now",
                          "stale"};
        failing.push_back({record, id, deltaE});
    }

    // An explicit array, so that an answer without failing records has [] and not null.
    Json records = Json::array();
    size_t changed = 0, outside = 0, uncovered = 0;
    for (const Planned& planned : failing) {
        const CandidateRecord& candidate = verified.candidates[planned.record.record];
        // A copy: changes to it reach the palette only through session.Replace, which also enters
        // them as the tab's edit.
        PR_PALETTE_RECORD_V3 record = session.Palette().GetData()[candidate.index];
        Json one = {{"id", planned.id},
                    {"index", candidate.index},
                    {"name", candidate.name},
                    {"target", LabJson(candidate.target)},
                    {"measured", LabJson(planned.record.measured)},
                    {"readings", planned.record.readings},
                    {"delta_e", planned.deltaE},
                    {"covered", ProfileCovers(inks, record)}};
        // Not an error: the record stays in the answer with a sentence in place of a new recipe,
        // and the others are still corrected.
        if (!ProfileCovers(inks, record)) {
            ++uncovered;
            one["text"] = QuotedUtf8Name(candidate.name) + " is left as it was: its recipe uses " +
                          std::to_string(InksUsed(record)) + " inks, the profile has " +
                          std::to_string(inks) + " (" + profile->inks.SpaceName() + ")";
            records.push_back(one);
            continue;
        }
        const Inks old = RecipeOf(record, inks);
        const RecipeCorrection correction =
            CorrectRecipe(profile->inks, old, planned.record.measured, candidate.target, settings);
        one["old_recipe"] = old;
        one["new_recipe"] = correction.recipe;
        one["predicted"] = LabJson(correction.predicted);
        one["predicted_delta_e"] = correction.predictedDeltaE;
        one["outside_gamut"] = correction.outsideGamut;
        // The recipe is used all the same; the answer adds the colour that was aimed at instead of
        // the target.
        if (correction.outsideGamut) {
            ++outside;
            one["nearest_reachable"] = LabJson(correction.aim);
        }
        one["changed"] = old != correction.recipe;
        // An equal recipe makes no edit, so it costs no undo step and does not raise the revision.
        if (old != correction.recipe) {
            SetRecipe(record, correction.recipe);
            session.Replace(planned.id, record, tab);
            ++changed;
        }
        records.push_back(one);
    }
    // The counts need not add up: of 5 failing records, 3 corrected and 1 not covered leave 1
    // whose recipe came out unchanged.
    const std::string text =
        Counted(failing.size(), "measured record") + " failing at dE00 " + Fixed(tolerance) + ": " +
        std::to_string(changed) + " corrected as unsaved edits (" + std::to_string(outside) +
        " outside the gamut), " + std::to_string(uncovered) + " not covered by the profile's inks";
    return {
        {"text", text},       {"profile", ProfileJson(profile)}, {"tolerance", tolerance},
        {"records", records}, {"revision", session.Revision()},  {"unsaved_edits", session.UnsavedEdits()}};
}

// An empty path gives a null pointer, which the routes take as having no profile. A file that
// opens but holds no usable profile becomes a Failure.
std::shared_ptr<const PrinterProfile> ReadProfile(const std::string& path) {
    if (path.empty()) return nullptr;
    const std::string bytes = InputFile(path).Contents();
    try {
        return std::make_shared<const PrinterProfile>(
            PrinterProfile{Utf8Path(FsPath(path).filename()), InkProfile(bytes, path)});
    } catch (const std::runtime_error& error) {
        throw Failure(kFailed, error.what());
    }
}

}  // namespace

// The handlers keep a reference to the session, which must therefore outlive the server's use of
// them, and share one profile that is read here once; later changes to its file are not noticed.
void AddVerifyRoutes(httplib::Server& server, PaletteSession& session, const std::string& profilePath) {
    std::shared_ptr<const PrinterProfile> profile = ReadProfile(profilePath);
    // The file is read before the session is held: other requests need not
    // wait for it.
    server.Post("/api/verify",
                Answering([&session, profile](const httplib::Request& request, httplib::Response& response) {
                    const Json body = BodyOf(request);
                    MeasurementSet set = SetOf(body);
                    // A read lock is enough, as comparing changes nothing. It is held until the
                    // answer is written, so the ids and the revision belong to the same state.
                    auto lock = session.ReadLock();
                    Answer(response, VerificationAnswer(session, Verified(session, body, std::move(set)),
                                                        profile.get()));
                }));
    server.Post("/api/verify/corrections",
                Answering([&session, profile](const httplib::Request& request, httplib::Response& response) {
                    const Json body = BodyOf(request);
                    MeasurementSet set = SetOf(body);
                    const std::string tab = TabOf(request);
                    // The full lock, because Corrections edits: between its check of the revisions
                    // and its last edit no other request may change a record.
                    auto lock = session.Lock();
                    Answer(response, Corrections(session, body, std::move(set), tab, profile.get()));
                }));
}

}  // namespace tool
