/*
 * Registers the HTTP handlers that read, create, duplicate, change, delete and undo records, and
 * the one that lists changes since a revision. Each handler runs inside Locked. A write to an
 * existing record first passes Writable, which checks the revision in the body against the
 * session, and only then calls the session. Helpers stop a request by throwing Refusal; a stale
 * write is answered directly instead, because its answer also carries the current record.
 */
#include "record_routes.h"

#include <httplib.h>

#include "palette_names.h"
#include "record_json.h"
#include "route_support.h"

namespace tool {
namespace {

// A record for the page to start from: type 2, every other field zero.
PR_PALETTE_RECORD_V3 NewRecord() {
    PR_PALETTE_RECORD_V3 record = {};
    record.type = 2;
    return record;
}

// Takes its own copy of the changes, so that the revision can be dropped without touching the
// caller's body. The revision serves the write check and is no field of a record; erasing it does
// nothing when it is absent. A field that cannot be applied becomes a 400.
PR_PALETTE_RECORD_V3 Changed(const PR_PALETTE_RECORD_V3& record, Json changes) {
    changes.erase("revision");
    try {
        return RecordWithChanges(record, changes);
    } catch (const BadField& bad) {
        throw Refusal{400, bad.what()};
    }
}

RecordId IdOf(const httplib::Request& request) {
    const std::string text = request.matches[1];
    // The route's pattern lets only digits through, and at most 15 of them always fit a long long,
    // so stoll cannot overflow. A longer number becomes 0, which names no record: 999999999999999
    // is converted, 1000000000000000 is not.
    return text.size() < 16 ? std::stoll(text) : 0;
}

// The record a read asks for, by its id: its position.
int Present(const PaletteSession& session, RecordId id) {
    const int index = session.IndexOf(id);
    if (index < 0) throw Refusal{404, "there is no record " + std::to_string(id)};
    return index;
}

void RefuseWhileJournalLeft(const PaletteSession& session) {
    if (session.JournalLeft()) {
        throw Refusal{
            409,
            "the unsaved edits of a session that stopped are waiting: restore, copy or discard them "
            "before editing",
            "journal"};
    }
}

// The record a write addresses from a view of `body`'s revision: its
// position, or a 409 "stale" with the record as it is now.
int Writable(const PaletteSession& session, const httplib::Request& request, const Json& body,
             httplib::Response& response) {
    RefuseWhileJournalLeft(session);
    const RecordId id = IdOf(request);
    // The verdict is about the id and the revision the page last saw, not a position, since
    // inserts and deletes shift positions.
    const WriteCheck check = session.CheckWrite(id, RevisionOf(body));
    if (check.verdict == WriteCheck::missing) throw Refusal{404, check.sentence};
    const int index = session.IndexOf(id);
    if (check.verdict == WriteCheck::stale) {
        // The response is complete after this. The -1 tells the handler to return at once, without
        // changing the record or answering again. A record that has no position any more is sent
        // as null.
        Answer(response,
               {{"error", "Not changed: " + check.sentence + "."},
                {"reason", "stale"},
                {"revision", session.Revision()},
                {"record", index < 0 ? Json() : RecordOf(session, index)}},
               409);
        return -1;
    }
    return index;
}

// The record after a change, with the palette's revision.
Json Changed(const PaletteSession& session, RecordId id) {
    // To be called after the change, so that the revision sent is the new one. The position is
    // looked up again from the id.
    Json answer = RecordOf(session, session.IndexOf(id));
    answer["revision"] = session.Revision();
    answer["unsaved_edits"] = session.UnsavedEdits();
    return answer;
}

// GET /api/changes?since=R: what changed after revision R.
Json Changes(const PaletteSession& session, const httplib::Request& request) {
    if (!request.has_param("since")) throw Refusal{400, "since: expected the revision of the page's view"};
    const std::string since = request.get_param_value("since");
    // The length and the digits are checked before stoll runs, so it neither throws nor overflows.
    // Text that fails either check becomes -1 and is refused below, while 0 is a valid start.
    const long long from = since.size() < 16 && IsDecimal(since) ? std::stoll(since) : -1;
    if (from < 0) throw Refusal{400, "since: expected the revision of the page's view"};
    const std::string tab = TabOf(request);
    std::vector<Change> changes;
    // When this is false, the answer says so with "reset" set to true.
    const bool whole = session.ChangesSince(from, changes);
    Json list = Json::array();
    for (const Change& change : changes) {
        // An id of 0 or a negative index is sent as null, so the page never takes it for a real
        // record or position.
        list.push_back({{"revision", change.revision},
                        {"kind", ChangeKindName(change.kind)},
                        {"id", change.id ? Json(change.id) : Json()},
                        {"index", change.index >= 0 ? Json(change.index) : Json()},
                        {"text", change.text},
                        {"by_this_session", change.session == tab}});
    }
    return {{"revision", session.Revision()},          {"changes", list},
            {"unsaved_edits", session.UnsavedEdits()}, {"changed_on_disk", session.ChangedOnDisk()},
            {"journal", JournalJson(session)},         {"reset", !whole}};
}

}  // namespace

// The handlers keep a reference to the session, so it must outlive the server's use of them.
void AddRecordRoutes(httplib::Server& server, PaletteSession& session) {
    server.Get(R"(/api/records/(\d+))",
               Locked(
                   session,
                   [&session](const httplib::Request& request, httplib::Response& response) {
                       Json record = RecordOf(session, Present(session, IdOf(request)));
                       record["revision"] = session.Revision();
                       Answer(response, record);
                   },
                   Access::read));
    server.Post("/api/records",
                Locked(session, [&session](const httplib::Request& request, httplib::Response& response) {
                    RefuseWhileJournalLeft(session);
                    // The record is built in full before the insert, so a bad field is refused
                    // with the palette unchanged.
                    const PR_PALETTE_RECORD_V3 record = Changed(NewRecord(), BodyOf(request));
                    // The size is the position after the last record: with 12 records, 0 to 11,
                    // the new one goes to 12.
                    const RecordId id = session.Insert(session.Palette().GetSize(), record, TabOf(request));
                    Answer(response, Changed(session, id), 201);
                }));
    server.Post(R"(/api/records/(\d+)/duplicate)",
                Locked(session, [&session](const httplib::Request& request, httplib::Response& response) {
                    const Json body = BodyOf(request);
                    // A copy changes no existing record, yet it is checked like a write, so that
                    // the page does not duplicate contents it has not seen.
                    if (Writable(session, request, body, response) < 0) return;
                    const RecordId copy = session.Duplicate(IdOf(request), TabOf(request));
                    Answer(response, Changed(session, copy), 201);
                }));
    server.Patch(R"(/api/records/(\d+))",
                 Locked(session, [&session](const httplib::Request& request, httplib::Response& response) {
                     const Json body = BodyOf(request);
                     const int index = Writable(session, request, body, response);
                     if (index < 0) return;
                     const RecordId id = IdOf(request);
                     // Changed runs before Replace is entered, so a bad field throws while the
                     // record is still as it was.
                     session.Replace(id, Changed(session.Palette().GetData()[index], body), TabOf(request));
                     Answer(response, Changed(session, id));
                 }));
    server.Delete(R"(/api/records/(\d+))",
                  Locked(session, [&session](const httplib::Request& request, httplib::Response& response) {
                      const Json body = BodyOf(request);
                      if (Writable(session, request, body, response) < 0) return;
                      session.Remove(IdOf(request), TabOf(request));
                      // There is no record left to send, so the answer gives the new count
                      // instead.
                      Answer(response, {{"deleted", true},
                                        {"count", session.Palette().GetSize()},
                                        {"revision", session.Revision()},
                                        {"unsaved_edits", session.UnsavedEdits()}});
                  }));
    server.Post(
        "/api/undo",
        Locked(session, [&session](const httplib::Request& request, httplib::Response& response) {
            const UndoOutcome outcome = session.Undo(TabOf(request));
            // Only a refusal is a 409. Every other outcome is a normal answer, where "undone"
            // tells whether anything was taken back.
            if (outcome.verdict == UndoOutcome::refused) {
                Answer(response,
                       {{"error", outcome.text}, {"reason", "stale"}, {"revision", session.Revision()}}, 409);
                return;
            }
            Answer(response, {{"undone", outcome.verdict == UndoOutcome::undone},
                              {"text", outcome.text},
                              {"revision", session.Revision()},
                              {"unsaved_edits", session.UnsavedEdits()}});
        }));
    server.Get("/api/changes", Locked(
                                   session,
                                   [&session](const httplib::Request& request, httplib::Response& response) {
                                       Answer(response, Changes(session, request));
                                   },
                                   Access::read));
}

}  // namespace tool
