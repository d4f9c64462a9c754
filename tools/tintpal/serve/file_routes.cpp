/*
 * Registers the POST routes that save, reload and settle a left journal. A handler checks what it
 * needs of the request or the journal, calls the session, and answers last, so that a summary in
 * the answer shows the state after the change. What cannot be done leaves as a thrown Refusal with
 * the status, the sentence and, for conflicts, a word that tells the cases apart.
 */
#include "file_routes.h"

#include <httplib.h>

#include "palette_summary.h"
#include "route_support.h"

namespace tool {
namespace {

// A refused save as its 409 answer; nothing for a save that was made.
void RefuseSave(const SaveOutcome& outcome) {
    // A refusal comes back as a value, so a route must pass the outcome here before it answers, or
    // a refused save would read as made. A new SaveRefusal needs its own case: a value without one
    // returns as `none` does.
    switch (outcome.refusal) {
        case SaveRefusal::none:
            return;
        case SaveRefusal::changedOnDisk:
            throw Refusal{409, outcome.sentence, "changed"};
        case SaveRefusal::losses:
            throw Refusal{409,
                          outcome.sentence + ". Save again to write the file without them, or keep editing",
                          "losses"};
        case SaveRefusal::misread:
            throw Refusal{409, outcome.sentence, "misread"};
        case SaveRefusal::exists:
            throw Refusal{409, outcome.sentence, "exists"};
    }
}

// A flag left out counts as false, so consent must be given outright. Anything but a JSON boolean,
// such as 1, "true" or null, is a 400.
bool Flag(const Json& body, const char* name) {
    if (!body.contains(name)) return false;
    if (!body[name].is_boolean()) throw Refusal{400, std::string(name) + ": expected true or false"};
    return body[name].get<bool>();
}

void RefuseWithoutJournal(const PaletteSession& session) {
    if (!session.JournalLeft()) throw Refusal{404, "there is no journal of a stopped session waiting"};
}

}  // namespace

// The handlers keep references to session and caches, so both must outlive the server's use of
// them.
void AddFileRoutes(httplib::Server& server, PaletteSession& session, const SummaryCaches& caches) {
    server.Post(
        "/api/save",
        Locked(session, [&session, &caches](const httplib::Request& request, httplib::Response& response) {
            const Json body = BodyOf(request);
            // The flags are read before Save is entered, so a malformed one is refused with
            // nothing saved.
            const SaveOutcome outcome =
                session.Save(Flag(body, "accept_losses"), Flag(body, "overwrite"), TabOf(request));
            RefuseSave(outcome);
            Answer(response,
                   {{"saved", true}, {"note", outcome.sentence}, {"summary", Summary(session, caches)}});
        }));
    server.Post("/api/save-copy",
                Locked(session, [&session](const httplib::Request& request, httplib::Response& response) {
                    const Json body = BodyOf(request);
                    if (!body.contains("name") || !body["name"].is_string())
                        throw Refusal{400, "name: expected the new file's name"};
                    SaveOutcome outcome;
                    try {
                        outcome = session.SaveCopy(body["name"].get<std::string>(),
                                                   Flag(body, "accept_losses"), TabOf(request));
                    } catch (const Failure& failure) {
                        // Only bad usage becomes a 400 with its own text; other failures go on as
                        // they were thrown.
                        if (failure.ExitCode() != kBadUsage) throw;
                        throw Refusal{400, failure.what()};
                    }
                    RefuseSave(outcome);
                    Answer(response, {{"path", outcome.path}, {"note", outcome.sentence}}, 201);
                }));
    server.Post("/api/reload", Locked(session, [&session, &caches](const httplib::Request& request,
                                                                   httplib::Response& response) {
                    session.Reload(TabOf(request));
                    Answer(response, Summary(session, caches));
                }));
    server.Post("/api/journal/restore", Locked(session, [&session, &caches](const httplib::Request& request,
                                                                            httplib::Response& response) {
                    RefuseWithoutJournal(session);
                    // Entries replay by position, so on other bytes they could change the wrong
                    // records. RefuseWithoutJournal has ruled out null before this use.
                    if (!session.JournalLeft()->matchesFile) {
                        throw Refusal{409,
                                      session.Path() +
                                          " changed since the journal's edits were made on it: "
                                          "save them as a copy, or discard them",
                                      "changed"};
                    }
                    session.RestoreJournal(TabOf(request));
                    Answer(response, Summary(session, caches));
                }));
    server.Post("/api/journal/copy", Locked(session, [&session, &caches](const httplib::Request& request,
                                                                         httplib::Response& response) {
                    RefuseWithoutJournal(session);
                    // No matchesFile test stands before this: a copy is one of the two ways that
                    // the restore route's refusal points to.
                    const std::string path = session.CopyJournal(TabOf(request));
                    Answer(response, {{"path", path}, {"summary", Summary(session, caches)}}, 201);
                }));
    server.Post("/api/journal/discard",
                Locked(session, [&session, &caches](const httplib::Request&, httplib::Response& response) {
                    RefuseWithoutJournal(session);
                    session.DiscardJournal();
                    Answer(response, Summary(session, caches));
                }));
}

}  // namespace tool
