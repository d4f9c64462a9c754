// The API of tintpal serve, asked as the page asks it and as other pages
// and programs might: every refusal, edits and their undoing, the colour
// question over unsaved edits, saving (and refusing to), downloads.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "downloads.h"
#include "edit_journal.h"
#include "failure.h"
#include "palette_server.h"
#include "palette_session.h"
#include "record_selection.h"
#include "route_support.h"
#include "served_connections.h"
#include "testsupport/child_process.h"
#include "testsupport/temp_dir.h"
#include "tintpal.h"
#include "tool_run.h"

namespace {

using Json = nlohmann::json;

// A file of `format` with the moment it was made taken out: CxF's creation
// dates and an ICC profile's date and the identifier computed over it, so
// that two files made a second apart compare equal.
std::string WithoutCreationTime(const std::string& format, std::string bytes) {
    if (format == "cxf") {
        // Built once, because the comparison of exports calls this twice for each file. The
        // replacement leaves an empty element where the date stood, so a file that lacks the
        // element altogether still differs from one that has it.
        static const std::regex date("<cc:CreationDate>[^<]*</cc:CreationDate>");
        return std::regex_replace(bytes, date, "<cc:CreationDate/>");
    }
    // The last byte blanked is at 84 + 16 - 1 = 99, so 100 bytes are the fewest that can take both
    // replacements. A shorter body comes back as it is and the comparison shows it.
    if (format == "icc" && bytes.size() >= 100) {
        // Position, bytes taken out, bytes put in, the byte: both calls put in as many as they
        // take out, so later offsets stay where they are.
        bytes.replace(24, 12, 12, '\0');  // the header's date and time
        bytes.replace(84, 16, 16, '\0');  // the profile's identifier
    }
    return bytes;
}

// Gives each test a palette file of its own, a server over it on a second thread of this process,
// and one client. Tests ask over HTTP through the helpers below; a few go straight to the server's
// session. Stop and Start may also be called in the middle of a test, with path_ changed or the
// file rewritten in between, to see what a new server makes of the file.
class ServeApi : public testing::Test {
protected:
    // A failed ASSERT here makes googletest skip the test's body but still run TearDown, which
    // copes because Stop returns at once when there is no server.
    void SetUp() override {
        path_ = dir_.File("sample.pal");
        ToolRun run = Tool(dir_, {"import", TINTPAL_SAMPLE_CSV, path_, "--layout", "current"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        Start();
    }
    void TearDown() override { Stop(); }

    // Needs a stopped fixture: assigning to serving_ while it still holds a running thread would
    // end the program. The server is made before the thread that runs it, so Run has an object to
    // work on and the port can be read here without waiting for Run.
    void Start() {
        tool::ServeOptions options;
        options.path = path_;
        // The port stays at its default, under which several servers can exist side by side, as
        // the test with a second server shows.
        server_.reset(new tool::PaletteServer(options));
        serving_ = std::thread([this] { server_->Run(); });
        // Client and host name are made anew at each start, because the new server's port may be
        // another one.
        client_.reset(new httplib::Client("127.0.0.1", server_->Port()));
        host_ = "127.0.0.1:" + std::to_string(server_->Port());
    }
    void Stop() {
        // Makes a second Stop harmless, so a test may end with the server stopped and TearDown
        // still runs.
        if (!server_) return;
        // The order matters: Stop lets Run return, join waits until it has, and only then may the
        // server that Run was using be destroyed.
        server_->Stop();
        serving_.join();
        server_.reset();
    }

    httplib::Headers Reading() const { return {{"X-Tintpal-Token", server_->Token()}}; }
    // A write shows its token in the same header as a read; the content type is not among these,
    // since Send passes it to the client separately.
    httplib::Headers Writing() const { return Reading(); }

    // The result is empty when no answer came at all, so its status and body may be read only
    // after an answer. None of these requests names a tab.
    httplib::Result Get(const std::string& path) { return client_->Get(path.c_str(), Reading()); }
    httplib::Result Send(const std::string& method, const std::string& path, const Json& body) {
        // dump throws on a string that is not UTF-8, so names in test bodies are written in UTF-8
        // even where the file holds Windows-1252.
        const std::string text = body.dump();
        if (method == "POST") return client_->Post(path.c_str(), Writing(), text, "application/json");
        if (method == "PATCH") return client_->Patch(path.c_str(), Writing(), text, "application/json");
        // Whatever is neither POST nor PATCH goes out as DELETE; a further method would need a
        // line of its own above.
        return client_->Delete(path.c_str(), Writing(), text, "application/json");
    }
    // Throws when the body is not JSON, which fails the test at the request concerned.
    static Json BodyOf(const httplib::Result& result) { return Json::parse(result->body); }

    // The record at `index` now, with the revision of the view.
    Json RecordAt(int index) {
        // A window of one record that starts at `index`. Beyond the last record the window is
        // empty and at(0) throws, so a wrong index does not pass for an empty record.
        Json window = BodyOf(Get("/api/records?limit=1&offset=" + std::to_string(index)));
        Json record = window["records"].at(0);
        // The id says which record a later write means and the revision says how old the view is;
        // keeping both in one value lets a test hold on to a view and write from it after others
        // have changed things.
        record["revision"] = window["revision"];
        return record;
    }
    // A write to the record at `index`, from a view drawn now.
    httplib::Result Write(const std::string& method, int index, const std::string& suffix = "",
                          Json body = Json::object()) {
        // The record is fetched right before the write, so its revision is current unless
        // something else writes in between. Tests of outdated views therefore don't use this
        // helper but send a revision they kept.
        const Json record = RecordAt(index);
        body["revision"] = record["revision"];
        // The index is turned into the record's id here, because writes are addressed by id: with
        // id 12 and the suffix "/duplicate" the path is /api/records/12/duplicate.
        return Send(method, "/api/records/" + std::to_string(record["id"].get<long long>()) + suffix, body);
    }

    CTintmatchPalette OnDisk() {
        CTintmatchPalette palette;
        // Open takes a writable char*, so it is given a copy of the path. The file is read without
        // the server, which is what lets a test tell saved from unsaved.
        std::string path = path_;
        palette.Open(&path[0]);
        return palette;
    }

    // Declared first and so destroyed last, after the server and the client that work on the files
    // inside it.
    TempDir dir_;
    // host_ is name and port as a Host header carries them, for the tests that write their own
    // requests.
    std::string path_, host_;
    std::unique_ptr<tool::PaletteServer> server_;
    std::thread serving_;
    std::unique_ptr<httplib::Client> client_;
};

// One request that must be refused and what its answer has to show. The rows are filled by
// position, so the order of the fields counts: a row that sets a late field, such as the encoding,
// has to spell out the ones before it.
struct RefusalCase {
    const char* what;
    std::string method, path;
    // Which token goes where: none, the header, a wrong one, or only a
    // cookie, which the server never reads.
    enum { none, header, wrongHeader, cookieOnly } token;
    std::string contentType, body;
    std::string host;  // "" for the server's own
    int status;
    const char* errorMentions;
    // From here on the fields have defaults, so a row may end after errorMentions.
    std::string origin = "";  // none sent when ""
    std::string reason = "";  // not looked at when ""
    // Sent as Content-Encoding; no such header when "".
    std::string encoding = "";
};

TEST_F(ServeApi, RefusesWhatItMustAndNamesWhy) {
    // The shift binds before the bitwise or: 1048576 | 1 = 1048577 bytes, one more than
    // largestBody allows. The text is no JSON either, so an answer of 413 and not 400 shows that
    // the size is judged first.
    const std::string large(1 << 20 | 1, 'x');
    // Many rows share a status, so errorMentions is what tells the intended refusal from another
    // one. The PATCH bodies carry a revision because a write without one is a 400 too. The sample
    // has 301 records, which puts 302 beyond it both as a record to fetch and as one to download.
    const RefusalCase cases[] = {
        {"no token", "GET", "/api/palette", RefusalCase::none, "", "", "", 401, "token", "", "token"},
        {"wrong token", "GET", "/api/palette", RefusalCase::wrongHeader, "", "", "", 401, "token", "",
         "token"},
        {"the token as a cookie", "GET", "/api/palette", RefusalCase::cookieOnly, "", "", "", 401, "token",
         "", "token"},
        {"another host", "GET", "/api/palette", RefusalCase::header, "", "", "attacker.example", 403, "Host",
         "", "host"},
        {"no host port", "GET", "/api/palette", RefusalCase::header, "", "", "localhost", 403, "Host"},
        {"a page of another port", "GET", "/api/palette", RefusalCase::header, "", "", "", 403, "origin",
         "http://127.0.0.1:1", "origin"},
        {"a page of another site", "POST", "/api/undo", RefusalCase::header, "application/json", "{}", "",
         403, "origin", "http://attacker.example", "origin"},
        {"a page of no origin", "POST", "/api/undo", RefusalCase::header, "application/json", "{}", "", 403,
         "origin", "null", "origin"},
        {"a page file of another site", "GET", "/app.js", RefusalCase::none, "", "", "", 403, "origin",
         "http://attacker.example", "origin"},
        {"form post", "POST", "/api/undo", RefusalCase::header, "application/x-www-form-urlencoded", "a=1",
         "", 415, "JSON"},
        {"text post", "POST", "/api/undo", RefusalCase::header, "text/plain", "{}", "", 415, "JSON"},
        {"compressed body", "POST", "/api/undo", RefusalCase::header, "application/json", "{}", "", 415,
         "uncompressed", "", "encoding", "gzip"},
        {"write without a token", "POST", "/api/undo", RefusalCase::none, "application/json", "{}", "", 401,
         "X-Tintpal-Token", "", "token"},
        {"write with a wrong token", "POST", "/api/undo", RefusalCase::wrongHeader, "application/json", "{}",
         "", 401, "token", "", "token"},
        {"body too large", "POST", "/api/ask", RefusalCase::header, "application/json", large, "", 413,
         "1 MiB"},
        {"nothing there", "GET", "/api/nothing", RefusalCase::header, "", "", "", 404, "/api/nothing"},
        {"no such record", "GET", "/api/records/302", RefusalCase::header, "", "", "", 404, "302"},
        {"body not JSON", "POST", "/api/ask", RefusalCase::header, "application/json", "{", "", 400, "JSON"},
        {"bad filter", "GET", "/api/records?printer=256", RefusalCase::header, "", "", "", 400, "printer"},
        {"bad offset", "GET", "/api/records?offset=-1", RefusalCase::header, "", "", "", 400, "offset"},
        {"rgb out of range", "PATCH", "/api/records/1", RefusalCase::header, "application/json",
         R"({"revision": 0, "rgb": [1, 2, 256]})", "", 400, "rgb"},
        {"rgb too short", "PATCH", "/api/records/1", RefusalCase::header, "application/json",
         R"({"revision": 0, "rgb": [1, 2]})", "", 400, "rgb"},
        {"ink amount not a number", "PATCH", "/api/records/1", RefusalCase::header, "application/json",
         R"({"revision": 0, "output": [1, 2, 3, 4, 5, 6, 7, "8"]})", "", 400, "output"},
        {"name not text", "PATCH", "/api/records/1", RefusalCase::header, "application/json",
         R"({"revision": 0, "name": 5})", "", 400, "name"},
        {"name beyond Windows-1252", "PATCH", "/api/records/1", RefusalCase::header, "application/json",
         R"({"revision": 0, "name": "\u4e2d"})", "", 400, "name"},
        {"name too long", "PATCH", "/api/records/1", RefusalCase::header, "application/json",
         R"({"revision": 0, "name": ")" + std::string(105, 'n') + "\"}", "", 400, "name"},
        {"unknown field", "PATCH", "/api/records/1", RefusalCase::header, "application/json",
         R"({"revision": 0, "colour": 1})", "", 400, "colour"},
        {"bad colour", "POST", "/api/ask", RefusalCase::header, "application/json", R"({"colour": "#12"})",
         "", 400, "colour"},
        {"bad device", "POST", "/api/ask", RefusalCase::header, "application/json",
         R"({"colour": "#FFFFFF", "device": {"substrate": 1}})", "", 400, "resolution"},
        {"unknown format", "POST", "/api/download", RefusalCase::header, "application/json",
         R"({"format": "xyz"})", "", 400, "format"},
        {"record beyond the palette", "POST", "/api/download", RefusalCase::header, "application/json",
         R"({"format": "csv", "records": [302]})", "", 400, "records"},
    };
    // Taken once before the first row, so the comparison at the end covers the whole table.
    const std::string before = ReadFileBytes(path_);
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        httplib::Headers headers;
        // With RefusalCase::none no branch applies and the request goes out without a token.
        if (c.token == RefusalCase::header) headers = Writing();
        // 64 characters of the hexadecimal alphabet, the form of a real token, so the value alone
        // is wrong.
        if (c.token == RefusalCase::wrongHeader) headers = {{"X-Tintpal-Token", std::string(64, 'a')}};
        // The cookie holds the right token. If it counted anywhere, this request would be let in.
        if (c.token == RefusalCase::cookieOnly) headers = {{"Cookie", "tintpal_token=" + server_->Token()}};
        // cpp-httplib adds a Host of its own only when the request has none, so this one replaces
        // it.
        if (!c.host.empty()) headers.emplace("Host", c.host);
        if (!c.origin.empty()) headers.emplace("Origin", c.origin);
        // The body stays the plain text "{}", so the refusal has to come from the header and not
        // from a failed attempt to unpack it.
        if (!c.encoding.empty()) headers.emplace("Content-Encoding", c.encoding);
        // A method other than GET and PATCH is posted. For GET the row's body and content type are
        // left unused.
        httplib::Result result = c.method == "GET" ? client_->Get(c.path.c_str(), headers)
                                 : c.method == "PATCH"
                                     ? client_->Patch(c.path.c_str(), headers, c.body, c.contentType.c_str())
                                     : client_->Post(c.path.c_str(), headers, c.body, c.contentType.c_str());
        // This has to stop the test, since the lines below read through the result. The client
        // opens a new connection for each request unless told to keep one, so a refusal that
        // closes its connection doesn't disturb the next row.
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
        // Parsed with exceptions off: text that is not JSON gives a discarded value, which is no
        // object, and the next line then prints the body as it came.
        Json body = Json::parse(result->body, nullptr, false);
        ASSERT_TRUE(body.is_object() && body.contains("error")) << result->body;
        EXPECT_NE(body["error"].get<std::string>().find(c.errorMentions), std::string::npos) << body["error"];
        if (!c.reason.empty()) {
            EXPECT_EQ(body.value("reason", ""), c.reason);
        }
        // Refusals carry the page's policy as well, those given before a route is reached
        // included.
        EXPECT_NE(result->get_header_value("Content-Security-Policy").find("default-src 'self'"),
                  std::string::npos);
        // Exactly one, because a browser enforces two policies together and the stricter parts of
        // both would apply.
        EXPECT_EQ(result->get_header_value_count("Content-Security-Policy"), 1u);
    }
    // Nothing refused changed anything.
    EXPECT_EQ(BodyOf(Get("/api/palette"))["unsaved_edits"], 0);
    // The count of unsaved edits shows that the records in memory are unchanged, the bytes that
    // the file is.
    EXPECT_EQ(ReadFileBytes(path_), before);
}

TEST_F(ServeApi, PageFilesCarryNoTokenAndNoCookieIsEverSet) {
    // The token stands after the '#', a part of the address that browsers do not send in requests;
    // the page's script has to put it in the header itself.
    EXPECT_EQ(server_->Url(), "http://" + host_ + "/#token=" + server_->Token());
    const struct {
        const char* path;
        const char* contentType;
    } files[] = {{"/", "text/html"},
                 {"/app.js", "text/javascript"},
                 {"/app.css", "text/css"},
                 {"/favicon.svg", "image/svg+xml"}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.path);
        // Asked for without a token: a browser that loads a page or its script cannot add the
        // header.
        httplib::Result page = client_->Get(file.path);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        // rfind from position 0 tests for a beginning, so a charset may follow the type.
        EXPECT_EQ(page->get_header_value("Content-Type").rfind(file.contentType, 0), 0u);
        EXPECT_FALSE(page->has_header("Set-Cookie"));
        EXPECT_EQ(page->body.find(server_->Token()), std::string::npos);
        // A record name of the sample: these files are open to a request without the token and
        // must hold nothing of the palette.
        EXPECT_EQ(page->body.find("Harbour Red"), std::string::npos);
        EXPECT_NE(page->get_header_value("Content-Security-Policy").find("script-src 'self'"),
                  std::string::npos);
        // Under script-src 'self' a browser runs no script written into the page, so one here
        // would be dead as well.
        EXPECT_EQ(page->body.find("<script>"), std::string::npos);
    }
    // The page's own origin, under either name of the server, and the token.
    for (const std::string name : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(name);
        const std::string host = name + ":" + std::to_string(server_->Port());
        httplib::Result own = client_->Get(
            "/api/palette",
            {{"X-Tintpal-Token", server_->Token()}, {"Host", host}, {"Origin", "http://" + host}});
        ASSERT_TRUE(own);
        EXPECT_EQ(own->status, 200) << own->body;
        EXPECT_FALSE(own->has_header("Set-Cookie"));
    }
    // A second server has its own token, which opens nothing of the first.
    tool::ServeOptions options;
    options.path = path_;
    // Never run, since its token is all that is needed. It is made over the same file, so the
    // tokens differ by server and not by palette.
    tool::PaletteServer second(options);
    EXPECT_NE(second.Token(), server_->Token());
    httplib::Result crossed = client_->Get("/api/palette", {{"X-Tintpal-Token", second.Token()}});
    ASSERT_TRUE(crossed);
    // A token in the right form that another server gave out is refused like a made-up one.
    EXPECT_EQ(crossed->status, 401);
}

TEST_F(ServeApi, SummaryGroupsAndProblemsAreThoseOfInfo) {
    Json summary = BodyOf(Get("/api/palette"));
    EXPECT_EQ(summary["count"], 301);
    EXPECT_EQ(summary["layout"], "current");
    int counted = 0;
    // The group sizes have to add up to the record count, so a record left out, or counted in two
    // groups without another missing, shows.
    for (const Json& combination : summary["combinations"]) counted += combination["count"].get<int>();
    EXPECT_EQ(counted, 301);
    ToolRun info = Tool(dir_, {"info", path_});
    ASSERT_EQ(info.exitCode, 0);
    // Without a problem in the sample the loop below would check nothing and still pass.
    ASSERT_FALSE(summary["problems"].empty());
    // The same wording must stand in the command's output, which reads the file in a run of its
    // own.
    for (const Json& problem : summary["problems"])
        EXPECT_NE(info.out.find(problem["text"].get<std::string>()), std::string::npos) << problem["text"];
    const Json downloads = summary["features"]["downloads"];
    // JSON arrays compare in order, so this fixes the order of the formats as well as the set.
    EXPECT_EQ(downloads, Json::parse(R"(["csv", "ase", "gpl", "cxf", "icc", "cgats", "pdf"])"));
    EXPECT_EQ(summary["features"]["native_only_downloads"], Json::array());

    // A window of one group, and the search, count what they select.
    const Json& first = summary["combinations"][0];
    // All six settings are given, because leaving one out would select several groups at once. The
    // limit of 2 keeps the window smaller than the group, so total has to be the count of what the
    // filters select and not of what is returned.
    std::string query = "/api/records?limit=2&printer=" + std::to_string(first["printer"].get<int>()) +
                        "&substrate=" + std::to_string(first["substrate"].get<int>()) +
                        "&resolution=" + std::to_string(first["resolution"].get<int>()) +
                        "&ink=" + std::to_string(first["ink"].get<int>()) +
                        "&paper=" + std::to_string(first["paper"].get<int>()) +
                        "&mode=" + std::to_string(first["mode"].get<int>());
    Json window = BodyOf(Get(query));
    EXPECT_EQ(window["total"], first["count"]);
    EXPECT_EQ(window["records"].size(), 2u);
    // The search text differs from the name in case, with %20 for its spaces, and must find this
    // one record.
    Json found = BodyOf(Get("/api/records?q=HARBOUR%20red%20100"));
    ASSERT_EQ(found["total"], 1);
    EXPECT_EQ(found["records"][0]["name"], "Harbour Red 100");
}

TEST_F(ServeApi, AskingSeesUnsavedEditsAndUndoTakesThemBack) {
    // A colour no record has: the lookup finds nothing.
    const Json question = {{"colour", "1,2,3"}};
    Json before = BodyOf(Send("POST", "/api/ask", question));
    // Makes sure that the sample has no such colour; otherwise the answer after the edit would
    // prove nothing.
    EXPECT_FALSE(before["lookup"]["found"]);

    // The eight amounts are distinct and fall from 9 to 2, so the answer below shows which of them
    // the lookup takes.
    Json edited = BodyOf(Write("PATCH", 7, "", {{"rgb", {1, 2, 3}}, {"output", {9, 8, 7, 6, 5, 4, 3, 2}}}));
    EXPECT_TRUE(edited["edited"]);
    Json after = BodyOf(Send("POST", "/api/ask", question));
    ASSERT_TRUE(after["lookup"]["found"]);
    EXPECT_EQ(after["lookup"]["record"], 7);
    // The first three of the eight amounts just written.
    EXPECT_EQ(after["lookup"]["answer"], Json::parse("[9, 8, 7]"));
    EXPECT_TRUE(after["lookup"]["edited"]);
    EXPECT_EQ(after["matches"][0]["index"], 7);
    // The edited record has exactly the colour asked for, so it comes first at no distance.
    EXPECT_NEAR(after["matches"][0]["delta_e"].get<double>(), 0.0, 1e-9);

    // Add, duplicate and delete; undo takes back each in turn.
    Json added = BodyOf(Send("POST", "/api/records", {{"name", "Added"}, {"rgb", {4, 5, 6}}}));
    // The palette had 301 records at 0 to 300, so one added at the end gets 301.
    EXPECT_EQ(added["index"], 301);
    // The request named no type, so this is the one a new record gets.
    EXPECT_EQ(added["type"], 2);
    Json copy = BodyOf(Write("POST", 0, "/duplicate"));
    // The copy goes right behind its original and not to the end, which moves all later records up
    // by one.
    EXPECT_EQ(copy["index"], 1);
    EXPECT_EQ(copy["name"], RecordAt(0)["name"]);
    ASSERT_EQ(Write("DELETE", 5)->status, 200);
    // The change of record 7, the added record, the duplicate and the deletion.
    EXPECT_EQ(BodyOf(Get("/api/palette"))["unsaved_edits"], 4);
    // One undo for each of the four, the newest first. An undo too many is no error: the answer is
    // still JSON and says that nothing was undone.
    for (int undo = 0; undo < 4; ++undo)
        EXPECT_TRUE(BodyOf(Send("POST", "/api/undo", Json::object()))["undone"]);
    EXPECT_FALSE(BodyOf(Send("POST", "/api/undo", Json::object()))["undone"]);
    // Nothing was saved, so the file still holds the records as they were at the start and serves
    // as the yardstick for the undone state.
    CTintmatchPalette disk = OnDisk();
    Json summary = BodyOf(Get("/api/palette"));
    EXPECT_EQ(summary["count"], disk.GetSize());
    EXPECT_EQ(RecordAt(7)["rgb"], Json::array({disk[7].red, disk[7].green, disk[7].blue}));
    EXPECT_FALSE(BodyOf(Send("POST", "/api/ask", question))["lookup"]["found"]);

    // A Lab colour asks the lookup for the sRGB colour nearest to it.
    Json lab = BodyOf(Send("POST", "/api/ask", {{"colour", "lab:50,40,-20"}, {"count", 3}}));
    EXPECT_EQ(lab["matches"].size(), 3u);
    EXPECT_EQ(lab["rgb"].size(), 3u);
}

TEST_F(ServeApi, SavesThroughTheWriterAndTheLibraryReadsItBack) {
    // A name in UTF-8 on the page is Windows-1252 in the file.
    ASSERT_EQ(Write("PATCH", 3, "", {{"name", "Saved Bl\u00fc \u20ac"}, {"rgb", {10, 20, 30}}})->status, 200);
    // Removing record 0 moves the renamed record from 3 to 2, where it is looked for in the file
    // below.
    ASSERT_EQ(Write("DELETE", 0)->status, 200);
    httplib::Result saved = Send("POST", "/api/save", Json::object());
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->status, 200) << saved->body;
    // The answer to a save carries the new summary, so the page need not ask for it again.
    EXPECT_EQ(BodyOf(saved)["summary"]["unsaved_edits"], 0);
    CTintmatchPalette disk = OnDisk();
    ASSERT_EQ(disk.GetSize(), 300);
    EXPECT_EQ(disk.GetVersion(), TINTPAL_CURRENT_VERSION);
    EXPECT_STREQ(disk[2].name, "Saved Bl\xfc \x80");
    EXPECT_EQ(disk[2].red, 10);
    EXPECT_EQ(disk[2].blue, 30);
    EXPECT_TRUE(LeftOver(dir_.Path()).empty());
}

TEST_F(ServeApi, RefusesToSaveOverAFileChangedOnDisk) {
    // An edit that only this server has, so that there is something to lose on either side.
    ASSERT_EQ(Write("PATCH", 3, "", {{"name", "Mine"}})->status, 200);
    // Another program writes the file: one record fewer.
    CTintmatchPalette other = OnDisk();
    other.RemoveAt(0);
    std::string path = path_;
    // Written by the library in this process, past the server, which gets no word of it.
    ASSERT_TRUE(other.Save(&path[0]));
    const std::string theirs = ReadFileBytes(path_);

    httplib::Result refused = Send("POST", "/api/save", Json::object());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 409);
    EXPECT_EQ(BodyOf(refused)["reason"], "changed");
    EXPECT_NE(BodyOf(refused)["error"].get<std::string>().find("changed on disk"), std::string::npos);
    // The refusal must leave the other program's bytes alone and not merely report them.
    EXPECT_EQ(ReadFileBytes(path_), theirs);
    EXPECT_TRUE(BodyOf(Get("/api/palette"))["changed_on_disk"]);

    // A reload takes over their file, with one record fewer than the 301, and drops the edit made
    // here.
    Json reloaded = BodyOf(Send("POST", "/api/reload", Json::object()));
    EXPECT_EQ(reloaded["count"], 300);
    EXPECT_EQ(reloaded["unsaved_edits"], 0);
    // The server now knows the file as it is, so the same request that was refused goes through.
    EXPECT_EQ(Send("POST", "/api/save", Json::object())->status, 200);
}

TEST_F(ServeApi, WarnsBeforeALegacyLayoutLosesAnEdit) {
    // The fixture serves the sample in the current layout; the server is stopped so that it can
    // start again on the converted file.
    Stop();
    ToolRun converted = Tool(dir_, {"convert", path_, dir_.File("legacy.pal"), "--layout", "2k1", "--force"});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    path_ = dir_.File("legacy.pal");
    Start();
    ASSERT_EQ(BodyOf(Get("/api/palette"))["layout"], "2K1");
    // 2K1 keeps no ink amounts beyond the first channels: an edit of the
    // last one cannot be kept.
    ASSERT_EQ(Write("PATCH", 0, "", {{"output", {1, 2, 3, 4, 5, 6, 7, 8}}})->status, 200);
    // Read after the edit: the edit lives in memory, so these are still the file's bytes from the
    // conversion.
    const std::string before = ReadFileBytes(path_);
    // The first request accepts nothing, so the server has to ask before it writes.
    httplib::Result warned = Send("POST", "/api/save", Json::object());
    ASSERT_TRUE(warned);
    EXPECT_EQ(warned->status, 409) << warned->body;
    EXPECT_EQ(BodyOf(warned)["reason"], "losses");
    EXPECT_EQ(ReadFileBytes(path_), before);
    // The same save with the loss accepted. It goes through and its note is not left empty.
    httplib::Result saved = Send("POST", "/api/save", {{"accept_losses", true}});
    ASSERT_EQ(saved->status, 200) << saved->body;
    EXPECT_FALSE(BodyOf(saved)["note"].get<std::string>().empty());
    // Read back as version 0: the save wrote the layout it found and did not move the file to the
    // current one.
    EXPECT_EQ(OnDisk().GetVersion(), 0);
}

TEST_F(ServeApi, ShowsBytesAfterTheLastRecordAndSavesWithoutThemOnlyWhenTold) {
    Stop();
    // Three bytes are too few for a record, so they count as a remainder behind the last one.
    WriteFileBytes(path_, ReadFileBytes(path_) + "abc");
    Start();
    Json problems = BodyOf(Get("/api/palette"))["problems"];
    // A problem of the file as a whole has no record number and stands before those of single
    // records.
    ASSERT_TRUE(problems[0]["record"].is_null());
    EXPECT_NE(problems[0]["text"].get<std::string>().find("3 bytes after the last whole record"),
              std::string::npos);
    const std::string before = ReadFileBytes(path_);
    // No edit was made here; dropping the extra bytes is loss enough for a warning.
    httplib::Result warned = Send("POST", "/api/save", Json::object());
    EXPECT_EQ(warned->status, 409);
    EXPECT_EQ(BodyOf(warned)["reason"], "losses");
    EXPECT_EQ(ReadFileBytes(path_), before);
    ASSERT_EQ(Send("POST", "/api/save", {{"accept_losses", true}})->status, 200);
    // With no edits the records are written at the length they had, so the file shrinks by just
    // the three bytes.
    EXPECT_EQ(ReadFileBytes(path_).size(), before.size() - 3);
    // What comes first now is one of the sample's own problems, which belongs to a record.
    EXPECT_TRUE(BodyOf(Get("/api/palette"))["problems"][0]["record"].is_number());
}

TEST_F(ServeApi, APortInUseIsRefused) {
    tool::ServeOptions options;
    options.path = path_;
    // The port that the fixture's server holds at this moment.
    options.port = server_->Port();
    // The constructor itself must fail, so a caller learns of it before there is anything to run.
    EXPECT_THROW(tool::PaletteServer second(options), std::exception);
}

TEST_F(ServeApi, DownloadsHoldWhatThePageChoseAsExportChoosesIt) {
    // All six settings, which together pick one combination: what icc and pdf need.
    const Json ink4 = {{"printer", 125}, {"substrate", 3}, {"resolution", 2},
                       {"ink", 4},       {"paper", 1},     {"mode", 1}};
    const struct {
        const char* what;
        // Null stands for all combinations. The settings go into the request, exportOptions are
        // the same choice for the command line, so the two have to be changed together.
        Json settings;
        std::vector<std::string> exportOptions;
        // A profile holds one combination, so icc stands only in the rows whose choice comes down
        // to one.
        std::vector<std::string> formats;
    } cases[] = {
        {"all combinations", nullptr, {}, {"csv", "ase", "gpl", "cxf"}},
        {"one combination",
         ink4,
         {"--printer", "125", "--substrate", "3", "--resolution", "2", "--ink", "4", "--paper", "1", "--mode",
          "1"},
         {"csv", "ase", "gpl", "cxf", "icc"}},
        {"a printer of one combination", {{"printer", 200}}, {"--printer", "200"}, {"csv", "gpl", "icc"}},
    };
    for (const auto& c : cases) {
        for (const std::string& format : c.formats) {
            SCOPED_TRACE(std::string(c.what) + ", " + format);
            const std::string file = dir_.File("exported." + format);
            // Later rows export to the same name again, which --force permits.
            std::vector<std::string> args = {"export", path_, file, "--force"};
            args.insert(args.end(), c.exportOptions.begin(), c.exportOptions.end());
            ToolRun made = Tool(dir_, args);
            ASSERT_EQ(made.exitCode, 0) << made.err;
            httplib::Result got =
                Send("POST", "/api/download", {{"format", format}, {"settings", c.settings}});
            ASSERT_EQ(got->status, 200) << got->body;
            // The files may be made a second apart, so the times are taken out on both sides;
            // everything else must agree byte for byte.
            EXPECT_EQ(WithoutCreationTime(format, got->body),
                      WithoutCreationTime(format, ReadFileBytes(file)));
        }
    }

    // A profile and a print-out hold one combination: with several the
    // page is told, in its own words, to choose one.
    for (const char* format : {"icc", "pdf"}) {
        SCOPED_TRACE(format);
        httplib::Result several = Send("POST", "/api/download", {{"format", format}, {"settings", nullptr}});
        ASSERT_EQ(several->status, 400);
        EXPECT_EQ(BodyOf(several)["reason"], "one_combination");
        EXPECT_NE(BodyOf(several)["error"].get<std::string>().find("choose one combination"),
                  std::string::npos);
        // The command line's refusal would speak of its options; no "--" may reach a page that has
        // none.
        EXPECT_EQ(BodyOf(several)["error"].get<std::string>().find("--"), std::string::npos);
    }
    httplib::Result pdf = Send("POST", "/api/download", {{"format", "pdf"}, {"settings", ink4}});
    ASSERT_EQ(pdf->status, 200) << pdf->body;
    // A print-out is checked by how it begins and by its type, not against an exported one.
    EXPECT_EQ(pdf->body.compare(0, 5, "%PDF-"), 0);
    EXPECT_EQ(pdf->get_header_value("Content-Type"), "application/pdf");

    // The type, the search and the marked records narrow the choice to the
    // records that the page's list shows under the same filters.
    httplib::Result listed = Get("/api/records?printer=125&type=2&q=RED&limit=2000");
    ASSERT_EQ(listed->status, 200);
    Json marks = Json::array();
    std::vector<std::string> expected;
    const Json all = BodyOf(Get("/api/records?limit=2000"));
    for (const Json& record : all["records"]) {
        // Marks are taken from the whole palette, also from records that the filters leave out: a
        // mark must narrow the choice and never bring a record back in.
        if (record["index"].get<int>() % 3 == 0) marks.push_back(record["id"]);
    }
    const Json list = BodyOf(listed);
    for (const Json& record : list["records"]) {
        // The index is the record's place in the palette and not in the filtered list, so both
        // loops pick out the same thirds.
        if (record["index"].get<int>() % 3 == 0) expected.push_back(record["name"]);
    }
    // With too few names a wrong order or a missing record could go unnoticed.
    ASSERT_GT(expected.size(), 3u);
    httplib::Result narrowed = Send(
        "POST", "/api/download",
        {{"format", "csv"}, {"settings", {{"printer", 125}}}, {"type", 2}, {"q", "RED"}, {"records", marks}});
    ASSERT_EQ(narrowed->status, 200) << narrowed->body;
    WriteFileBytes(dir_.File("narrowed.csv"), narrowed->body);
    // The CSV goes back through the tool into a palette and is listed as JSON, so the test needs
    // no CSV reader of its own. Order counts in the comparison at the end.
    ASSERT_EQ(Tool(dir_, {"import", dir_.File("narrowed.csv"), dir_.File("narrowed.pal")}).exitCode, 0);
    ToolRun names = Tool(dir_, {"list", dir_.File("narrowed.pal"), "--format", "json"});
    std::vector<std::string> found;
    for (const Json& record : Json::parse(names.out)) found.push_back(record["name"]);
    EXPECT_EQ(found, expected);

    httplib::Result none = Send("POST", "/api/download", {{"format", "gpl"}, {"q", "no such name"}});
    // A choice that selects nothing is refused; the page is not handed an empty file.
    EXPECT_EQ(none->status, 400);
    EXPECT_EQ(BodyOf(none)["reason"], "none");
}

// A window is put together from texts kept beside the records: after
// edits, inserts, removals, an undo and a reload, each is byte for byte
// the JSON made afresh from the records that the filters select.
TEST_F(ServeApi, AWindowOfRecordsIsTheJsonOfItsRecordsMadeAfresh) {
    // The rows cover the whole palette, a piece of its middle, a window of size 0, one that starts
    // past the end, and filters with an offset, which then counts selected records and not places
    // in the palette. An empty {} means that the filter is not sent.
    const struct {
        int offset, limit;
        std::optional<int> printer, type;
        std::string search;  // UTF-8, as the page sends it
    } windows[] = {
        {0, 2000, {}, {}, ""},    {3, 5, {}, {}, ""},    {0, 0, {}, {}, ""},
        {100000, 10, {}, {}, ""}, {1, 7, 125, 2, "RED"}, {0, 50, {}, {}, "cr\xC3\xA8me"},
        {2, 2000, {}, 2, ""},
    };
    // Asks for each window and builds the same one from the session's records. A failed ASSERT in
    // here leaves the lambda only; the test goes on behind the call.
    const auto expectWindowsMadeAfresh = [&](const char* after) {
        SCOPED_TRACE(after);
        for (const auto& w : windows) {
            std::string query = "/api/records?offset=" + std::to_string(w.offset) +
                                "&limit=" + std::to_string(w.limit) +
                                "&q=" + httplib::detail::encode_query_param(w.search);
            if (w.printer) query += "&printer=" + std::to_string(*w.printer);
            if (w.type) query += "&type=" + std::to_string(*w.type);
            // The query and this selection must express the same filters, so a filter added to the
            // rows has to be added to both.
            tool::RecordSelection selection;
            selection.settings.printer = w.printer;
            selection.type = w.type;
            selection.search = tool::NameSearch(w.search);
            SCOPED_TRACE(query);
            const httplib::Result window = Get(query);
            ASSERT_EQ(window->status, 200);

            tool::PaletteSession& session = server_->Session();
            // Taken after the answer has come. Nothing else writes during the test, so the records
            // seen under the lock are those the answer was made from.
            auto lock = session.ReadLock();
            tool::Json records = tool::Json::array();
            int total = 0;
            for (int i = 0; i < session.Palette().GetSize(); ++i) {
                // A record that is not selected does not advance total, so total is the place
                // among the selected ones. With offset 1 and limit 7, places 1 to 7 go in; the
                // counting goes on to the end, because the answer gives the full number.
                if (!selection.Selects(session.Palette().GetData()[i])) continue;
                if (total >= w.offset && total < w.offset + w.limit)
                    records.push_back(tool::RecordOf(session, i));
                ++total;
            }
            const tool::Json fresh = {{"total", total},
                                      {"offset", w.offset},
                                      {"revision", session.Revision()},
                                      {"records", records}};
            // Compact, not escaped to ASCII, and with bytes that are not UTF-8 replaced instead of
            // an exception. Since the texts are compared byte for byte, these settings have to
            // match the server's.
            EXPECT_EQ(window->body, fresh.dump(-1, ' ', false, tool::Json::error_handler_t::replace));
        }
    };
    expectWindowsMadeAfresh("loading");

    // Quotes, a backslash, a tab and a control character must be escaped and the accented letters
    // converted, so this name puts the kept text to the test. The literal is split before the last
    // "e" because that letter would otherwise be read as part of the hexadecimal escape.
    ASSERT_EQ(Write("PATCH", 2, "",
                    {{"name",
                      "Cr\xC3\xA8me \"Br\xC3\xBBl\xC3\xA9"
                      "e\"\\\t\x01 red"}})
                  ->status,
              200);
    // A new record gets type 2 when none is named, so with this printer and "red" in its name it
    // belongs in the window filtered by all three.
    ASSERT_EQ(Send("POST", "/api/records", {{"name", "New red"}, {"printer", 125}})->status, 201);
    // From here the count goes 302, 303, 302, 301 and, after the undo, 302. Each step shifts the
    // records behind it, so texts kept at the wrong place would show in the windows.
    ASSERT_EQ(Write("POST", 4, "/duplicate")->status, 201);
    ASSERT_EQ(Write("DELETE", 1)->status, 200);
    ASSERT_EQ(Write("DELETE", 0)->status, 200);
    ASSERT_EQ(Send("POST", "/api/undo", Json::object())->status, 200);
    expectWindowsMadeAfresh("edits");

    // Drops all of these edits and reads the file again, so kept texts must be replaced and not
    // carried over.
    ASSERT_EQ(Send("POST", "/api/reload", Json::object())->status, 200);
    expectWindowsMadeAfresh("a reload");
}

TEST_F(ServeApi, ReadsAndDownloadsAreAnsweredWhileAChangeIsUnderWay) {
    const Json record = RecordAt(3);
    // A change under way, as a save that writes many records is: it holds
    // off every other change, and no reader.
    std::unique_lock<std::mutex> change = server_->Session().Lock();
    // The lock is held by this thread while the server's threads answer; a read that needed it
    // would get no answer before the client's time ran out.
    for (const char* path : {"/api/palette", "/api/records?limit=5", "/api/groups", "/api/changes?since=0"}) {
        SCOPED_TRACE(path);
        httplib::Result read = Get(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->status, 200);
    }
    // Questions and downloads are sent as POST but change nothing, so they count as readers.
    EXPECT_EQ(Send("POST", "/api/ask", {{"colour", "#6DD5D5"}})->status, 200);
    EXPECT_EQ(Send("POST", "/api/download", {{"format", "csv"}})->status, 200);
    // An edit waits for it, and is made after it.
    httplib::Client editor("127.0.0.1", server_->Port());
    std::future<httplib::Result> edit = std::async(std::launch::async, [&] {
        return editor.Patch(("/api/records/" + std::to_string(record["id"].get<long long>())).c_str(),
                            Writing(), Json{{"revision", record["revision"]}, {"name", "After"}}.dump(),
                            "application/json");
    });
    // The time running out is the expected outcome. EXPECT and not ASSERT: returning here would
    // make the future's destructor wait for the request while the lock is still held.
    EXPECT_EQ(edit.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    change.unlock();
    // The edit was sent with the revision read before the lock. The lock's holder changed nothing,
    // so it is not outdated.
    const httplib::Result made = edit.get();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->status, 200) << made->body;
    EXPECT_EQ(RecordAt(3)["name"], "After");
}

TEST(Downloads, AreNamedInUtf8WithAnAsciiFallback) {
    // In the fallback each character outside ASCII becomes one underscore however many bytes it
    // has, as do quotes, backslashes and percent signs. The second form escapes byte by byte: the
    // accented e gives one "_" in the first and %C3%A8 in the second.
    const struct {
        std::string name, header;
    } cases[] = {
        {"sample.csv", "attachment; filename=\"sample.csv\"; filename*=UTF-8''sample.csv"},
        {"Crème palette.csv",
         "attachment; filename=\"Cr_me palette.csv\"; filename*=UTF-8''Cr%C3%A8me%20palette.csv"},
        {"\"quoted\" 100%\\.gpl",
         "attachment; filename=\"_quoted_ 100__.gpl\"; filename*=UTF-8''%22quoted%22%20100%25%5C.gpl"},
        {"€ ☃.pdf", "attachment; filename=\"_ _.pdf\"; filename*=UTF-8''%E2%82%AC%20%E2%98%83.pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(tool::ContentDisposition(c.name), c.header) << c.name;
}

TEST_F(ServeApi, ADownloadIsNamedAfterThePalette) {
    Stop();
    const std::string named = dir_.File("Crème palette.pal");
    // The download's name comes from the path served, with the format's ending in place of .pal,
    // so the same bytes are served again under another name.
    WriteFileBytes(named, ReadFileBytes(path_));
    path_ = named;
    Start();
    httplib::Result csv = Send("POST", "/api/download", {{"format", "csv"}});
    ASSERT_EQ(csv->status, 200) << csv->body;
    // This client gives the header's value with its %-escapes decoded.
    EXPECT_EQ(csv->get_header_value("Content-Disposition"),
              "attachment; filename=\"Cr_me palette.csv\"; filename*=UTF-8''Crème palette.csv");
}

// --- the connections: stops, slow and idle clients, chunked bodies, --open

extern "C" char** environ;

// A connection of the test's own, byte by byte, as no well-behaved client
// would make it.
class RawConnection {
public:
    // When no socket can be had the descriptor is -1, connect fails on it and Connected says no,
    // so a test has one thing to check.
    explicit RawConnection(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { close(socket_); }
    // A copy would close the same descriptor a second time, so tests that need many connections
    // hold them through pointers.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return connected_; }

    // False means that the connection no longer takes bytes, which some tests expect. An empty
    // text sends nothing and is true.
    bool Send(const std::string& bytes) {
        for (size_t at = 0; at < bytes.size();) {
            // send may take only a part, hence the loop. MSG_NOSIGNAL turns writing to a closed
            // connection into an error; the signal sent otherwise would end the test program.
            const ssize_t sent = send(socket_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (sent <= 0) return false;
            at += static_cast<size_t>(sent);
        }
        return true;
    }

    // One answer, its head and the body its Content-Length gives; "" when
    // the connection ends first or nothing comes within `seconds`.
    std::string Answer(int seconds) {
        // One deadline for the whole answer, so an answer that trickles in does not renew it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::string got;
        for (;;) {
            const size_t head = got.find("\r\n\r\n");
            if (head != std::string::npos) {
                std::smatch length;
                const std::string header = got.substr(0, head);
                // Without the header the body counts as empty. With the head ending at 120 and a
                // length of 35, the answer is whole at 120 + 4 + 35 = 159 bytes.
                const size_t body = std::regex_search(header, length, std::regex("Content-Length: (\\d+)"))
                                        ? std::stoul(length[1].str())
                                        : 0;
                // What came behind the answer is dropped with `got`, so a test has to read one
                // answer before it sends a request for the next.
                if (got.size() >= head + 4 + body) return got.substr(0, head + 4 + body);
            }
            pollfd watched = {socket_, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            // Checked before poll, because a negative time would make poll wait without end.
            if (left.count() <= 0 || poll(&watched, 1, static_cast<int>(left.count())) <= 0) return "";
            char bytes[65536];
            const ssize_t read = recv(socket_, bytes, sizeof bytes, 0);
            // 0 is the other side's close, less than 0 an error; a part of an answer is then given
            // up too.
            if (read <= 0) return "";
            got.append(bytes, static_cast<size_t>(read));
        }
    }

    // The server has closed its end (after an answer, perhaps, which is
    // read and dropped).
    bool ClosedByServer() {
        char bytes[4096];
        for (;;) {
            // Looks without waiting, so it tells the state at this moment; a test has to give the
            // server time first.
            const ssize_t got = recv(socket_, bytes, sizeof bytes, MSG_DONTWAIT);
            if (got > 0) continue;
            // EAGAIN means open with nothing to read. Any other error, such as a reset, counts as
            // closed.
            return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }

private:
    int socket_;
    bool connected_ = false;
};

// Adds requests written out as text, for tests that decide themselves which bytes go out and when.
class ServeConnections : public ServeApi {
protected:
    std::string Request(const std::string& method, const std::string& path, const std::string& body) const {
        // No Connection header is given, so under HTTP/1.1 the connection stays open for a further
        // request. The length is taken from the body, so a request cut short is recognisably
        // incomplete.
        return method + " " + path + " HTTP/1.1\r\nHost: " + host_ +
               "\r\nX-Tintpal-Token: " + server_->Token() +
               "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\n\r\n" + body;
    }
};

TEST_F(ServeConnections, ARequestThatArrivesAfterTheStopIsNeverCarriedOut) {
    const std::string before = ReadFileBytes(path_);
    // How much of the save the server has before the stop: none, or half
    // of its head.
    for (const double before_stop : {0.0, 0.5}) {
        SCOPED_TRACE(before_stop);
        RawConnection connection(server_->Port());
        ASSERT_TRUE(connection.Connected());
        // The journal that the last round's stop left is dropped.
        if (!BodyOf(Get("/api/palette"))["journal"].is_null()) {
            // An unanswered journal would make the server refuse the rename below.
            ASSERT_EQ(Send("POST", "/api/journal/discard", Json::object())->status, 200);
        }
        const Json rename = {{"revision", BodyOf(Get("/api/palette"))["revision"]}, {"name", "Kept alive"}};
        // The rename gives the save something to write; without it an unwanted save could leave
        // the same bytes and go unseen. It also puts the connection in the state of one that has
        // served a request and waits for the next.
        ASSERT_TRUE(connection.Send(Request("PATCH", "/api/records/4", rename.dump())));
        ASSERT_EQ(connection.Answer(10).rfind("HTTP/1.1 200", 0), 0u);
        const std::string save = Request("POST", "/api/save", "{}");
        // Half of the whole request, which ends in the two bytes "{}", falls within its head. With
        // 0.0 nothing is sent before the stop.
        const size_t split = static_cast<size_t>(static_cast<double>(save.size()) * before_stop);
        ASSERT_TRUE(connection.Send(save.substr(0, split)));
        // The server's own Stop and not the fixture's, because the rest of the request has to
        // arrive before the thread is joined and the server destroyed.
        server_->Stop();
        connection.Send(save.substr(split));  // may find the connection closed
        EXPECT_EQ(connection.Answer(5), "");
        // The remainder of the fixture's Stop, by hand. The file is compared after the server has
        // gone, when nothing can write to it late; Start then gives the next round and TearDown a
        // server again.
        serving_.join();
        server_.reset();
        EXPECT_EQ(ReadFileBytes(path_), before);
        Start();
    }
}

TEST_F(ServeConnections, SlowAndIdleClientsCannotHoldUpThePage) {
    // 100 connections that send nothing and 100 that send a header line
    // now and then and never end their request.
    std::vector<std::unique_ptr<RawConnection>> idle, slow;
    // No blank line ends this head, so the request stays open whatever lines follow.
    const std::string head = "GET /api/palette HTTP/1.1\r\nHost: " + host_ + "\r\n";
    // 200 connections from one address, more than mostPerClient (48) and also more than
    // mostConnections (128).
    for (int i = 0; i < 100; ++i) {
        idle.emplace_back(new RawConnection(server_->Port()));
        slow.emplace_back(new RawConnection(server_->Port()));
        ASSERT_TRUE(idle.back()->Connected() && slow.back()->Connected());
        // The outcome is not looked at, here or in the thread below: the server may have closed
        // the connection already.
        slow.back()->Send(head);
    }
    std::atomic<bool> done{false};
    // The vectors are complete before the thread starts and are not changed afterwards, so both
    // threads can go through them. The regular lines keep these connections from counting as
    // stalled.
    std::thread dripping([&] {
        while (!done) {
            for (auto& connection : slow) connection->Send("X-Slow: 1\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });
    // The bound is generous: the page's request takes milliseconds, and
    // took 15 s when slow clients held every worker.
    httplib::Client page("127.0.0.1", server_->Port());
    page.set_connection_timeout(5);
    page.set_read_timeout(5);
    const auto start = std::chrono::steady_clock::now();
    // This comes from the same address as the 200 and shows the token, which none of them did, so
    // its connection is not the one to give way.
    httplib::Result answer = page.Get("/api/palette", Reading());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(answer) << httplib::to_string(answer.error()) << " after " << seconds << " s";
    EXPECT_EQ(answer->status, 200);
    // One client keeps no more connections than it may: the longest waiting
    // went.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Counted well inside idleMilliseconds when the page was answered promptly, so the closings
    // seen are due to the limit for one client and not to idling.
    int open = 0;
    for (auto* group : {&idle, &slow})
        for (auto& connection : *group) open += connection->ClosedByServer() ? 0 : 1;
    // Compared with the defaults, so the server has to run with them.
    EXPECT_LE(open, tool::ConnectionLimits().mostPerClient);
    done = true;
    dripping.join();
}

// A body sent in chunks, `size` bytes of them.
std::string Chunked(const std::string& body, size_t size) {
    // Each chunk is its length in hexadecimal, the bytes, and line ends behind both; a chunk of
    // length 0 ends the body. A body of 19 bytes with size 10 gives chunks headed "a" and "9".
    // size must be above 0, or the loop would not advance.
    std::string chunked;
    char length[32];
    for (size_t at = 0; at < body.size(); at += size) {
        const std::string part = body.substr(at, size);
        std::snprintf(length, sizeof length, "%zx\r\n", part.size());
        chunked += length + part + "\r\n";
    }
    return chunked + "0\r\n\r\n";
}

TEST_F(ServeConnections, AChunkedBodyIsHeldToTheLimitToo) {
    const std::string question = R"({"colour": "1,2,3"})";
    // The second body is the same question followed by 1048576 + 65536 blanks. Blanks behind JSON
    // are allowed, so only its length can be the reason for the refusal, and no Content-Length
    // announces that length.
    const struct {
        const char* what;
        std::string body;
        const char* answer;
        const char* mentions;
    } cases[] = {
        {"a question in two chunks", Chunked(question, 10), "HTTP/1.1 200", "lookup"},
        {"a body beyond 1 MiB", Chunked(question + std::string((1 << 20) + (64 << 10), ' '), 60000),
         "HTTP/1.1 413", "1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(server_->Port());
        ASSERT_TRUE(connection.Connected());
        // Whether everything was taken is not checked, because the server may answer and close
        // before it has read the whole body.
        connection.Send("POST /api/ask HTTP/1.1\r\nHost: " + host_ +
                        "\r\nX-Tintpal-Token: " + server_->Token() +
                        "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" + c.body);
        const std::string answer = connection.Answer(10);
        EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << answer.substr(0, 200);
        EXPECT_NE(answer.find(c.mentions), std::string::npos) << answer.substr(0, 400);
    }
}

// `tintpal serve` as a child process, with its environment changed.
class ServeProcess {
public:
    ServeProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& changes,
                 const std::string& errors) {
        // The changes come first, followed by the inherited variables whose names they do not set,
        // so no name appears twice on their account.
        std::vector<std::string> environment = changes;
        for (char** entry = environ; *entry; ++entry) {
            const std::string variable = *entry;
            bool changed = false;
            // Compares up to and including the '=': for "PATH=..." the first five characters, so a
            // variable whose name merely begins with PATH is kept. A change therefore needs a '='
            // in it.
            for (const std::string& change : changes)
                changed = changed ||
                          variable.compare(0, change.find('=') + 1, change, 0, change.find('=') + 1) == 0;
            if (!changed) environment.push_back(variable);
        }
        std::vector<std::string> command = {ToolPath()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        // These point into the strings of command and environment, so neither vector may change
        // from here until the process is started.
        std::vector<char*> argv, envp;
        for (std::string& argument : command) argv.push_back(&argument[0]);
        for (std::string& variable : environment) envp.push_back(&variable[0]);
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        int out[2];
        // Leaves both members at their starting values, with which the destructor does nothing.
        if (pipe(out) != 0) return;
        output_ = out[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Applied in the child in this order: its standard output becomes the pipe, it gives up
        // the end that the test reads, and its errors go to a file for the tests to look at.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // On failure the process id is not to be relied on, so it is set back to 0 for none.
        if (posix_spawn(&child_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) child_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        // Closed here so that the pipe ends with the child. Left open, FirstLine would wait out
        // its time after a child that died early.
        close(out[1]);
    }
    // Ends the child also when an ASSERT left the test before it was stopped. The test for more
    // than 0 matters, since kill with 0 would signal the test's own process group.
    ~ServeProcess() {
        if (child_ > 0) Terminate(SIGKILL);
        if (output_ >= 0) close(output_);
    }
    ServeProcess(const ServeProcess&) = delete;
    ServeProcess& operator=(const ServeProcess&) = delete;

    // The first line of standard output; "" when none comes within 30 s.
    std::string FirstLine() {
        std::string line;
        char byte;
        // Read byte by byte so that nothing behind the line is taken. The 30 s apply to each wait
        // for a byte.
        while (line.empty() || line.back() != '\n') {
            pollfd watched = {output_, POLLIN, 0};
            if (poll(&watched, 1, 30000) <= 0 || read(output_, &byte, 1) != 1) return "";
            line += byte;
        }
        return line.substr(0, line.size() - 1);
    }

    // Sends the signal and waits: the exit code, or -1 when it did not exit.
    int Terminate(int signal = SIGTERM) {
        // There must be a child: the call sets child_ to 0, which also keeps the destructor from
        // signalling an id that may belong to another process by then.
        kill(child_, signal);
        int status = 0;
        const pid_t ended = waitpid(child_, &status, 0);
        child_ = 0;
        // A child that the signal itself ended gives -1, so a 0 after SIGTERM shows that the
        // server caught it and finished in order.
        return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t child_ = 0;
    int output_ = -1;
};

// Waits up to 10 s for a file to appear.
bool Appears(const std::string& path) {
    // 100 tries of 100 ms. The file is looked for before the first wait, so one that is there
    // already costs no time.
    for (int tries = 0; tries < 100 && !FileExists(path); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return FileExists(path);
}

TEST_F(ServeConnections, OpenHandsTheBrowserAFileOfTheUsersOwnAndNoSecret) {
    Stop();
    // A browser that writes down what it was given.
    const std::string bin = dir_.File("bin");
    std::filesystem::create_directory(bin);
    const std::string browser = bin + "/xdg-open";
    // The arguments are written last: once that file appears, the folder's mode and the copy of
    // the page have been taken. All three land beside the script, because $0 is its own path.
    WriteFileBytes(browser,
                   "#!/bin/sh\nstat -c %a \"$(dirname \"$1\")\" > \"$0.mode\"\ncp \"$1\" \"$0.page\"\n"
                   "printf '%s' \"$*\" > \"$0.arguments\"\n");
    std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
    // The folder goes in front of the rest, so this script is found before a real browser opener
    // while its own commands are still found behind it.
    ServeProcess served({"serve", path_, "--open"}, {"PATH=" + bin + ":" + std::getenv("PATH")},
                        dir_.File("errors.txt"));
    std::smatch printed;
    const std::string line = served.FirstLine();
    // Group 1 is the whole address and group 2 the token alone; both are looked for in what the
    // browser was given.
    ASSERT_TRUE(std::regex_match(
        line, printed, std::regex("Serving .+ at (http://127\\.0\\.0\\.1:\\d+/#token=([0-9a-f]{64}))")))
        << line;
    ASSERT_TRUE(Appears(browser + ".arguments")) << ReadFileBytes(dir_.File("errors.txt"));
    const std::string given = ReadFileBytes(browser + ".arguments");
    // Other users of the machine can see a command line, so the token must not be on it. The
    // address with the token stands inside the file instead.
    EXPECT_EQ(given.find(printed[2].str()), std::string::npos) << given;
    EXPECT_NE(ReadFileBytes(browser + ".page").find("url=" + printed[1].str() + "\""), std::string::npos);
    // The file's folder can be entered by its owner only, which keeps the address in it from other
    // users.
    EXPECT_EQ(ReadFileBytes(browser + ".mode"), "700\n");
    // The argument is used as a path as it stands, so it must be the file and nothing else. The
    // file lasts while the server runs and goes with it.
    EXPECT_TRUE(FileExists(given));
    EXPECT_EQ(served.Terminate(), 0);
    EXPECT_FALSE(FileExists(given));
}

TEST_F(ServeConnections, StartRemovesOnlyWhatKilledRunsLeft) {
    Stop();
    // A process id that no process has now.
    pid_t ended = fork();
    // _exit and not exit, so that the child does not run the test program's own cleaning up or
    // write out its buffered output a second time.
    if (ended == 0) _exit(0);
    // Until it is waited for, an ended child still occupies its process id.
    waitpid(ended, nullptr, 0);
    // The test's own process stands for a run that is still going.
    const std::string dead = std::to_string(ended), alive = std::to_string(getpid());
    const std::string temporary = dir_.File("tmp");
    std::filesystem::create_directory(temporary);
    // What may be removed is told by the full form of the name: this palette's path, the mark, the
    // id of an ended process and six more characters. The name with seven stays, as does one with
    // a living process. In the temporary folder the name needs a process id too, which
    // tintpal-notes lacks.
    const struct {
        std::string path;
        bool removed;
    } files[] = {
        {path_ + ".tintpal-" + dead + ".Ab12Cd", true},
        {path_ + ".tintpal-journal.tintpal-" + dead + ".Qw12Er", true},
        {path_ + ".tintpal-" + alive + ".Xy34Zw", false},  // a save being written
        {path_ + ".backup", false},
        {path_ + ".tintpal-" + dead + ".Ab12Cd7", false},
        {dir_.File("other.pal.tintpal-" + dead + ".Ab12Cd"), false},  // another file's
        {temporary + "/tintpal-" + dead + "-42/half.pal", true},
        {temporary + "/tintpal-" + alive + "-43/used.pal", false},
        {temporary + "/tintpal-notes/mine.txt", false},
    };
    for (const auto& file : files) {
        std::filesystem::create_directories(std::filesystem::path(file.path).parent_path());
        WriteFileBytes(file.path, "partial");
    }
    // A process of its own, so that it starts with the changed TMPDIR while the test program keeps
    // its own.
    ServeProcess served({"serve", path_}, {"TMPDIR=" + temporary}, dir_.File("errors.txt"));
    ASSERT_NE(served.FirstLine(), "");
    EXPECT_EQ(served.Terminate(), 0);
    for (const auto& file : files) EXPECT_EQ(FileExists(file.path), !file.removed) << file.path;
    // The folder has to go too, not just the file in it.
    EXPECT_FALSE(FileExists(temporary + "/tintpal-" + dead + "-42"));
    // The counts match the table: the first two rows are files beside the palette, and one row is
    // a folder in TMPDIR.
    EXPECT_NE(ReadFileBytes(dir_.File("errors.txt"))
                  .find("2 temporary file(s) beside " + path_ + ", 1 working folder(s)"),
              std::string::npos)
        << ReadFileBytes(dir_.File("errors.txt"));
}

// Two tabs, each naming itself as the page does, on one server.
class ServeTabs : public ServeApi {
protected:
    // The second header names the tab. The server goes by it to tell whose a change is and whose
    // undo is asked for.
    httplib::Headers TabHeaders(const std::string& tab) const {
        return {{"X-Tintpal-Token", server_->Token()}, {"X-Tintpal-Session", tab}};
    }
    httplib::Result TabGet(const std::string& tab, const std::string& path) {
        return client_->Get(path.c_str(), TabHeaders(tab));
    }
    httplib::Result TabSend(const std::string& tab, const std::string& method, const std::string& path,
                            const Json& body) {
        const std::string text = body.dump();
        if (method == "POST") return client_->Post(path.c_str(), TabHeaders(tab), text, "application/json");
        if (method == "PATCH") return client_->Patch(path.c_str(), TabHeaders(tab), text, "application/json");
        return client_->Delete(path.c_str(), TabHeaders(tab), text, "application/json");
    }
    static std::string RecordPath(const Json& record) {
        // Built from the id, so a path taken from an old view still means the same record after
        // others were inserted or removed.
        return "/api/records/" + std::to_string(record["id"].get<long long>());
    }
};

TEST_F(ServeTabs, AStaleViewNeverEditsAnotherRecordAndEveryTabLearnsOfEachChange) {
    // Tab A opens record 10; tab B deletes record 5; A renames its record.
    const Json a = RecordAt(10);
    const Json b = RecordAt(5);
    const std::string name10 = a["name"], name5 = b["name"];
    ASSERT_EQ(TabSend("B", "DELETE", RecordPath(b), {{"revision", b["revision"]}})->status, 200);
    // The revision is older than B's deletion, but A's record has not changed since, so the write
    // is accepted: what counts is the record and not the palette as a whole.
    httplib::Result renamed =
        TabSend("A", "PATCH", RecordPath(a), {{"revision", a["revision"]}, {"name", "Mine"}});
    ASSERT_EQ(renamed->status, 200) << renamed->body;
    // Record 5 went, so what was 10 is now 9.
    EXPECT_EQ(BodyOf(renamed)["index"], 9);
    EXPECT_EQ(RecordAt(9)["name"], "Mine");
    EXPECT_EQ(RecordAt(10)["name"], RecordAt(10)["name"]);
    // The record that moved into place 10 must not have taken the rename.
    EXPECT_NE(RecordAt(10)["name"], name10);

    // Every tab is told of both changes, and which were its own.
    Json changes =
        BodyOf(TabGet("A", "/api/changes?since=" + std::to_string(a["revision"].get<long long>())));
    // Asked from the revision before both changes, so both are listed, the older first.
    ASSERT_EQ(changes["changes"].size(), 2u) << changes;
    EXPECT_FALSE(changes["reset"]);
    EXPECT_EQ(changes["changes"][0]["kind"], "delete");
    EXPECT_FALSE(changes["changes"][0]["by_this_session"]);
    EXPECT_NE(changes["changes"][0]["text"].get<std::string>().find(name5), std::string::npos);
    EXPECT_EQ(changes["changes"][1]["kind"], "edit");
    EXPECT_TRUE(changes["changes"][1]["by_this_session"]);
    EXPECT_EQ(changes["changes"][1]["id"], a["id"]);
    EXPECT_EQ(changes["unsaved_edits"], 2);
    // The revision to ask from next time is that of the newest change.
    EXPECT_EQ(changes["revision"], changes["changes"][1]["revision"]);
    // A view from the future, or from before what is kept, is drawn again.
    EXPECT_TRUE(BodyOf(TabGet("A", "/api/changes?since=999999"))["reset"]);
    // Without a starting revision the question has no meaning, so it is refused and not answered
    // from 0.
    EXPECT_EQ(TabGet("A", "/api/changes")->status, 400);

    // B changes A's record; A's write from its older view is refused with
    // the record as it is now, and changes nothing.
    const Json seenByB = RecordAt(9);
    ASSERT_EQ(
        TabSend("B", "PATCH", RecordPath(seenByB), {{"revision", seenByB["revision"]}, {"rgb", {1, 2, 3}}})
            ->status,
        200);
    // A's view dates from its own rename, before B changed the colour.
    httplib::Result stale = TabSend("A", "PATCH", RecordPath(a),
                                    {{"revision", BodyOf(renamed)["revision"]}, {"name", "Mine again"}});
    ASSERT_EQ(stale->status, 409) << stale->body;
    EXPECT_EQ(BodyOf(stale)["reason"], "stale");
    EXPECT_EQ(BodyOf(stale)["record"]["rgb"], Json::parse("[1, 2, 3]"));
    // The message names the field that the other tab changed.
    EXPECT_NE(BodyOf(stale)["error"].get<std::string>().find("rgb"), std::string::npos) << stale->body;
    // A's first rename still stands and the refused one left no trace.
    EXPECT_EQ(RecordAt(9)["name"], "Mine");
    // A deleted record: refused from a view that still showed it, null.
    httplib::Result gone = TabSend("A", "PATCH", RecordPath(b), {{"revision", b["revision"]}, {"name", "X"}});
    ASSERT_EQ(gone->status, 409);
    EXPECT_TRUE(BodyOf(gone)["record"].is_null());
    EXPECT_NE(BodyOf(gone)["error"].get<std::string>().find("deleted"), std::string::npos);
    // A write without the revision of its view is refused.
    EXPECT_EQ(TabSend("A", "DELETE", RecordPath(a), Json::object())->status, 400);
}

TEST_F(ServeTabs, UndoIsPerTabSaysWhatItUndoesAndLeavesOtherTabsEditsAlone) {
    const Json one = RecordAt(1), two = RecordAt(2);
    ASSERT_EQ(
        TabSend("A", "PATCH", RecordPath(one), {{"revision", one["revision"]}, {"name", "A's"}})->status,
        200);
    ASSERT_EQ(
        TabSend("B", "PATCH", RecordPath(two), {{"revision", two["revision"]}, {"name", "B's"}})->status,
        200);
    // B's edit is the newer one, yet A's undo passes it over and takes back A's own.
    Json undone = BodyOf(TabSend("A", "POST", "/api/undo", Json::object()));
    EXPECT_TRUE(undone["undone"]);
    EXPECT_NE(undone["text"].get<std::string>().find("\"A's\""), std::string::npos) << undone;
    EXPECT_EQ(RecordAt(1)["name"], one["name"]);
    EXPECT_EQ(RecordAt(2)["name"], "B's");
    // A has nothing left to undo; the edit that remains is B's and is not offered to it.
    EXPECT_FALSE(BodyOf(TabSend("A", "POST", "/api/undo", Json::object()))["undone"]);

    // A deletion undone puts the record back with its id, where it was.
    const Json three = RecordAt(3);
    // From a view fetched after the undo, because the undo changed the palette too.
    ASSERT_EQ(TabSend("A", "DELETE", RecordPath(three), {{"revision", three["revision"]}})->status, 200);
    EXPECT_EQ(TabGet("A", RecordPath(three))->status, 404);
    EXPECT_TRUE(BodyOf(TabSend("A", "POST", "/api/undo", Json::object()))["undone"]);
    // Views that still show the record stay usable, since both its id and its place are as before.
    EXPECT_EQ(RecordAt(3)["id"], three["id"]);

    // A's edit of a record that B changed since cannot be undone.
    const Json four = RecordAt(4);
    ASSERT_EQ(
        TabSend("A", "PATCH", RecordPath(four), {{"revision", four["revision"]}, {"name", "A1"}})->status,
        200);
    // Fetched again because A's edit raised the record's revision; from the view before it B's
    // write would be refused as outdated.
    const Json later = RecordAt(4);
    ASSERT_EQ(
        TabSend("B", "PATCH", RecordPath(later), {{"revision", later["revision"]}, {"name", "B1"}})->status,
        200);
    // Taking back A's edit would restore the name from before both edits and so wipe out B's
    // without a word.
    httplib::Result refused = TabSend("A", "POST", "/api/undo", Json::object());
    ASSERT_EQ(refused->status, 409) << refused->body;
    EXPECT_EQ(BodyOf(refused)["reason"], "stale");
    EXPECT_NE(BodyOf(refused)["error"].get<std::string>().find("another tab"), std::string::npos);
    EXPECT_EQ(RecordAt(4)["name"], "B1");
    // B's undo brings back A's name; A's edit stays, unsaved.
    EXPECT_TRUE(BodyOf(TabSend("B", "POST", "/api/undo", Json::object()))["undone"]);
    EXPECT_EQ(RecordAt(4)["name"], "A1");
    // What is left is B's name on record 2 and A's on record 4; all the others were undone.
    EXPECT_EQ(BodyOf(Get("/api/palette"))["unsaved_edits"], 2);
}

TEST_F(ServeTabs, AReloadKeepsTheIdsOfTheRecordsItFindsAgain) {
    const Json zero = RecordAt(0), one = RecordAt(1), two = RecordAt(2), three = RecordAt(3);
    // Another program deletes record 0, changes the colour of record 2 and
    // renames record 3.
    CTintmatchPalette other = OnDisk();
    // Turning over all eight bits gives a value that surely differs, whatever the sample holds.
    other.ElementAt(2).red = static_cast<BYTE>(other[2].red ^ 0xFF);
    std::strcpy(other.ElementAt(3).name, "Renamed elsewhere");
    // Removed last, so that the indexes above still mean the records fetched at the start.
    other.RemoveAt(0);
    std::string path = path_;
    ASSERT_TRUE(other.Save(&path[0]));
    ASSERT_EQ(TabSend("A", "POST", "/api/reload", Json::object())->status, 200);

    EXPECT_EQ(TabGet("A", RecordPath(zero))->status, 404);
    // With record 0 gone the rest move down by one, and the old ids lead to the new places.
    EXPECT_EQ(BodyOf(TabGet("A", RecordPath(one)))["index"], 0);
    EXPECT_EQ(BodyOf(TabGet("A", RecordPath(two)))["index"], 1);
    // A record found by its name keeps its id, changed: a view from before
    // the reload cannot write it. One found byte for byte can.
    EXPECT_EQ(BodyOf(TabSend("A", "PATCH", RecordPath(two),
                             {{"revision", two["revision"]}, {"type", 1}}))["reason"],
              "stale");
    EXPECT_EQ(TabSend("A", "PATCH", RecordPath(one), {{"revision", one["revision"]}, {"type", 1}})->status,
              200);
    // A record that another program renamed is another record.
    EXPECT_EQ(TabGet("A", RecordPath(three))->status, 404);
    // It stands where the former record 3 has to be after the removal, but under a new id.
    EXPECT_EQ(RecordAt(2)["name"], "Renamed elsewhere");
    EXPECT_NE(RecordAt(2)["id"], three["id"]);

    // A save reads the file back: every id stays.
    const Json renamed = RecordAt(2);
    // The file is the one just reloaded, so the save goes through without asking to overwrite.
    ASSERT_EQ(TabSend("A", "POST", "/api/save", Json::object())->status, 200);
    EXPECT_EQ(BodyOf(TabGet("A", RecordPath(one)))["index"], 0);
    EXPECT_EQ(RecordAt(2)["id"], renamed["id"]);
}

TEST_F(ServeTabs, SearchIgnoresTheCaseOfEveryWindows1252Letter) {
    const Json record = RecordAt(6);
    // Letters whose capitals lie at different distances in the code page: 0x20 between the two
    // forms of e with grave (0xE8, 0xC8), 0x10 for s with caron (0x9A, 0x8A), 0x60 for y with
    // diaeresis (0xFF, 0x9F). Turning over one fixed bit would miss some.
    ASSERT_EQ(
        TabSend("A", "PATCH", RecordPath(record),
                {{"revision", record["revision"]}, {"name", "Cr\u00e8me Br\u00fbl\u00e9e \u0160koda \u0178"}})
            ->status,
        200);
    // Capitals and small letters of both halves of the code page, and a
    // character that no name can hold.
    const struct {
        const char* query;
        int found;
    } searches[] = {
        {"CR%C3%88ME", 1}, {"br%C3%9BL%C3%89E", 1},    {"%C5%A1KODA", 1}, {"%C3%BF", 1}, {"cr%C3%A8me", 1},
        {"CREME", 0},      {"Cr%C3%A8me%E4%B8%AD", 0},
    };
    for (const auto& search : searches) {
        SCOPED_TRACE(search.query);
        // The counts are exact, so they hold while no other name in the sample contains these
        // texts.
        EXPECT_EQ(BodyOf(TabGet("A", std::string("/api/records?q=") + search.query))["total"], search.found);
    }
}

TEST_F(ServeTabs, AFileChangedOnDiskIsSeenAtTheNextPollAndSavedAsACopyOrOverwritten) {
    const Json record = RecordAt(3);
    ASSERT_EQ(TabSend("A", "PATCH", RecordPath(record), {{"revision", record["revision"]}, {"name", "Mine"}})
                  ->status,
              200);
    // Before the file is touched, so that the true below is known to come from the other program's
    // write.
    EXPECT_FALSE(BodyOf(TabGet("A", "/api/changes?since=0"))["changed_on_disk"]);
    // Another program writes the file: same size, one name changed.
    CTintmatchPalette other = OnDisk();
    std::strcpy(other.ElementAt(0).name, "Theirs");
    std::string path = path_;
    ASSERT_TRUE(other.Save(&path[0]));
    // Asked by the other tab: the state belongs to the file and not to the tab that edits.
    EXPECT_TRUE(BodyOf(TabGet("B", "/api/changes?since=0"))["changed_on_disk"]);
    EXPECT_EQ(TabSend("A", "POST", "/api/save", Json::object())->status, 409);

    // A copy beside the palette: refused over an existing file, then written.
    EXPECT_EQ(BodyOf(TabSend("A", "POST", "/api/save-copy", {{"name", "sample.pal"}}))["reason"], "exists");
    // The copy goes beside the palette, so it takes a bare name and no way out of the folder.
    EXPECT_EQ(TabSend("A", "POST", "/api/save-copy", {{"name", "../up.pal"}})->status, 400);
    httplib::Result copy = TabSend("A", "POST", "/api/save-copy", {{"name", "Cr\u00e8me copy.pal"}});
    ASSERT_EQ(copy->status, 201) << copy->body;
    const std::string copyPath = BodyOf(copy)["path"];
    EXPECT_EQ(copyPath, dir_.File("Cr\u00e8me copy.pal"));
    CTintmatchPalette copied;
    std::string copyName = copyPath;
    // Open gives the number of records it read.
    ASSERT_EQ(copied.Open(&copyName[0]), 301);
    EXPECT_STREQ(copied[3].name, "Mine");
    // The copy holds the edit while the palette still has the other program's bytes.
    EXPECT_STREQ(OnDisk()[0].name, "Theirs");

    // Overwrite, once confirmed: the file holds the edits, not theirs.
    httplib::Result overwritten = TabSend("A", "POST", "/api/save", {{"overwrite", true}});
    ASSERT_EQ(overwritten->status, 200) << overwritten->body;
    EXPECT_STREQ(OnDisk()[3].name, "Mine");
    // The file is written whole from the server's records, so the other program's name is gone
    // with it.
    EXPECT_STRNE(OnDisk()[0].name, "Theirs");
    Json after = BodyOf(TabGet("B", "/api/changes?since=0"));
    EXPECT_FALSE(after["changed_on_disk"]);
    EXPECT_EQ(after["unsaved_edits"], 0);
    // The save itself is a change that other tabs learn of through the same list.
    EXPECT_EQ(after["changes"].back()["kind"], "save");
}

// The journal of unsaved edits, beside the palette.
class ServeJournal : public ServeTabs {
protected:
    std::string JournalPath() const { return path_ + ".tintpal-journal"; }
    bool JournalExists() const { return std::filesystem::exists(JournalPath()); }
    // Three edits of tab A: a rename of record 2, the deletion of record 0,
    // a new record at the end.
    void MakeThreeEdits() {
        // Afterwards "Kept" is at 1, since the deletion of record 0 moved it down, and "Added" at
        // 300: 301 - 1 + 1 = 301 records. Each edit is made from a view fetched just before it. A
        // failed ASSERT returns from this helper only.
        const Json two = RecordAt(2);
        ASSERT_EQ(
            TabSend("A", "PATCH", RecordPath(two), {{"revision", two["revision"]}, {"name", "Kept"}})->status,
            200);
        const Json zero = RecordAt(0);
        ASSERT_EQ(TabSend("A", "DELETE", RecordPath(zero), {{"revision", zero["revision"]}})->status, 200);
        ASSERT_EQ(TabSend("A", "POST", "/api/records", {{"name", "Added"}})->status, 201);
    }
};

TEST_F(ServeJournal, EditsSurviveAStopAndAreRestoredAsUnsavedEdits) {
    // No journal before the first edit, so the one found later comes from these edits.
    EXPECT_TRUE(BodyOf(Get("/api/palette"))["journal"].is_null());
    MakeThreeEdits();
    ASSERT_TRUE(JournalExists());
    // A stop neither saves the edits nor removes the journal.
    Stop();
    Start();
    Json summary = BodyOf(Get("/api/palette"));
    ASSERT_TRUE(summary["journal"].is_object()) << summary;
    EXPECT_EQ(summary["journal"]["edits"], 3);
    // The file has not changed since the journal was begun, which restoring depends on.
    EXPECT_TRUE(summary["journal"]["matches_file"]);
    EXPECT_EQ(summary["journal"]["written"].get<std::string>().size(), 20u);
    // Until it is answered, edits wait.
    const Json one = RecordAt(1);
    // An edit made now would have to go into a journal that still holds the earlier run's edits.
    EXPECT_EQ(BodyOf(TabSend("A", "PATCH", RecordPath(one),
                             {{"revision", one["revision"]}, {"name", "x"}}))["reason"],
              "journal");

    // Sent by tab A, and the restored edits become its own, which lets it undo them below.
    Json restored = BodyOf(TabSend("A", "POST", "/api/journal/restore", Json::object()));
    EXPECT_EQ(restored["unsaved_edits"], 3);
    EXPECT_TRUE(restored["journal"].is_null());
    EXPECT_EQ(restored["count"], 301);
    EXPECT_EQ(RecordAt(1)["name"], "Kept");
    // A restored record is marked as edited just as if it had been changed in this run.
    EXPECT_TRUE(RecordAt(1)["edited"]);
    EXPECT_EQ(RecordAt(300)["name"], "Added");
    EXPECT_EQ(BodyOf(TabGet("A", "/api/changes?since=0"))["changes"].back()["kind"], "restore");
    // The tab that restored them can undo them, the last first.
    Json undone = BodyOf(TabSend("A", "POST", "/api/undo", Json::object()));
    EXPECT_NE(undone["text"].get<std::string>().find("added record 300 \"Added\""), std::string::npos)
        << undone;
    EXPECT_EQ(undone["unsaved_edits"], 2);
    ASSERT_EQ(TabSend("A", "POST", "/api/records", {{"name", "Added"}})->status, 201);

    // Restored, the journal goes on: another stop keeps the three, the undo,
    // the record added again and a rename.
    const Json three = RecordAt(3);
    ASSERT_EQ(TabSend("A", "PATCH", RecordPath(three), {{"revision", three["revision"]}, {"name", "Fourth"}})
                  ->status,
              200);
    Stop();
    Start();
    // The journal counts what happened and not what is left of it: 3 + 1 + 1 + 1 = 6, though only
    // four edits were unsaved when the server stopped.
    EXPECT_EQ(BodyOf(Get("/api/palette"))["journal"]["edits"], 6);
    ASSERT_EQ(TabSend("A", "POST", "/api/journal/restore", Json::object())->status, 200);
    ASSERT_EQ(Send("POST", "/api/save", Json::object())->status, 200);
    // Once the edits are in the file there is nothing left to keep.
    EXPECT_FALSE(JournalExists());
    EXPECT_STREQ(OnDisk()[3].name, "Fourth");
}

TEST_F(ServeJournal, DiscardAndReloadRemoveItAndAChangedFileGetsItAsACopy) {
    MakeThreeEdits();
    // A reload gives up the unsaved edits, so a journal left behind would offer them again at the
    // next start.
    ASSERT_EQ(Send("POST", "/api/reload", Json::object())->status, 200);
    EXPECT_FALSE(JournalExists());

    MakeThreeEdits();
    Stop();
    Start();
    ASSERT_EQ(TabSend("A", "POST", "/api/journal/discard", Json::object())->status, 200);
    EXPECT_FALSE(JournalExists());
    EXPECT_EQ(BodyOf(Get("/api/palette"))["unsaved_edits"], 0);
    // With no journal left there is nothing to discard, which is an error and not a second
    // success.
    EXPECT_EQ(TabSend("A", "POST", "/api/journal/discard", Json::object())->status, 404);

    // The file changes while no server runs: the journal is offered as a
    // copy, never restored onto it.
    MakeThreeEdits();
    Stop();
    CTintmatchPalette other = OnDisk();
    // The edits are recorded by place, so on a file with record 5 gone they could hit other
    // records.
    other.RemoveAt(5);
    std::string path = path_;
    ASSERT_TRUE(other.Save(&path[0]));
    const std::string theirs = ReadFileBytes(path_);
    Start();
    EXPECT_FALSE(BodyOf(Get("/api/palette"))["journal"]["matches_file"]);
    EXPECT_EQ(BodyOf(TabSend("A", "POST", "/api/journal/restore", Json::object()))["reason"], "changed");
    // The copy is made without touching the palette, and it settles the journal, which is gone
    // afterwards.
    httplib::Result copy = TabSend("A", "POST", "/api/journal/copy", Json::object());
    ASSERT_EQ(copy->status, 201) << copy->body;
    EXPECT_EQ(BodyOf(copy)["path"], dir_.File("sample (unsaved edits).pal"));
    CTintmatchPalette copied;
    std::string copyPath = BodyOf(copy)["path"];
    // The palette now has 300 records. The copy has 301, because it is built from the file's bytes
    // kept in the journal, with one record removed and one added.
    ASSERT_EQ(copied.Open(&copyPath[0]), 301);
    EXPECT_STREQ(copied[1].name, "Kept");
    EXPECT_STREQ(copied[300].name, "Added");
    EXPECT_EQ(ReadFileBytes(path_), theirs);
    EXPECT_FALSE(JournalExists());
}

TEST_F(ServeJournal, ACutOrDamagedJournalGivesBackItsWholeEditsAndNeverFails) {
    MakeThreeEdits();
    Stop();
    const std::string whole = ReadFileBytes(JournalPath());
    // Where each edit's line ends: the last three newlines.
    std::vector<size_t> ends;
    // Walks back from the end over the last four newlines and puts each in front, so the positions
    // come out in rising order. ends[0] closes the part before the edits, ends[1] to ends[3] the
    // edits themselves. For edits that end at 700, 850 and 999, those are the last three values.
    for (size_t at = whole.size(); ends.size() < 4;)
        ends.insert(ends.begin(), at = whole.rfind('\n', at - 1));
    // substr(0, n) leaves out the byte at n, so `ends[1] + 1` keeps the first edit's newline and
    // `ends[3]` drops the last one's. An edit without its newline does not count as whole, which
    // is why that case gives 2 and not 3.
    const struct {
        const char* what;
        // Reading stops at the first line that is no edit, even when good ones follow: the later
        // ones were made on records that the missing one had changed.
        std::string bytes;
        int edits;  // 0: no journal offered
    } cases[] = {
        {"empty", "", 0},
        {"cut in the header", whole.substr(0, 10), 0},
        {"cut in the file's bytes", whole.substr(0, ends[0] / 2), 0},
        {"cut before the first edit", whole.substr(0, ends[0] + 1), 0},
        {"cut in the first edit", whole.substr(0, ends[1] - 5), 0},
        {"one edit", whole.substr(0, ends[1] + 1), 1},
        {"cut in the last edit's newline", whole.substr(0, ends[3]), 2},
        {"zeros after two edits", whole.substr(0, ends[2] + 1) + std::string(300, '\0'), 2},
        {"a line that is not an edit",
         whole.substr(0, ends[1] + 1) + "{\"edit\":\"replace\",\"at\":1}\n" + whole.substr(ends[1] + 1), 1},
        {"an edit beyond the records",
         whole.substr(0, ends[1] + 1) + "{\"edit\":\"remove\",\"at\":9999,\"time\":\"t\"}\n", 2},
        {"not a journal", "GIF89a\n" + whole, 0},
        // Found by fuzzing: a version that no whole number holds.
        {"a version too large",
         R"({"tintpal_journal":1e32,"base":0})"
         "\n\n" +
             whole.substr(ends[0] + 1),
         0},
        {"all of it", whole, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written while no server runs, since the journal is looked at when one starts.
        WriteFileBytes(JournalPath(), c.bytes);
        Start();
        const Json journal = BodyOf(Get("/api/palette"))["journal"];
        if (c.edits == 0) {
            EXPECT_TRUE(journal.is_null()) << journal;
        } else {
            ASSERT_TRUE(journal.is_object());
            // An edit that does not fit the records is offered but not
            // restored: it ends what is whole.
            const int restorable = std::string(c.what) == "an edit beyond the records" ? 1 : c.edits;
            EXPECT_EQ(journal["edits"], c.edits);
            httplib::Result restored = TabSend("A", "POST", "/api/journal/restore", Json::object());
            ASSERT_EQ(restored->status, 200) << restored->body;
            EXPECT_EQ(BodyOf(restored)["unsaved_edits"], restorable);
            // The comparison gives 1 or 0: with the rename alone "Kept" is still at 2, with the
            // deletion restored as well it is at 1.
            EXPECT_EQ(RecordAt(2 - (restorable > 1))["name"], "Kept");
            // Removes the restored edits and the journal, so each case begins from the same
            // palette.
            ASSERT_EQ(Send("POST", "/api/reload", Json::object())->status, 200);
        }
        Stop();
    }
}

// Every byte of a journal replaced, and every length cut to: read up to
// what stays whole, replayed on the file's records, and never a failure.
TEST_F(ServeJournal, AnyDamageToAJournalIsReadWithoutFailing) {
    MakeThreeEdits();
    Stop();
    const std::string whole = ReadFileBytes(JournalPath());
    const CTintmatchPalette original = OnDisk();
    // Counts the inputs that still gave a journal. The check at the end keeps the test from
    // passing because everything was turned away.
    size_t read = 0;
    // Every byte of the header and the edits; of the file's bytes, which
    // the header counts, one in 97.
    for (size_t at = 0; at < whole.size(); at += at < 200 || at + 1500 > whole.size() ? 1 : 97) {
        // Bytes that mean something to the format: the end of a line, a zero, the end of an
        // object, a digit that alters a number, and a quote that opens or closes a text.
        for (const char byte : {'\n', '\0', '}', '9', '"'}) {
            std::string damaged = whole;
            damaged[at] = byte;
            for (const std::string& bytes : {damaged, whole.substr(0, at)}) {
                std::optional<tool::LeftJournal> left;
                ASSERT_NO_THROW(left = tool::JournalOf(bytes)) << at;
                // No journal is a proper outcome here; an exception is not.
                if (!left) continue;
                ++read;
                ASSERT_LE(left->entries.size(), 3u) << at;
                // A fresh copy each time, because replaying changes the records.
                CTintmatchPalette records(original);
                // The number of entries that fitted. It may be smaller, because a damaged place or
                // record can make a readable entry impossible.
                EXPECT_LE(tool::ReplayEntries(records, left->entries), left->entries.size());
            }
        }
    }
    // Damage in the file's bytes leaves the edits whole.
    EXPECT_GT(read, 1000u);
}

// A journal that the disk cannot take: the edit is refused, nothing of it
// is made, and the journal still holds every edit that was made whole.
TEST_F(ServeJournal, AnEditThatTheJournalCannotKeepIsNotMade) {
    // The session below opens the same palette, so the fixture's server must not have it any more.
    Stop();
    // Files may grow to the journal's header, the file's bytes and one edit.
    const size_t limit = ReadFileBytes(path_).size() + 600;
    // The first function sets the limit and the second does the work, away from the test program,
    // whose own files must not be limited. The second one's true comes back as 1.
    const int result = ResultInChild(
        [limit] { return LimitFileSize(limit); },
        [this] {
            // The session without a server around it, so the test makes the edits and sees the
            // exceptions directly.
            tool::PaletteSession session(path_);
            auto lock = session.Lock();
            PR_PALETTE_RECORD_V3 record = session.Palette().GetData()[1];
            std::strcpy(record.name, "First");
            // This edit fits under the limit, so there is something whole in the journal that the
            // failure could spoil.
            session.Replace(session.IdAt(1), record, "A");
            std::strcpy(record.name, "Second");
            // Tried twice, because the first failure must leave things so that the next attempt
            // fails in the same clean way and does not add to a half-written line.
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    session.Replace(session.IdAt(2), record, "A");
                    return false;
                } catch (const tool::Failure& failure) {
                    if (std::string(failure.what()).find("the edit was not made") == std::string::npos)
                        return false;
                }
            }
            // Read anew from the disk, as the next start would find it.
            const std::optional<tool::LeftJournal> left = tool::EditJournal(path_).ReadLeft();
            // One edit in the session, the second record untouched, and the journal holding just
            // the first: memory and disk have to agree. `left` is tested before it is read
            // through.
            return session.UnsavedEdits() == 1 &&
                   std::strcmp(session.Palette().GetData()[2].name, "Second") != 0 && left &&
                   left->entries.size() == 1 && std::strcmp(left->entries[0].record.name, "First") == 0;
        });
    EXPECT_EQ(result, 1);
}

// A real `tintpal serve` stopped by SIGKILL: nothing runs at its end, and
// its journal holds every edit it answered.
TEST_F(ServeJournal, EditsSurviveKill9OfTheServer) {
    Stop();
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child's standard output becomes the pipe, through which the test learns the port and
        // the token.
        dup2(out[1], 1);
        close(out[0]);
        execl(TINTPAL_PROGRAM_PATH, TINTPAL_PROGRAM_PATH, "serve", path_.c_str(),
              static_cast<char*>(nullptr));
        // Reached only when the program could not be started. _exit keeps the child from going on
        // as a second test program.
        _exit(127);
    }
    // With the writing end closed here, reading ends when the child does, and a failed start shows
    // as a line that does not match.
    close(out[1]);
    std::string line;
    char c;
    while (line.find('\n') == std::string::npos && read(out[0], &c, 1) == 1) line += c;
    close(out[0]);
    std::smatch parts;
    // Group 1 is the port and group 2 the token; the token is accepted behind '?' as well as '#'.
    ASSERT_TRUE(
        std::regex_search(line, parts, std::regex(R"(http://127\.0\.0\.1:(\d+)/[?#]token=([0-9a-f]+))")))
        << line;
    httplib::Client client("127.0.0.1", std::stoi(parts[1].str()));
    const httplib::Headers headers = {{"X-Tintpal-Token", parts[2].str()}};
    const Json window = Json::parse(client.Get("/api/records?limit=1&offset=7", headers)->body);
    const std::string target = "/api/records/" + std::to_string(window["records"][0]["id"].get<long long>());
    httplib::Result edited = client.Patch(
        target.c_str(), headers, Json{{"revision", window["revision"]}, {"name", "Before the kill"}}.dump(),
        "application/json");
    ASSERT_TRUE(edited);
    // The answer is the point that counts: from here on the edit has been promised and must
    // survive.
    ASSERT_EQ(edited->status, 200) << edited->body;
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Waits until the process has really gone, so the next server finds the palette and its
    // journal as the killed one left them.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));

    // The fixture's own server, in this process, over the same palette.
    Start();
    EXPECT_EQ(BodyOf(Get("/api/palette"))["journal"]["edits"], 1);
    ASSERT_EQ(TabSend("A", "POST", "/api/journal/restore", Json::object())->status, 200);
    EXPECT_EQ(RecordAt(7)["name"], "Before the kill");
}

}  // namespace
