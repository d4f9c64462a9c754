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
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "palette_server.h"
#include "served_connections.h"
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
        static const std::regex date("<cc:CreationDate>[^<]*</cc:CreationDate>");
        return std::regex_replace(bytes, date, "<cc:CreationDate/>");
    }
    if (format == "icc" && bytes.size() >= 100) {
        bytes.replace(24, 12, 12, '\0');  // the header's date and time
        bytes.replace(84, 16, 16, '\0');  // the profile's identifier
    }
    return bytes;
}

class ServeApi : public testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.File("sample.pal");
        ToolRun run = Tool(dir_, {"import", TINTPAL_SAMPLE_CSV, path_, "--layout", "current"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        Start();
    }
    void TearDown() override { Stop(); }

    void Start() {
        tool::ServeOptions options;
        options.path = path_;
        server_.reset(new tool::PaletteServer(options));
        serving_ = std::thread([this] { server_->Run(); });
        client_.reset(new httplib::Client("127.0.0.1", server_->Port()));
        host_ = "127.0.0.1:" + std::to_string(server_->Port());
    }
    void Stop() {
        if (!server_) return;
        server_->Stop();
        serving_.join();
        server_.reset();
    }

    httplib::Headers Reading() const { return {{"X-Tintpal-Token", server_->Token()}}; }
    httplib::Headers Writing() const { return Reading(); }

    httplib::Result Get(const std::string& path) { return client_->Get(path.c_str(), Reading()); }
    httplib::Result Send(const std::string& method, const std::string& path, const Json& body) {
        const std::string text = body.dump();
        if (method == "POST") return client_->Post(path.c_str(), Writing(), text, "application/json");
        if (method == "PATCH") return client_->Patch(path.c_str(), Writing(), text, "application/json");
        return client_->Delete(path.c_str(), Writing(), text, "application/json");
    }
    static Json BodyOf(const httplib::Result& result) { return Json::parse(result->body); }

    CTintmatchPalette OnDisk() {
        CTintmatchPalette palette;
        std::string path = path_;
        palette.Open(&path[0]);
        return palette;
    }

    TempDir dir_;
    std::string path_, host_;
    std::unique_ptr<tool::PaletteServer> server_;
    std::thread serving_;
    std::unique_ptr<httplib::Client> client_;
};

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
    std::string origin = "";  // none sent when ""
    std::string reason = "";  // not looked at when ""
    std::string encoding = "";
};

TEST_F(ServeApi, RefusesWhatItMustAndNamesWhy) {
    const std::string large(1 << 20 | 1, 'x');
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
        {"no such record", "GET", "/api/records/301", RefusalCase::header, "", "", "", 404, "301"},
        {"body not JSON", "POST", "/api/ask", RefusalCase::header, "application/json", "{", "", 400, "JSON"},
        {"bad filter", "GET", "/api/records?printer=256", RefusalCase::header, "", "", "", 400, "printer"},
        {"bad offset", "GET", "/api/records?offset=-1", RefusalCase::header, "", "", "", 400, "offset"},
        {"rgb out of range", "PATCH", "/api/records/0", RefusalCase::header, "application/json",
         R"({"rgb": [1, 2, 256]})", "", 400, "rgb"},
        {"rgb too short", "PATCH", "/api/records/0", RefusalCase::header, "application/json",
         R"({"rgb": [1, 2]})", "", 400, "rgb"},
        {"ink amount not a number", "PATCH", "/api/records/0", RefusalCase::header, "application/json",
         R"({"output": [1, 2, 3, 4, 5, 6, 7, "8"]})", "", 400, "output"},
        {"name not text", "PATCH", "/api/records/0", RefusalCase::header, "application/json",
         R"({"name": 5})", "", 400, "name"},
        {"name beyond Windows-1252", "PATCH", "/api/records/0", RefusalCase::header, "application/json",
         R"({"name": "\u4e2d"})", "", 400, "name"},
        {"name too long", "PATCH", "/api/records/0", RefusalCase::header, "application/json",
         R"({"name": ")" + std::string(105, 'n') + "\"}", "", 400, "name"},
        {"unknown field", "PATCH", "/api/records/0", RefusalCase::header, "application/json",
         R"({"colour": 1})", "", 400, "colour"},
        {"bad colour", "POST", "/api/ask", RefusalCase::header, "application/json", R"({"colour": "#12"})",
         "", 400, "colour"},
        {"bad device", "POST", "/api/ask", RefusalCase::header, "application/json",
         R"({"colour": "#FFFFFF", "device": {"substrate": 1}})", "", 400, "resolution"},
        {"unknown format", "POST", "/api/download", RefusalCase::header, "application/json",
         R"({"format": "xyz"})", "", 400, "format"},
        {"record beyond the palette", "POST", "/api/download", RefusalCase::header, "application/json",
         R"({"format": "csv", "records": [301]})", "", 400, "records"},
    };
    const std::string before = ReadFileBytes(path_);
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        httplib::Headers headers;
        if (c.token == RefusalCase::header) headers = Writing();
        if (c.token == RefusalCase::wrongHeader) headers = {{"X-Tintpal-Token", std::string(64, 'a')}};
        if (c.token == RefusalCase::cookieOnly) headers = {{"Cookie", "tintpal_token=" + server_->Token()}};
        if (!c.host.empty()) headers.emplace("Host", c.host);
        if (!c.origin.empty()) headers.emplace("Origin", c.origin);
        if (!c.encoding.empty()) headers.emplace("Content-Encoding", c.encoding);
        httplib::Result result = c.method == "GET" ? client_->Get(c.path.c_str(), headers)
                                 : c.method == "PATCH"
                                     ? client_->Patch(c.path.c_str(), headers, c.body, c.contentType.c_str())
                                     : client_->Post(c.path.c_str(), headers, c.body, c.contentType.c_str());
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
        Json body = Json::parse(result->body, nullptr, false);
        ASSERT_TRUE(body.is_object() && body.contains("error")) << result->body;
        EXPECT_NE(body["error"].get<std::string>().find(c.errorMentions), std::string::npos) << body["error"];
        if (!c.reason.empty()) {
            EXPECT_EQ(body.value("reason", ""), c.reason);
        }
        EXPECT_NE(result->get_header_value("Content-Security-Policy").find("default-src 'self'"),
                  std::string::npos);
        EXPECT_EQ(result->get_header_value_count("Content-Security-Policy"), 1u);
    }
    // Nothing refused changed anything.
    EXPECT_EQ(BodyOf(Get("/api/palette"))["unsaved_edits"], 0);
    EXPECT_EQ(ReadFileBytes(path_), before);
}

TEST_F(ServeApi, PageFilesCarryNoTokenAndNoCookieIsEverSet) {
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
        httplib::Result page = client_->Get(file.path);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        EXPECT_EQ(page->get_header_value("Content-Type").rfind(file.contentType, 0), 0u);
        EXPECT_FALSE(page->has_header("Set-Cookie"));
        EXPECT_EQ(page->body.find(server_->Token()), std::string::npos);
        EXPECT_EQ(page->body.find("Harbour Red"), std::string::npos);
        EXPECT_NE(page->get_header_value("Content-Security-Policy").find("script-src 'self'"),
                  std::string::npos);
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
    tool::PaletteServer second(options);
    EXPECT_NE(second.Token(), server_->Token());
    httplib::Result crossed = client_->Get("/api/palette", {{"X-Tintpal-Token", second.Token()}});
    ASSERT_TRUE(crossed);
    EXPECT_EQ(crossed->status, 401);
}

TEST_F(ServeApi, SummaryGroupsAndProblemsAreThoseOfInfo) {
    Json summary = BodyOf(Get("/api/palette"));
    EXPECT_EQ(summary["count"], 301);
    EXPECT_EQ(summary["layout"], "current");
    int counted = 0;
    for (const Json& combination : summary["combinations"]) counted += combination["count"].get<int>();
    EXPECT_EQ(counted, 301);
    ToolRun info = Tool(dir_, {"info", path_});
    ASSERT_EQ(info.exitCode, 0);
    ASSERT_FALSE(summary["problems"].empty());
    for (const Json& problem : summary["problems"])
        EXPECT_NE(info.out.find(problem["text"].get<std::string>()), std::string::npos) << problem["text"];
    const Json downloads = summary["features"]["downloads"];
    EXPECT_EQ(downloads, Json::parse(R"(["csv", "ase", "gpl", "cxf", "icc", "pdf"])"));
    EXPECT_EQ(summary["features"]["native_only_downloads"], Json::array());

    // A window of one group, and the search, count what they select.
    const Json& first = summary["combinations"][0];
    std::string query = "/api/records?limit=2&printer=" + std::to_string(first["printer"].get<int>()) +
                        "&substrate=" + std::to_string(first["substrate"].get<int>()) +
                        "&resolution=" + std::to_string(first["resolution"].get<int>()) +
                        "&ink=" + std::to_string(first["ink"].get<int>()) +
                        "&paper=" + std::to_string(first["paper"].get<int>()) +
                        "&mode=" + std::to_string(first["mode"].get<int>());
    Json window = BodyOf(Get(query));
    EXPECT_EQ(window["total"], first["count"]);
    EXPECT_EQ(window["records"].size(), 2u);
    Json found = BodyOf(Get("/api/records?q=HARBOUR%20red%20100"));
    ASSERT_EQ(found["total"], 1);
    EXPECT_EQ(found["records"][0]["name"], "Harbour Red 100");
}

TEST_F(ServeApi, AskingSeesUnsavedEditsAndUndoTakesThemBack) {
    // A colour no record has: the lookup finds nothing.
    const Json question = {{"colour", "1,2,3"}};
    Json before = BodyOf(Send("POST", "/api/ask", question));
    EXPECT_FALSE(before["lookup"]["found"]);

    Json edited =
        BodyOf(Send("PATCH", "/api/records/7", {{"rgb", {1, 2, 3}}, {"output", {9, 8, 7, 6, 5, 4, 3, 2}}}));
    EXPECT_TRUE(edited["edited"]);
    Json after = BodyOf(Send("POST", "/api/ask", question));
    ASSERT_TRUE(after["lookup"]["found"]);
    EXPECT_EQ(after["lookup"]["record"], 7);
    EXPECT_EQ(after["lookup"]["answer"], Json::parse("[9, 8, 7]"));
    EXPECT_TRUE(after["lookup"]["edited"]);
    EXPECT_EQ(after["matches"][0]["index"], 7);
    EXPECT_NEAR(after["matches"][0]["delta_e"].get<double>(), 0.0, 1e-9);

    // Add, duplicate and delete; undo takes back each in turn.
    Json added = BodyOf(Send("POST", "/api/records", {{"name", "Added"}, {"rgb", {4, 5, 6}}}));
    EXPECT_EQ(added["index"], 301);
    EXPECT_EQ(added["type"], 2);
    Json copy = BodyOf(Send("POST", "/api/records/0/duplicate", Json::object()));
    EXPECT_EQ(copy["index"], 1);
    EXPECT_EQ(copy["name"], BodyOf(Get("/api/records/0"))["name"]);
    ASSERT_EQ(Send("DELETE", "/api/records/5", Json::object())->status, 200);
    EXPECT_EQ(BodyOf(Get("/api/palette"))["unsaved_edits"], 4);
    for (int undo = 0; undo < 4; ++undo)
        EXPECT_TRUE(BodyOf(Send("POST", "/api/undo", Json::object()))["undone"]);
    EXPECT_FALSE(BodyOf(Send("POST", "/api/undo", Json::object()))["undone"]);
    CTintmatchPalette disk = OnDisk();
    Json summary = BodyOf(Get("/api/palette"));
    EXPECT_EQ(summary["count"], disk.GetSize());
    EXPECT_EQ(BodyOf(Get("/api/records/7"))["rgb"], Json::array({disk[7].red, disk[7].green, disk[7].blue}));
    EXPECT_FALSE(BodyOf(Send("POST", "/api/ask", question))["lookup"]["found"]);

    // A Lab colour asks the lookup for the sRGB colour nearest to it.
    Json lab = BodyOf(Send("POST", "/api/ask", {{"colour", "lab:50,40,-20"}, {"count", 3}}));
    EXPECT_EQ(lab["matches"].size(), 3u);
    EXPECT_EQ(lab["rgb"].size(), 3u);
}

TEST_F(ServeApi, SavesThroughTheWriterAndTheLibraryReadsItBack) {
    // A name in UTF-8 on the page is Windows-1252 in the file.
    ASSERT_EQ(
        Send("PATCH", "/api/records/3", {{"name", "Saved Bl\u00fc \u20ac"}, {"rgb", {10, 20, 30}}})->status,
        200);
    ASSERT_EQ(Send("DELETE", "/api/records/0", Json::object())->status, 200);
    httplib::Result saved = Send("POST", "/api/save", Json::object());
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->status, 200) << saved->body;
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
    ASSERT_EQ(Send("PATCH", "/api/records/3", {{"name", "Mine"}})->status, 200);
    // Another program writes the file: one record fewer.
    CTintmatchPalette other = OnDisk();
    other.RemoveAt(0);
    std::string path = path_;
    ASSERT_TRUE(other.Save(&path[0]));
    const std::string theirs = ReadFileBytes(path_);

    httplib::Result refused = Send("POST", "/api/save", Json::object());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 409);
    EXPECT_EQ(BodyOf(refused)["reason"], "changed");
    EXPECT_NE(BodyOf(refused)["error"].get<std::string>().find("changed on disk"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(path_), theirs);
    EXPECT_TRUE(BodyOf(Get("/api/palette"))["changed_on_disk"]);

    Json reloaded = BodyOf(Send("POST", "/api/reload", Json::object()));
    EXPECT_EQ(reloaded["count"], 300);
    EXPECT_EQ(reloaded["unsaved_edits"], 0);
    EXPECT_EQ(Send("POST", "/api/save", Json::object())->status, 200);
}

TEST_F(ServeApi, WarnsBeforeALegacyLayoutLosesAnEdit) {
    Stop();
    ToolRun converted = Tool(dir_, {"convert", path_, dir_.File("legacy.pal"), "--layout", "2k1", "--force"});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    path_ = dir_.File("legacy.pal");
    Start();
    ASSERT_EQ(BodyOf(Get("/api/palette"))["layout"], "2K1");
    // 2K1 keeps no ink amounts beyond the first channels: an edit of the
    // last one cannot be kept.
    ASSERT_EQ(Send("PATCH", "/api/records/0", {{"output", {1, 2, 3, 4, 5, 6, 7, 8}}})->status, 200);
    const std::string before = ReadFileBytes(path_);
    httplib::Result warned = Send("POST", "/api/save", Json::object());
    ASSERT_TRUE(warned);
    EXPECT_EQ(warned->status, 409) << warned->body;
    EXPECT_EQ(BodyOf(warned)["reason"], "losses");
    EXPECT_EQ(ReadFileBytes(path_), before);
    httplib::Result saved = Send("POST", "/api/save", {{"accept_losses", true}});
    ASSERT_EQ(saved->status, 200) << saved->body;
    EXPECT_FALSE(BodyOf(saved)["note"].get<std::string>().empty());
    EXPECT_EQ(OnDisk().GetVersion(), 0);
}

TEST_F(ServeApi, ShowsBytesAfterTheLastRecordAndSavesWithoutThemOnlyWhenTold) {
    Stop();
    WriteFileBytes(path_, ReadFileBytes(path_) + "abc");
    Start();
    Json problems = BodyOf(Get("/api/palette"))["problems"];
    ASSERT_TRUE(problems[0]["record"].is_null());
    EXPECT_NE(problems[0]["text"].get<std::string>().find("3 bytes after the last whole record"),
              std::string::npos);
    const std::string before = ReadFileBytes(path_);
    httplib::Result warned = Send("POST", "/api/save", Json::object());
    EXPECT_EQ(warned->status, 409);
    EXPECT_EQ(BodyOf(warned)["reason"], "losses");
    EXPECT_EQ(ReadFileBytes(path_), before);
    ASSERT_EQ(Send("POST", "/api/save", {{"accept_losses", true}})->status, 200);
    EXPECT_EQ(ReadFileBytes(path_).size(), before.size() - 3);
    EXPECT_TRUE(BodyOf(Get("/api/palette"))["problems"][0]["record"].is_number());
}

TEST_F(ServeApi, APortInUseIsRefused) {
    tool::ServeOptions options;
    options.path = path_;
    options.port = server_->Port();
    EXPECT_THROW(tool::PaletteServer second(options), std::exception);
}

TEST_F(ServeApi, DownloadsAreTheToolsOwnFiles) {
    // CSV is byte for byte what export writes.
    ToolRun exported = Tool(dir_, {"export", path_, dir_.File("sample.csv"), "--force"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    httplib::Result csv = Send("POST", "/api/download", {{"format", "csv"}});
    ASSERT_EQ(csv->status, 200) << csv->body;
    EXPECT_EQ(csv->body, ReadFileBytes(dir_.File("sample.csv")));
    EXPECT_EQ(csv->get_header_value("Content-Disposition"), "attachment; filename=\"sample.csv\"");

    // The other formats, of the records of ink 4 (one combination, as an
    // ICC profile needs), against export's files of the same records.
    ToolRun ink4 = Tool(dir_, {"list", path_, "--ink", "4", "--format", "json"});
    ASSERT_EQ(ink4.exitCode, 0) << ink4.err;
    Json indexes = Json::array();
    for (const Json& record : Json::parse(ink4.out)) indexes.push_back(record["index"]);
    for (const char* format : {"ase", "gpl", "cxf", "icc"}) {
        SCOPED_TRACE(format);
        const std::string file = dir_.File(std::string("ink4.") + format);
        ToolRun made = Tool(dir_, {"export", path_, file, "--ink", "4", "--force"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        httplib::Result got = Send("POST", "/api/download", {{"format", format}, {"records", indexes}});
        ASSERT_EQ(got->status, 200) << got->body;
        EXPECT_EQ(WithoutCreationTime(format, got->body), WithoutCreationTime(format, ReadFileBytes(file)));
    }
    httplib::Result pdf = Send("POST", "/api/download", {{"format", "pdf"}});
    ASSERT_EQ(pdf->status, 200) << pdf->body;
    EXPECT_EQ(pdf->body.compare(0, 5, "%PDF-"), 0);
    EXPECT_EQ(pdf->get_header_value("Content-Type"), "application/pdf");
}

// --- the connections: stops, slow and idle clients, chunked bodies, --open

extern "C" char** environ;

// A connection of the test's own, byte by byte, as no well-behaved client
// would make it.
class RawConnection {
public:
    explicit RawConnection(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { close(socket_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return connected_; }

    bool Send(const std::string& bytes) {
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t sent = send(socket_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (sent <= 0) return false;
            at += static_cast<size_t>(sent);
        }
        return true;
    }

    // One answer, its head and the body its Content-Length gives; "" when
    // the connection ends first or nothing comes within `seconds`.
    std::string Answer(int seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::string got;
        for (;;) {
            const size_t head = got.find("\r\n\r\n");
            if (head != std::string::npos) {
                std::smatch length;
                const std::string header = got.substr(0, head);
                const size_t body = std::regex_search(header, length, std::regex("Content-Length: (\\d+)"))
                                        ? std::stoul(length[1].str())
                                        : 0;
                if (got.size() >= head + 4 + body) return got.substr(0, head + 4 + body);
            }
            pollfd watched = {socket_, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || poll(&watched, 1, static_cast<int>(left.count())) <= 0) return "";
            char bytes[65536];
            const ssize_t read = recv(socket_, bytes, sizeof bytes, 0);
            if (read <= 0) return "";
            got.append(bytes, static_cast<size_t>(read));
        }
    }

    // The server has closed its end (after an answer, perhaps, which is
    // read and dropped).
    bool ClosedByServer() {
        char bytes[4096];
        for (;;) {
            const ssize_t got = recv(socket_, bytes, sizeof bytes, MSG_DONTWAIT);
            if (got > 0) continue;
            return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }

private:
    int socket_;
    bool connected_ = false;
};

class ServeConnections : public ServeApi {
protected:
    std::string Request(const std::string& method, const std::string& path, const std::string& body) const {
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
        ASSERT_TRUE(connection.Send(Request("PATCH", "/api/records/3", R"({"name": "Kept alive"})")));
        ASSERT_EQ(connection.Answer(10).rfind("HTTP/1.1 200", 0), 0u);
        const std::string save = Request("POST", "/api/save", "{}");
        const size_t split = static_cast<size_t>(static_cast<double>(save.size()) * before_stop);
        ASSERT_TRUE(connection.Send(save.substr(0, split)));
        server_->Stop();
        connection.Send(save.substr(split));  // may find the connection closed
        EXPECT_EQ(connection.Answer(5), "");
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
    const std::string head = "GET /api/palette HTTP/1.1\r\nHost: " + host_ + "\r\n";
    for (int i = 0; i < 100; ++i) {
        idle.emplace_back(new RawConnection(server_->Port()));
        slow.emplace_back(new RawConnection(server_->Port()));
        ASSERT_TRUE(idle.back()->Connected() && slow.back()->Connected());
        slow.back()->Send(head);
    }
    std::atomic<bool> done{false};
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
    httplib::Result answer = page.Get("/api/palette", Reading());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(answer) << httplib::to_string(answer.error()) << " after " << seconds << " s";
    EXPECT_EQ(answer->status, 200);
    // One client keeps no more connections than it may: the longest waiting
    // went.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int open = 0;
    for (auto* group : {&idle, &slow})
        for (auto& connection : *group) open += connection->ClosedByServer() ? 0 : 1;
    EXPECT_LE(open, tool::ConnectionLimits().mostPerClient);
    done = true;
    dripping.join();
}

// A body sent in chunks, `size` bytes of them.
std::string Chunked(const std::string& body, size_t size) {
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
        std::vector<std::string> environment = changes;
        for (char** entry = environ; *entry; ++entry) {
            const std::string variable = *entry;
            bool changed = false;
            for (const std::string& change : changes)
                changed = changed ||
                          variable.compare(0, change.find('=') + 1, change, 0, change.find('=') + 1) == 0;
            if (!changed) environment.push_back(variable);
        }
        std::vector<std::string> command = {ToolPath()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv, envp;
        for (std::string& argument : command) argv.push_back(&argument[0]);
        for (std::string& variable : environment) envp.push_back(&variable[0]);
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        output_ = out[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&child_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) child_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
    }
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
        while (line.empty() || line.back() != '\n') {
            pollfd watched = {output_, POLLIN, 0};
            if (poll(&watched, 1, 30000) <= 0 || read(output_, &byte, 1) != 1) return "";
            line += byte;
        }
        return line.substr(0, line.size() - 1);
    }

    // Sends the signal and waits: the exit code, or -1 when it did not exit.
    int Terminate(int signal = SIGTERM) {
        kill(child_, signal);
        int status = 0;
        const pid_t ended = waitpid(child_, &status, 0);
        child_ = 0;
        return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t child_ = 0;
    int output_ = -1;
};

// Waits up to 10 s for a file to appear.
bool Appears(const std::string& path) {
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
    WriteFileBytes(browser,
                   "#!/bin/sh\nstat -c %a \"$(dirname \"$1\")\" > \"$0.mode\"\ncp \"$1\" \"$0.page\"\n"
                   "printf '%s' \"$*\" > \"$0.arguments\"\n");
    std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
    ServeProcess served({"serve", path_, "--open"}, {"PATH=" + bin + ":" + std::getenv("PATH")},
                        dir_.File("errors.txt"));
    std::smatch printed;
    const std::string line = served.FirstLine();
    ASSERT_TRUE(std::regex_match(
        line, printed, std::regex("Serving .+ at (http://127\\.0\\.0\\.1:\\d+/#token=([0-9a-f]{64}))")))
        << line;
    ASSERT_TRUE(Appears(browser + ".arguments")) << ReadFileBytes(dir_.File("errors.txt"));
    const std::string given = ReadFileBytes(browser + ".arguments");
    EXPECT_EQ(given.find(printed[2].str()), std::string::npos) << given;
    EXPECT_NE(ReadFileBytes(browser + ".page").find("url=" + printed[1].str() + "\""), std::string::npos);
    EXPECT_EQ(ReadFileBytes(browser + ".mode"), "700\n");
    EXPECT_TRUE(FileExists(given));
    EXPECT_EQ(served.Terminate(), 0);
    EXPECT_FALSE(FileExists(given));
}

TEST_F(ServeConnections, StartRemovesOnlyWhatKilledRunsLeft) {
    Stop();
    // A process id that no process has now.
    pid_t ended = fork();
    if (ended == 0) _exit(0);
    waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended), alive = std::to_string(getpid());
    const std::string temporary = dir_.File("tmp");
    std::filesystem::create_directory(temporary);
    const struct {
        std::string path;
        bool removed;
    } files[] = {
        {path_ + ".tintpal-" + dead + ".Ab12Cd", true},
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
    ServeProcess served({"serve", path_}, {"TMPDIR=" + temporary}, dir_.File("errors.txt"));
    ASSERT_NE(served.FirstLine(), "");
    EXPECT_EQ(served.Terminate(), 0);
    for (const auto& file : files) EXPECT_EQ(FileExists(file.path), !file.removed) << file.path;
    EXPECT_FALSE(FileExists(temporary + "/tintpal-" + dead + "-42"));
    EXPECT_NE(ReadFileBytes(dir_.File("errors.txt"))
                  .find("1 temporary file(s) beside " + path_ + ", 1 working folder(s)"),
              std::string::npos)
        << ReadFileBytes(dir_.File("errors.txt"));
}

}  // namespace
