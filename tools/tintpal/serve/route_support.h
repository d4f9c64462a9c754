// What the API's routes share: answering in JSON, reading bodies and
// numbers, naming records, the asking tab, and running a handler under
// the session's lock with its refusals answered.
#pragma once

#include <httplib.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "failure.h"
#include "palette_session.h"
#include "request_guard.h"
#include "settings_filter.h"

namespace tool {

using Json = nlohmann::ordered_json;

// The header by which each tab of the page names itself, for its undo.
const char kSessionHeader[] = "X-Tintpal-Session";

// A request that cannot be served as asked; the handler answers it as an
// error, with `reason` when given.
struct Refusal {
    int status;
    std::string sentence;
    std::string reason = "";
};

void Answer(httplib::Response& response, const Json& body, int status = 200);
// An answer whose JSON text is made already, as JsonText makes it.
void AnswerText(httplib::Response& response, const std::string& text, int status = 200);
// The text that Answer sends for `body`.
std::string JsonText(const Json& body);
// The request's JSON object; {} for no body.
Json BodyOf(const httplib::Request& request);
// A whole number from a query parameter or a JSON field, within [low, high].
int NumberIn(const std::string& text, const std::string& field, int low, int high);
int JsonNumberIn(const Json& value, const std::string& field, int low, int high);
// The settings filter of the page (printer, substrate, mode, resolution,
// ink, paper, each optional): from a query's parameters, or from a JSON
// object of whole numbers (null for every record).
SettingsFilter FilterOf(const std::map<std::string, std::string>& given);
SettingsFilter FilterOfJson(const Json& settings);
// The revision that a write's view was drawn from: its body's "revision".
long long RevisionOf(const Json& body);
// The tab that asks (X-Tintpal-Session); "" for a client that names none.
std::string TabOf(const httplib::Request& request);
// The file's name, as the page titles it and downloads are named.
std::string Title(const PaletteSession& session);

// A record as the API gives it: list --format json's object with "id" and
// "edited".
Json RecordOf(const PaletteSession& session, int index);

// The journal of a stopped session that waits: {"edits", "written",
// "matches_file"}, or null.
Json JournalJson(const PaletteSession& session);

// Runs a handler; a Refusal becomes its error answer, a failure of the
// tool's code a 500 that says nothing was lost.
template <class Handler>
httplib::Server::Handler Answering(Handler handler) {
    return [handler](const httplib::Request& request, httplib::Response& response) {
        try {
            handler(request, response);
        } catch (const Refusal& refusal) {
            SetError(response, refusal.status, refusal.sentence, refusal.reason);
        } catch (const nlohmann::json::exception&) {
            SetError(response, 400,
                     "a field of the request is not of the kind expected (text, number, list)");
        } catch (const Failure& failure) {
            SetError(response, 500, std::string(failure.what()) + " (the edits on the page are kept)");
        }
    };
}

// How a handler holds the session (palette_session.h): readers share the
// records; a change holds off every other change, and the session takes the
// records from readers only while it changes them.
enum class Access { read, change };

// Runs a handler, answered as Answering does, under the session's lock.
template <class Handler>
httplib::Server::Handler Locked(PaletteSession& session, Handler handler, Access access = Access::change) {
    return Answering(
        [&session, handler, access](const httplib::Request& request, httplib::Response& response) {
            if (access == Access::read) {
                auto lock = session.ReadLock();
                handler(request, response);
            } else {
                auto lock = session.Lock();
                handler(request, response);
            }
        });
}

}  // namespace tool
