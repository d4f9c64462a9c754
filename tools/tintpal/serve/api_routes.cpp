#include "api_routes.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "colour_answers.h"
#include "csv_report.h"
#include "downloads.h"
#include "failure.h"
#include "page_assets.h"
#include "palette_names.h"
#include "palette_problems.h"
#include "palette_session.h"
#include "record_json.h"
#include "request_guard.h"
#include "settings_filter.h"
#include "system_path.h"
#include "text_encoding.h"

namespace tool {
namespace {

using Json = nlohmann::ordered_json;

// Records sent in one answer at most: the page asks for what it shows.
const int kMostRecordsAnswered = 2000;
const int kMostMatches = 50;
// Where the page's file takes the session's token.
const char kTokenMark[] = "@TOKEN@";

// A request that cannot be served as asked; the handler answers it as an error.
struct Refusal {
    int status;
    std::string sentence;
};

void Answer(httplib::Response& response, const Json& body, int status = 200) {
    response.status = status;
    // A file's name need not be UTF-8: such bytes are replaced, never a failure.
    response.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

Json BodyOf(const httplib::Request& request) {
    if (request.body.empty()) return Json::object();
    Json body = Json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        throw Refusal{400, "the request's body is not a JSON object"};
    return body;
}

// A whole number from a query parameter or a JSON field, within [low, high].
int NumberIn(const std::string& text, const std::string& field, int low, int high) {
    bool digits = !text.empty() && text.size() < 10 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
    int value = digits ? std::stoi(text) : -1;
    if (!digits || value < low || value > high) {
        throw Refusal{400, field + ": expected a whole number from " + std::to_string(low) + " to " +
                               std::to_string(high)};
    }
    return value;
}

int JsonNumberIn(const Json& value, const std::string& field, int low, int high) {
    if (!value.is_number_integer()) throw Refusal{400, field + ": expected a whole number"};
    return NumberIn(std::to_string(value.get<long long>()), field, low, high);
}

// The settings filter of the page: printer, substrate, mode, resolution, ink,
// paper, each optional.
SettingsFilter FilterOf(const std::map<std::string, std::string>& given) {
    SettingsFilter filter;
    const std::pair<const char*, std::optional<int>*> fields[] = {
        {"printer", &filter.printer}, {"substrate", &filter.substrate},
        {"mode", &filter.mode},       {"resolution", &filter.resolution},
        {"ink", &filter.ink},         {"paper", &filter.paper},
    };
    for (const auto& field : fields) {
        auto found = given.find(field.first);
        if (found != given.end() && !found->second.empty())
            *field.second = NumberIn(found->second, field.first, 0, 255);
    }
    return filter;
}

std::map<std::string, std::string> ParamsOf(const httplib::Request& request) {
    std::map<std::string, std::string> params;
    for (const auto& param : request.params) params[param.first] = param.second;
    return params;
}

std::map<std::string, std::string> SettingsOfJson(const Json& object) {
    std::map<std::string, std::string> given;
    if (object.is_null()) return given;
    if (!object.is_object()) throw Refusal{400, "settings: expected an object"};
    for (const auto& item : object.items()) {
        if (item.value().is_null()) continue;
        if (!item.value().is_number_integer()) throw Refusal{400, item.key() + ": expected a whole number"};
        given[item.key()] = std::to_string(item.value().get<long long>());
    }
    return given;
}

// ASCII letters folded, so that a search ignores case.
std::string Folded(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

Json RecordOf(const PaletteSession& session, int index) {
    Json record = RecordJson(index, session.Palette().GetData()[index]);
    record["edited"] = session.Edited(index);
    return record;
}

int IndexOf(const httplib::Request& request, const PaletteSession& session) {
    const std::string text = request.matches[1];
    int index = text.size() < 10 ? std::stoi(text) : -1;
    if (index < 0 || index >= session.Palette().GetSize())
        throw Refusal{404, "there is no record " + text + ": the palette holds " +
                               std::to_string(session.Palette().GetSize())};
    return index;
}

std::string Title(const PaletteSession& session) { return Utf8Path(FsPath(session.Path()).filename()); }

Json SettingsJson(const Settings& s) {
    return {{"printer", std::get<0>(s)}, {"substrate", std::get<1>(s)}, {"resolution", std::get<2>(s)},
            {"ink", std::get<3>(s)},     {"paper", std::get<4>(s)},     {"mode", std::get<5>(s)}};
}

Json Summary(const PaletteSession& session) {
    const CTintmatchPalette& palette = session.Palette();
    std::map<Settings, int> combinations;
    std::map<int, int> types;
    for (int i = 0; i < palette.GetSize(); ++i) {
        ++combinations[SettingsOf(palette.GetData()[i])];
        ++types[palette.GetData()[i].type];
    }
    Json combinationList = Json::array();
    for (const auto& entry : combinations) {
        Json combination = SettingsJson(entry.first);
        combination["count"] = entry.second;
        combinationList.push_back(combination);
    }
    Json typeList = Json::array();
    for (const auto& entry : types) typeList.push_back({{"type", entry.first}, {"count", entry.second}});
    Json problems = Json::array();
    for (const std::string& oddity : session.Oddities())
        problems.push_back({{"record", nullptr}, {"text", oddity}});
    for (const RecordProblem& problem : RecordProblems(palette))
        problems.push_back({{"record", problem.record}, {"text", problem.sentence}});
    const bool match = ColourAnswers::Built();
    return {{"file", Title(session)},
            {"layout", LayoutLabel(palette.version)},
            {"count", palette.GetSize()},
            {"unsaved_edits", session.UnsavedEdits()},
            {"changed_on_disk", session.ChangedOnDisk()},
            // The longest name a CSV download keeps, for the page to warn of while a name is typed.
            {"csv_longest_name", LongestCsvName(TINTPAL_CURRENT_VERSION)},
            {"features",
             {{"match", match},
              {"lab_colours", match},
              {"downloads", DownloadFormats()},
              {"native_only_downloads", NativeOnlyDownloadFormats()}}},
            {"combinations", combinationList},
            {"types", typeList},
            {"problems", problems}};
}

// What the page's filters select: a settings filter, a type, a search in
// the names (ignoring the case of ASCII letters).
struct Selection {
    SettingsFilter filter;
    std::optional<int> type;
    std::string search;

    bool Selects(const PR_PALETTE_RECORD_V3& record) const {
        return filter.Matches(record) && (!type || record.type == *type) &&
               (search.empty() || Folded(Utf8FromCp1252(NameOf(record))).find(search) != std::string::npos);
    }
};

Selection SelectionOf(const httplib::Request& request) {
    Selection selection;
    selection.filter = FilterOf(ParamsOf(request));
    if (request.has_param("type") && !request.get_param_value("type").empty())
        selection.type = NumberIn(request.get_param_value("type"), "type", 0, 255);
    selection.search = Folded(request.get_param_value("q"));
    return selection;
}

// GET /api/records?offset&limit&printer..paper&type&q: a window of the
// records that the filters select, and how many they select.
Json Records(const PaletteSession& session, const httplib::Request& request) {
    const Selection selection = SelectionOf(request);
    const int offset =
        request.has_param("offset") ? NumberIn(request.get_param_value("offset"), "offset", 0, 1 << 30) : 0;
    const int limit = request.has_param("limit")
                          ? NumberIn(request.get_param_value("limit"), "limit", 0, kMostRecordsAnswered)
                          : 200;
    const CTintmatchPalette& palette = session.Palette();
    Json records = Json::array();
    int total = 0;
    for (int i = 0; i < palette.GetSize(); ++i) {
        if (!selection.Selects(palette.GetData()[i])) continue;
        if (total >= offset && total < offset + limit) records.push_back(RecordOf(session, i));
        ++total;
    }
    return {{"total", total}, {"offset", offset}, {"records", records}};
}

// GET /api/groups?type&q: the settings combinations with the number of
// their records that the type filter and the search select, in the order
// of the combinations.
Json Groups(const PaletteSession& session, const httplib::Request& request) {
    const Selection selection = SelectionOf(request);
    const CTintmatchPalette& palette = session.Palette();
    std::map<Settings, int> counts;
    for (int i = 0; i < palette.GetSize(); ++i) {
        if (selection.Selects(palette.GetData()[i])) ++counts[SettingsOf(palette.GetData()[i])];
    }
    Json groups = Json::array();
    for (const auto& entry : counts)
        groups.push_back({{"settings", SettingsJson(entry.first)}, {"count", entry.second}});
    return {{"groups", groups}};
}

// A record for the page to start from: type 2, every other field zero.
PR_PALETTE_RECORD_V3 NewRecord() {
    PR_PALETTE_RECORD_V3 record = {};
    record.type = 2;
    return record;
}

PR_PALETTE_RECORD_V3 Changed(const PR_PALETTE_RECORD_V3& record, const Json& changes) {
    try {
        return RecordWithChanges(record, changes);
    } catch (const BadField& bad) {
        throw Refusal{400, bad.what()};
    }
}

// The colour asked: the RGB given to the driver's lookup and, where this
// build has Lab colours, the records nearest to it by CIEDE2000, as match
// finds them.
Json Ask(PaletteSession& session, const Json& body, ColourAnswers& colours) {
    if (!body.contains("colour") || !body["colour"].is_string())
        throw Refusal{400, "colour: expected #RRGGBB, R,G,B or lab:L,a,b"};
    const std::string text = body["colour"].get<std::string>();
    Json answer = {{"colour", text}};
    AskedColour colour;
    try {
        colour = colours.Asked(text);
    } catch (const Failure& failure) {
        throw Refusal{400, std::string("colour: ") + failure.what()};
    }
    if (colour.lab) answer["lab"] = *colour.lab;
    const COLORREF rgb = colour.rgb;
    const unsigned asked = static_cast<unsigned>(rgb);
    answer["rgb"] = {asked & 0xFF, asked >> 8 & 0xFF, asked >> 16 & 0xFF};

    OEMDEV device = {};
    const bool withDevice = body.contains("device") && !body["device"].is_null();
    if (withDevice) {
        const Json& given = body["device"];
        if (!given.is_object()) throw Refusal{400, "device: expected substrate, resolution, ink and paper"};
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
    if (lookup.found && lookup.record >= 0) {
        const unsigned out = static_cast<unsigned>(lookup.answer);
        found["answer"] = {out & 0xFF, out >> 8 & 0xFF, out >> 16 & 0xFF};
        found["record"] = lookup.record;
        found["name"] = Utf8FromCp1252(NameOf(session.Palette().GetData()[lookup.record]));
        found["edited"] = session.Edited(lookup.record);
    }
    answer["lookup"] = found;
    answer["unsaved_edits"] = session.UnsavedEdits();

    if (!ColourAnswers::Built()) return answer;
    const int count = body.contains("count") ? JsonNumberIn(body["count"], "count", 1, kMostMatches) : 5;
    const SettingsFilter filter = FilterOf(SettingsOfJson(body.value("settings", Json())));
    const CTintmatchPalette& palette = session.Palette();
    Json matches = Json::array();
    for (const NearRecord& neighbour : colours.Nearest(palette, filter, colour, static_cast<size_t>(count))) {
        const PR_PALETTE_RECORD_V3& record = palette.GetData()[neighbour.index];
        matches.push_back({{"index", neighbour.index},
                           {"name", Utf8FromCp1252(NameOf(record))},
                           {"rgb", {record.red, record.green, record.blue}},
                           {"delta_e", neighbour.deltaE},
                           {"edited", session.Edited(neighbour.index)}});
    }
    answer["matches"] = matches;
    return answer;
}

Json SaveAnswer(PaletteSession& session, const Json& body, httplib::Response& response) {
    const bool acceptLosses = body.value("accept_losses", false);
    const SaveOutcome outcome = session.Save(acceptLosses);
    switch (outcome.refusal) {
        case SaveRefusal::none:
            return {{"saved", true}, {"note", outcome.sentence}, {"summary", Summary(session)}};
        case SaveRefusal::changedOnDisk:
            SetError(response, 409, outcome.sentence, "changed");
            break;
        case SaveRefusal::losses:
            SetError(response, 409,
                     outcome.sentence + ". Save again to write the file without them, or keep editing",
                     "losses");
            break;
        case SaveRefusal::misread:
            SetError(response, 409, outcome.sentence, "misread");
            break;
    }
    return nullptr;
}

void DownloadAnswer(const PaletteSession& session, const Json& body, httplib::Response& response) {
    const std::string format = body.value("format", "");
    std::string made;
    for (const std::string& name : DownloadFormats()) made += (made.empty() ? "" : ", ") + name;
    const std::vector<std::string>& nativeOnly = NativeOnlyDownloadFormats();
    if (std::find(nativeOnly.begin(), nativeOnly.end(), format) != nativeOnly.end())
        throw Refusal{404, "format: " + format + " files are not in this build, which downloads " + made};
    if (std::find(DownloadFormats().begin(), DownloadFormats().end(), format) == DownloadFormats().end())
        throw Refusal{400, "format: this build downloads " + made};
    std::vector<int> indexes;
    if (body.contains("records") && !body["records"].is_null()) {
        if (!body["records"].is_array()) throw Refusal{400, "records: expected a list of record numbers"};
        for (const Json& index : body["records"])
            indexes.push_back(JsonNumberIn(index, "records", 0, session.Palette().GetSize() - 1));
    }
    const SettingsFilter settings = FilterOf(SettingsOfJson(body.value("settings", Json())));
    Download download;
    try {
        download = MakeDownload(format, session.Palette(), indexes, Title(session), settings);
    } catch (const Failure& failure) {
        throw Refusal{400, failure.what()};
    }
    response.set_header("Content-Disposition", "attachment; filename=\"" + download.fileName + "\"");
    response.set_content(download.bytes, download.contentType.c_str());
}

// Runs a handler under the session's lock; a Refusal becomes its error
// answer, a failure of the tool's code a 500 that says nothing was lost.
template <class Handler>
httplib::Server::Handler Locked(PaletteSession& session, Handler handler) {
    return [&session, handler](const httplib::Request& request, httplib::Response& response) {
        auto lock = session.Lock();
        try {
            handler(request, response);
        } catch (const Refusal& refusal) {
            SetError(response, refusal.status, refusal.sentence);
        } catch (const nlohmann::json::exception&) {
            SetError(response, 400,
                     "a field of the request is not of the kind expected (text, number, list)");
        } catch (const Failure& failure) {
            SetError(response, 500, std::string(failure.what()) + " (the edits on the page are kept)");
        }
    };
}

}  // namespace

void AddRoutes(httplib::Server& server, PaletteSession& session, const std::string& token) {
    server.Get("/(|app\\.js|app\\.css)",
               [token](const httplib::Request& request, httplib::Response& response) {
                   const PageAsset* asset = FindPageAsset(request.path);
                   std::string text(reinterpret_cast<const char*>(asset->bytes), asset->size);
                   const size_t mark = text.find(kTokenMark);
                   if (mark != std::string::npos) text.replace(mark, std::strlen(kTokenMark), token);
                   response.set_content(text, asset->contentType);
               });
    server.Get("/api/groups",
               Locked(session, [&session](const httplib::Request& request, httplib::Response& response) {
                   Answer(response, Groups(session, request));
               }));
    server.Get("/api/palette",
               Locked(session, [&session](const httplib::Request&, httplib::Response& response) {
                   Answer(response, Summary(session));
               }));
    server.Get("/api/records",
               Locked(session, [&session](const httplib::Request& request, httplib::Response& response) {
                   Answer(response, Records(session, request));
               }));
    server.Get(R"(/api/records/(\d+))",
               Locked(session, [&session](const httplib::Request& request, httplib::Response& response) {
                   Answer(response, RecordOf(session, IndexOf(request, session)));
               }));
    server.Post("/api/records",
                Locked(session, [&session](const httplib::Request& request, httplib::Response& response) {
                    PR_PALETTE_RECORD_V3 record = Changed(NewRecord(), BodyOf(request));
                    int index = session.Insert(session.Palette().GetSize(), record);
                    Answer(response, RecordOf(session, index), 201);
                }));
    server.Post(R"(/api/records/(\d+)/duplicate)",
                Locked(session, [&session](const httplib::Request& request, httplib::Response& response) {
                    int index = IndexOf(request, session);
                    int copy = session.Insert(index + 1, session.Palette().GetData()[index]);
                    Answer(response, RecordOf(session, copy), 201);
                }));
    server.Patch(R"(/api/records/(\d+))",
                 Locked(session, [&session](const httplib::Request& request, httplib::Response& response) {
                     int index = IndexOf(request, session);
                     session.Replace(index, Changed(session.Palette().GetData()[index], BodyOf(request)));
                     Answer(response, RecordOf(session, index));
                 }));
    server.Delete(R"(/api/records/(\d+))",
                  Locked(session, [&session](const httplib::Request& request, httplib::Response& response) {
                      session.Remove(IndexOf(request, session));
                      Answer(response, {{"deleted", true}, {"count", session.Palette().GetSize()}});
                  }));
    server.Post("/api/undo",
                Locked(session, [&session](const httplib::Request&, httplib::Response& response) {
                    bool undone = session.Undo();
                    Answer(response, {{"undone", undone}, {"unsaved_edits", session.UnsavedEdits()}});
                }));
    auto colours = std::make_shared<ColourAnswers>();
    server.Post("/api/ask", Locked(session, [&session, colours](const httplib::Request& request,
                                                                httplib::Response& response) {
                    Answer(response, Ask(session, BodyOf(request), *colours));
                }));
    server.Post("/api/save",
                Locked(session, [&session](const httplib::Request& request, httplib::Response& response) {
                    Json answer = SaveAnswer(session, BodyOf(request), response);
                    if (!answer.is_null()) Answer(response, answer);
                }));
    server.Post("/api/reload",
                Locked(session, [&session](const httplib::Request&, httplib::Response& response) {
                    session.Reload();
                    Answer(response, Summary(session));
                }));
    server.Post("/api/download",
                Locked(session, [&session](const httplib::Request& request, httplib::Response& response) {
                    DownloadAnswer(session, BodyOf(request), response);
                }));
}

}  // namespace tool
