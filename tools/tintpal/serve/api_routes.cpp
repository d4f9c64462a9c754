/*
 * Answers the page's requests over one palette session. AddRoutes makes the caches, has the
 * session tell them of changes, then binds each path to a function that turns the request into
 * JSON or a file. Queries and bodies become a selection, a filter or a download choice before the
 * records are walked. The reading routes bound here run whole inside Locked, while a download
 * takes the read lock itself and only for as long as it copies records. Positions in the palette
 * hold only under that lock, so the page is given ids to refer to records by.
 */
#include "api_routes.h"

#include <httplib.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "colour_answers.h"
#include "downloads.h"
#include "file_routes.h"
#include "page_assets.h"
#include "palette_names.h"
#include "palette_summary.h"
#include "record_routes.h"
#include "record_selection.h"
#include "record_texts.h"
#include "route_support.h"
#include "settings_filter.h"
#include "text_encoding.h"
#include "verify_routes.h"

namespace tool {
namespace {

// Records sent in one answer at most: the page asks for what it shows.
const int kMostRecordsAnswered = 2000;
// The upper end of the range that Ask allows for `count`, which is 5 when the body leaves it out.
const int kMostMatches = 50;

// A parameter given twice keeps its last value here, as the loop overwrites the earlier one,
// whereas get_param_value reads the first.
std::map<std::string, std::string> ParamsOf(const httplib::Request& request) {
    std::map<std::string, std::string> params;
    for (const auto& param : request.params) params[param.first] = param.second;
    return params;
}

// The page's filters as /api/records and /api/groups take them.
RecordSelection SelectionOf(const httplib::Request& request) {
    RecordSelection selection;
    selection.settings = FilterOf(ParamsOf(request));
    // An empty "type=" means no filter, the same as leaving it out, so it must not reach NumberIn
    // as a number.
    if (request.has_param("type") && !request.get_param_value("type").empty())
        selection.type = NumberIn(request.get_param_value("type"), "type", 0, 255);
    selection.search = NameSearch(request.get_param_value("q"));
    return selection;
}

// The positions of the records that `selection` selects from the
// `offset`-th on, at most `limit`; returns how many it selects in all.
int Window(const CTintmatchPalette& palette, const RecordSelection& selection, int offset, int limit,
           std::vector<int>& window) {
    // With no filter the position in the selection is the position in the palette, so the window
    // is read off directly and the size is the total. Comparing i - offset with the limit stops
    // the loop after `limit` records.
    if (selection.All()) {
        for (int i = offset; i < palette.GetSize() && i - offset < limit; ++i) window.push_back(i);
        return palette.GetSize();
    }
    int total = 0;
    for (int i = 0; i < palette.GetSize(); ++i) {
        if (!selection.Selects(palette.GetData()[i])) continue;
        // `total` is the rank of this record among those selected, counted before it is raised. If
        // records 1, 4, 6 and 9 are selected, offset 1 and limit 2 give 4 and 6, and the walk
        // still goes to the end to return 4.
        if (total >= offset && total < offset + limit) window.push_back(i);
        ++total;
    }
    return total;
}

// GET /api/records?offset&limit&printer..paper&type&q: a window of the
// records that the filters select, and how many they select, as the JSON
// text of {"total", "offset", "revision", "records": [RecordOf...]}.
std::string Records(const PaletteSession& session, const RecordTexts& texts,
                    const httplib::Request& request) {
    const RecordSelection selection = SelectionOf(request);
    // The bound of 1 << 30 keeps the sum offset + limit in Window inside an int: with the largest
    // limit it is 1,073,743,824.
    const int offset =
        request.has_param("offset") ? NumberIn(request.get_param_value("offset"), "offset", 0, 1 << 30) : 0;
    const int limit = request.has_param("limit")
                          ? NumberIn(request.get_param_value("limit"), "limit", 0, kMostRecordsAnswered)
                          : 200;
    std::vector<int> window;
    const int total = Window(session.Palette(), selection, offset, limit, window);
    // The text is joined by hand because RecordTexts appends each record's JSON as finished text;
    // a Json tree would have to take it apart again. The values written here are integers and need
    // no escaping.
    std::string text = "{\"total\":" + std::to_string(total) + ",\"offset\":" + std::to_string(offset) +
                       ",\"revision\":" + std::to_string(session.Revision()) + ",\"records\":[";
    for (size_t i = 0; i < window.size(); ++i) {
        if (i > 0) text += ',';
        texts.Append(text, session, window[i]);
    }
    return text + "]}";
}

// GET /api/groups?type&q: the settings combinations with the number of
// their records that the type filter and the search select, in the order
// of the combinations.
Json Groups(const PaletteSession& session, const httplib::Request& request) {
    const RecordSelection selection = SelectionOf(request);
    const CTintmatchPalette& palette = session.Palette();
    // The map gives the order of the answer, and a combination with no selected record gets no
    // entry at all rather than a count of 0.
    std::map<Settings, int> counts;
    for (int i = 0; i < palette.GetSize(); ++i) {
        if (selection.Selects(palette.GetData()[i])) ++counts[SettingsOf(palette.GetData()[i])];
    }
    Json groups = Json::array();
    for (const auto& entry : counts)
        groups.push_back({{"settings", SettingsJson(entry.first)}, {"count", entry.second}});
    return {{"groups", groups}};
}

// The colour asked: the RGB given to the driver's lookup and, where this
// build has Lab colours, the records nearest to it by CIEDE2000, as match
// finds them.
Json Ask(const PaletteSession& session, const Json& body, const ColourAnswers& colours) {
    // The caller holds the session's lock throughout, so the positions that the lookup and Nearest
    // return still fit the palette when ids and names are read from them.
    if (!body.contains("colour") || !body["colour"].is_string())
        throw Refusal{400, "colour: expected #RRGGBB, R,G,B or lab:L,a,b"};
    const std::string text = body["colour"].get<std::string>();
    Json answer = {{"colour", text}};
    AskedColour colour;
    try {
        // A colour that cannot be read is the asker's mistake, so the Failure becomes a 400 that
        // names the field.
        colour = colours.Asked(text);
    } catch (const Failure& failure) {
        throw Refusal{400, std::string("colour: ") + failure.what()};
    }
    if (colour.lab) answer["lab"] = *colour.lab;
    const COLORREF rgb = colour.rgb;
    const unsigned asked = static_cast<unsigned>(rgb);
    // A COLORREF holds red in its lowest byte, and >> binds tighter than &. The colour #FF8000 is
    // 0x000080FF, which gives 255, 128, 0.
    answer["rgb"] = {asked & 0xFF, asked >> 8 & 0xFF, asked >> 16 & 0xFF};

    OEMDEV device = {};
    // A null device counts as none given. The lookup then gets a null pointer instead of a device
    // filled with zeros, which would be a combination of its own.
    const bool withDevice = body.contains("device") && !body["device"].is_null();
    if (withDevice) {
        const Json& given = body["device"];
        if (!given.is_object()) throw Refusal{400, "device: expected substrate, resolution, ink and paper"};
        // Each name is paired with the member it fills, so the loop below writes straight into
        // `device`. All four must be there: one left out is refused and not taken as 0.
        const std::pair<const char*, DWORD*> fields[] = {{"substrate", &device.dwSubstrate},
                                                         {"resolution", &device.dwResolution},
                                                         {"ink", &device.dwInkType},
                                                         {"paper", &device.dwPaperType}};
        for (const auto& field : fields) {
            if (!given.contains(field.first))
                throw Refusal{400, std::string("device: ") + field.first + " is missing"};
            *field.second = static_cast<DWORD>(JsonNumberIn(given[field.first], field.first, 0, 255));
        }
    }
    const LookupAnswer lookup = session.Lookup(rgb, withDevice ? &device : nullptr);
    Json found = {{"found", lookup.found}, {"device", withDevice}};
    // The record's fields are added only for a position that is not negative, since it is used as
    // an index into the palette just below.
    if (lookup.found && lookup.record >= 0) {
        const unsigned out = static_cast<unsigned>(lookup.answer);
        found["answer"] = {out & 0xFF, out >> 8 & 0xFF, out >> 16 & 0xFF};
        found["record"] = lookup.record;
        found["id"] = session.IdAt(lookup.record);
        // The names are held in code page 1252, while JSON text must be UTF-8: a byte such as 0xE9
        // for é would make the dump throw if it went in unconverted.
        found["name"] = Utf8FromCp1252(NameOf(session.Palette().GetData()[lookup.record]));
        found["edited"] = session.Edited(lookup.record);
    }
    answer["lookup"] = found;
    answer["unsaved_edits"] = session.UnsavedEdits();
    answer["revision"] = session.Revision();

    // Without Lab colours the answer ends here and has no "matches" key, which differs from an
    // empty list. `count` and `settings` are then not looked at either.
    if (!ColourAnswers::Built()) return answer;
    const int count = body.contains("count") ? JsonNumberIn(body["count"], "count", 1, kMostMatches) : 5;
    const SettingsFilter filter = FilterOfJson(body.value("settings", Json()));
    const CTintmatchPalette& palette = session.Palette();
    Json matches = Json::array();
    for (const NearRecord& neighbour : colours.Nearest(palette, filter, colour, static_cast<size_t>(count))) {
        const PR_PALETTE_RECORD_V3& record = palette.GetData()[neighbour.index];
        matches.push_back({{"id", session.IdAt(neighbour.index)},
                           {"index", neighbour.index},
                           {"name", Utf8FromCp1252(NameOf(record))},
                           {"rgb", {record.red, record.green, record.blue}},
                           {"delta_e", neighbour.deltaE},
                           {"edited", session.Edited(neighbour.index)}});
    }
    answer["matches"] = matches;
    return answer;
}

// What the download asks for: the page's filters and marked records, as
// /api/records selects them.
DownloadChoice DownloadChoiceOf(const PaletteSession& session, const Json& body) {
    DownloadChoice choice;
    choice.selection.settings = FilterOfJson(body.value("settings", Json()));
    // The default of a null Json makes a missing key and an explicit null the same: no filter.
    const Json type = body.value("type", Json());
    if (!type.is_null()) choice.selection.type = JsonNumberIn(type, "type", 0, 255);
    const Json search = body.value("q", Json());
    if (!search.is_null() && !search.is_string()) throw Refusal{400, "q: expected the text searched for"};
    choice.selection.search = NameSearch(search.is_string() ? search.get<std::string>() : "");
    const Json marked = body.value("records", Json());
    if (!marked.is_null()) {
        if (!marked.is_array()) throw Refusal{400, "records: expected a list of record ids"};
        // `marked` is set even when the list is empty, so that "none marked" stays distinct from
        // no list at all.
        choice.marked.emplace();
        for (const Json& id : marked) {
            // Ids are turned into positions here, so the choice must be used under the same lock.
            // Anything but an integer gets -1 and is refused with the ids that no record has; one
            // bad id refuses the whole download.
            const int index = id.is_number_integer() ? session.IndexOf(id.get<RecordId>()) : -1;
            if (index < 0) throw Refusal{400, "records: " + id.dump() + " is not the id of a record"};
            choice.marked->push_back(index);
        }
    }
    return choice;
}

// Tells two refusals apart: 404 for a format that is known but not made by this build, 400 for one
// that is in neither list. Both name the formats that can be had. The list of native-only formats
// must be looked through first, or its formats would get the 400.
void RefuseUnknownFormat(const std::string& format) {
    std::string made;
    for (const std::string& name : DownloadFormats()) made += (made.empty() ? "" : ", ") + name;
    const std::vector<std::string>& nativeOnly = NativeOnlyDownloadFormats();
    if (std::find(nativeOnly.begin(), nativeOnly.end(), format) != nativeOnly.end())
        throw Refusal{404, "format: " + format + " files are not in this build, which downloads " + made};
    if (std::find(DownloadFormats().begin(), DownloadFormats().end(), format) == DownloadFormats().end())
        throw Refusal{400, "format: this build downloads " + made};
}

// The records chosen are copied under the read lock; the file is made
// after it is released, however long that takes.
void DownloadAnswer(PaletteSession& session, const Json& body, httplib::Response& response) {
    const std::string format = body.value("format", "");
    // The format is checked before the lock is taken, so a request that cannot be met copies no
    // records.
    RefuseUnknownFormat(format);
    std::vector<PR_PALETTE_RECORD_V3> records;
    std::string title;
    {
        // The choice holds positions, so reading it and copying the records must share one hold of
        // the lock; an insertion between the two would shift them. The title is taken here too, to
        // belong to the same state.
        auto lock = session.ReadLock();
        records = DownloadRecords(session.Palette(), DownloadChoiceOf(session, body));
        title = Title(session);
    }
    Download download;
    try {
        download = MakeDownload(format, records, title);
    } catch (const DownloadRefused& refused) {
        // This refusal passes on a reason beside its sentence; a plain Failure has only its text.
        throw Refusal{400, refused.sentence, refused.reason};
    } catch (const Failure& failure) {
        throw Refusal{400, failure.what()};
    }
    response.set_header("Content-Disposition", ContentDisposition(download.fileName));
    response.set_content(download.bytes, download.contentType.c_str());
}

}  // namespace

// The handlers keep the shared pointers to the caches, so the caches live as long as the server
// holds its routes, beyond this call. The session and the server are taken by reference and the
// session must outlive the handlers.
void AddRoutes(httplib::Server& server, PaletteSession& session, const std::string& profile) {
    // The caches of what the records give, told of every change.
    auto colours = std::make_shared<ColourAnswers>();
    // AddFileRoutes below is handed a plain reference to this object; the pointer captured by the
    // /api/palette handler is what keeps it alive.
    auto summary = std::make_shared<SummaryCaches>();
    auto texts = std::make_shared<RecordTexts>();
    {
        // The caches are made known to the session before any route exists, so no request can
        // change a record without their hearing of it.
        auto lock = session.Lock();
        session.Listen(*texts);
        session.Listen(*colours);
        session.Listen(summary->problems);
        session.Listen(summary->counts);
    }
    // The empty alternative is "/" itself. Every path that this pattern lets through must have an
    // asset, as the result of FindPageAsset is used without a test for null.
    server.Get("/(|app\\.js|verify\\.js|app\\.css|favicon\\.svg)", [](const httplib::Request& request,
                                                                      httplib::Response& response) {
        const PageAsset* asset = FindPageAsset(request.path);
        response.set_content(reinterpret_cast<const char*>(asset->bytes), asset->size, asset->contentType);
    });
    server.Get("/api/groups", Locked(
                                  session,
                                  [&session](const httplib::Request& request, httplib::Response& response) {
                                      Answer(response, Groups(session, request));
                                  },
                                  Access::read));
    server.Get("/api/palette", Locked(
                                   session,
                                   [&session, summary](const httplib::Request&, httplib::Response& response) {
                                       Answer(response, Summary(session, *summary));
                                   },
                                   Access::read));
    server.Get("/api/records",
               Locked(
                   session,
                   [&session, texts](const httplib::Request& request, httplib::Response& response) {
                       AnswerText(response, Records(session, *texts, request));
                   },
                   Access::read));
    server.Post("/api/ask",
                Locked(
                    session,
                    [&session, colours](const httplib::Request& request, httplib::Response& response) {
                        Answer(response, Ask(session, BodyOf(request), *colours));
                    },
                    Access::read));
    // Answering and not Locked, since DownloadAnswer takes the read lock itself; Locked would hold
    // the session while the file is made.
    server.Post("/api/download",
                Answering([&session](const httplib::Request& request, httplib::Response& response) {
                    DownloadAnswer(session, BodyOf(request), response);
                }));
    AddRecordRoutes(server, session);
    AddFileRoutes(server, session, *summary);
    AddVerifyRoutes(server, session, profile);
}

}  // namespace tool
