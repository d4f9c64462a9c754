/*
 * Turns what a request carries into checked values, and what the session holds into JSON answers.
 * A value that fails its check is thrown as a Refusal, which Answering catches and sends, so a
 * handler can use what it gets back without testing it. Settings take one path whether they come
 * from a query or a body: both end in FilterOf and its range check in NumberIn.
 */
#include "route_support.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "record_json.h"
#include "system_path.h"

namespace tool {
namespace {

// A tab's name is a random text the page makes; longer ones are refused.
const size_t kLongestTabName = 100;

// Writes the numbers back as text so that FilterOf can check them like query parameters. A null
// member counts as left out.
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

}  // namespace

SettingsFilter FilterOf(const std::map<std::string, std::string>& given) {
    SettingsFilter filter;
    const std::pair<const char*, std::optional<int>*> fields[] = {
        {"printer", &filter.printer}, {"substrate", &filter.substrate},
        {"mode", &filter.mode},       {"resolution", &filter.resolution},
        {"ink", &filter.ink},         {"paper", &filter.paper},
    };
    // Names outside this table are ignored, and an empty value, as in "ink=", leaves its setting
    // unfiltered.
    for (const auto& field : fields) {
        auto found = given.find(field.first);
        if (found != given.end() && !found->second.empty())
            *field.second = NumberIn(found->second, field.first, 0, 255);
    }
    return filter;
}

SettingsFilter FilterOfJson(const Json& settings) { return FilterOf(SettingsOfJson(settings)); }

void Answer(httplib::Response& response, const Json& body, int status) {
    AnswerText(response, JsonText(body), status);
}

void AnswerText(httplib::Response& response, const std::string& text, int status) {
    response.status = status;
    response.set_content(text, "application/json");
}

// A file's name need not be UTF-8: such bytes are replaced, never a failure.
std::string JsonText(const Json& body) { return body.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json BodyOf(const httplib::Request& request) {
    if (request.body.empty()) return Json::object();
    // With exceptions off, a malformed text gives a discarded value, which the next check refuses
    // along with arrays and plain values.
    Json body = Json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        throw Refusal{400, "the request's body is not a JSON object"};
    return body;
}

int NumberIn(const std::string& text, const std::string& field, int low, int high) {
    // At most nine digits are let through, so the largest, 999999999, fits an int and std::stoi
    // cannot overflow. A sign or a space is refused, while leading zeros pass: "007" gives 7.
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
    // A negative number becomes text with a minus sign, which NumberIn refuses whatever `low` is.
    return NumberIn(std::to_string(value.get<long long>()), field, low, high);
}

long long RevisionOf(const Json& body) {
    // The presence test comes first because reading a missing key of a const object with [] is
    // undefined.
    if (!body.contains("revision") || !body["revision"].is_number_integer() ||
        body["revision"].get<long long>() < 0)
        throw Refusal{400, "revision: expected the revision that the view of the record was drawn from"};
    return body["revision"].get<long long>();
}

std::string TabOf(const httplib::Request& request) {
    std::string tab = request.get_header_value(kSessionHeader);
    if (tab.size() > kLongestTabName)
        throw Refusal{400, std::string(kSessionHeader) + ": expected at most 100 characters"};
    return tab;
}

std::string Title(const PaletteSession& session) { return Utf8Path(FsPath(session.Path()).filename()); }

// The order of the members, id first and edited last, has to stay that of RecordTexts::Append,
// which builds the same text by hand.
Json RecordOf(const PaletteSession& session, int index) {
    Json record = {{"id", session.IdAt(index)}};
    const Json fields = RecordJson(index, session.Palette().GetData()[index]);
    for (const auto& field : fields.items()) record[field.key()] = field.value();
    record["edited"] = session.Edited(index);
    return record;
}

Json JournalJson(const PaletteSession& session) {
    const std::optional<JournalOffer> offer = session.JournalLeft();
    // Becomes JSON null, not an empty object.
    if (!offer) return nullptr;
    return {{"edits", offer->edits}, {"written", offer->written}, {"matches_file", offer->matchesFile}};
}

}  // namespace tool
