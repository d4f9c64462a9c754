// The Windows tool's `serve` as a person runs it in a console, under Wine:
// started on a copy of the sample palette, read from the address it prints,
// edited and saved through its API, stopped with Ctrl+C.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "launch_page.h"
#include "testsupport/console_child.h"
#include "testsupport/loopback_client.h"
#include "testsupport/own_console.h"
#include "testsupport/temp_dir.h"
#include "tintpal.h"
#include "tool_run.h"

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// Every wait is bounded, so that a server that never starts or never stops
// fails the test instead of hanging it. Wine starts a program in seconds.
constexpr auto kStartLimit = 60s;
constexpr auto kStopLimit = 30s;
constexpr auto kClientTimeout = 20s;

class ServeConsole : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(console_.Created()) << "no console for the server to share";
        path_ = dir_.File("sample.pal");
        ToolRun run = Tool(dir_, {"import", TINTPAL_SAMPLE_CSV, path_, "--layout", "current"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_NO_FATAL_FAILURE(StartOn(path_));
    }

    // Serves `path` in the console, and reads the address it prints.
    void StartOn(const std::string& path) {
        server_.emplace(ToolCommand({"serve", path}));
        const std::optional<std::string> line = server_->FirstLine(kStartLimit);
        ASSERT_TRUE(line) << "no address printed; standard error: " << server_->Errors();
        std::smatch parts;
        const std::regex printed("Serving (.+) at http://127\\.0\\.0\\.1:(\\d+)/#token=([0-9a-f]{64})");
        ASSERT_TRUE(std::regex_match(*line, parts, printed)) << *line;
        EXPECT_EQ(parts[1].str(), path);
        port_ = std::stoi(parts[2].str());
        token_ = parts[3].str();
    }

    httplib::Client Client() const { return LoopbackClient(port_, kClientTimeout); }
    httplib::Headers Reading() const { return {{"X-Tintpal-Token", token_}}; }
    httplib::Headers Writing() const { return Reading(); }

    // Ctrl+C, as a person stops the server, and its exit code.
    std::optional<DWORD> PressCtrlC() {
        // The class name is needed: a bare PressCtrlC() would call this method again without end.
        // A refusal is recorded without returning, so the wait below still takes place.
        EXPECT_TRUE(ConsoleChild::PressCtrlC()) << "the console refused Ctrl+C: error " << GetLastError();
        return server_->WaitForExit(kStopLimit);
    }

    // Members are destroyed from the last to the first: the child process object goes before the
    // folder with its palette and the console it shares.
    OwnConsole console_;
    TempDir dir_;
    std::string path_, token_;
    int port_ = 0;
    std::optional<ConsoleChild> server_;
};

TEST_F(ServeConsole, ServesEditsSavesAndWarnsOfUnsavedEditsOnCtrlC) {
    httplib::Client client = Client();
    // The page's files hold no token and set no cookie.
    httplib::Result page = client.Get("/");
    ASSERT_TRUE(page) << httplib::to_string(page.error());
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body.find(token_), std::string::npos);
    EXPECT_FALSE(page->has_header("Set-Cookie"));
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);

    // The Windows build offers every format and Lab colours; only the PDF
    // preview, which it prints instead, is the native build's.
    httplib::Result summary = client.Get("/api/palette", Reading());
    ASSERT_TRUE(summary);
    ASSERT_EQ(summary->status, 200) << summary->body;
    const Json features = Json::parse(summary->body)["features"];
    EXPECT_EQ(Json::parse(summary->body)["count"], 301);
    EXPECT_EQ(features["match"], true);
    EXPECT_EQ(features["lab_colours"], true);
    EXPECT_EQ(features["downloads"], Json::array({"csv", "ase", "gpl", "cxf", "icc", "cgats", "pdf"}));
    EXPECT_EQ(features["native_only_downloads"], Json::array());

    // Each format downloads the records of ink 4 (one settings combination,
    // as an ICC profile needs) as its content type, with its mark where the
    // format puts it: an ICC profile carries "acsp" at byte 36.
    const ToolRun ink4 = Tool(dir_, {"list", path_, "--ink", "4", "--format", "json"});
    ASSERT_EQ(ink4.exitCode, 0) << ink4.err;
    // The page names records by their ids.
    httplib::Result all = client.Get("/api/records?limit=2000", Reading());
    ASSERT_TRUE(all);
    const Json records = Json::parse(all->body)["records"];
    Json ids = Json::array();
    for (const Json& record : Json::parse(ink4.out))
        ids.push_back(records.at(record["index"].get<size_t>())["id"]);
    ASSERT_FALSE(ids.empty());
    const struct {
        std::string format, contentType, mark;
        size_t at;
    } downloads[] = {
        {"csv", "text/csv", "PRINTER,", 0},
        {"ase", "application/octet-stream", "ASEF", 0},
        {"gpl", "application/octet-stream", "GIMP Palette\n", 0},
        {"cxf", "application/octet-stream", "<?xml", 0},
        {"icc", "application/octet-stream", "acsp", 36},
        {"cgats", "text/plain", "CGATS.17\n", 0},
        // The preview: every page, as render draws them.
        {"pdf", "application/pdf", "%PDF-", 0},
    };
    for (const auto& d : downloads) {
        SCOPED_TRACE(d.format);
        httplib::Result got =
            client.Post("/api/download", Writing(), Json{{"format", d.format}, {"records", ids}}.dump(),
                        "application/json");
        ASSERT_TRUE(got);
        ASSERT_EQ(got->status, 200) << got->body;
        EXPECT_EQ(got->get_header_value("Content-Type").rfind(d.contentType, 0), 0u)
            << got->get_header_value("Content-Type");
        EXPECT_EQ(got->body.compare(d.at, d.mark.size(), d.mark), 0) << got->body.substr(0, 64);
    }

    // A colour as RGB and as Lab: the driver's lookup and the nearest records.
    for (const char* colour : {"#6DD5D5", "lab:50,10,-20"}) {
        SCOPED_TRACE(colour);
        httplib::Result asked =
            client.Post("/api/ask", Writing(), Json{{"colour", colour}}.dump(), "application/json");
        ASSERT_TRUE(asked);
        ASSERT_EQ(asked->status, 200) << asked->body;
        const Json answer = Json::parse(asked->body);
        EXPECT_TRUE(answer.contains("lookup")) << asked->body;
        ASSERT_TRUE(answer.contains("matches")) << asked->body;
        EXPECT_FALSE(answer["matches"].empty()) << asked->body;
        EXPECT_EQ(answer["lab"].size(), 3u) << asked->body;
    }

    const Json renamed = {{"name", "Saved Under Wine"},
                          {"rgb", {10, 20, 30}},
                          {"revision", Json::parse(all->body)["revision"]}};
    const std::string second = "/api/records/" + records[2]["id"].dump();
    httplib::Result edited = client.Patch(second.c_str(), Writing(), renamed.dump(), "application/json");
    ASSERT_TRUE(edited);
    ASSERT_EQ(edited->status, 200) << edited->body;
    httplib::Result saved = client.Post("/api/save", Writing(), "{}", "application/json");
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->status, 200) << saved->body;
    CTintmatchPalette disk;
    std::string path = path_;
    ASSERT_EQ(disk.Open(&path[0]), 301);
    EXPECT_STREQ(disk[2].name, "Saved Under Wine");
    EXPECT_EQ(disk[2].red, 10);
    EXPECT_EQ(disk[2].blue, 30);

    // Without the token: the page and a change are both refused.
    httplib::Result unread = client.Get("/api/palette");
    ASSERT_TRUE(unread);
    EXPECT_EQ(unread->status, 401);
    httplib::Result unwritten = client.Delete("/api/records/0", "{}", "application/json");
    ASSERT_TRUE(unwritten);
    EXPECT_EQ(unwritten->status, 401);

    const std::string zeroth = "/api/records/" + records[0]["id"].dump();
    const Json seen = {{"revision", Json::parse(saved->body)["summary"]["revision"]}};
    httplib::Result unsaved = client.Delete(zeroth.c_str(), Writing(), seen.dump(), "application/json");
    ASSERT_TRUE(unsaved);
    ASSERT_EQ(unsaved->status, 200) << unsaved->body;
    const std::optional<DWORD> exitCode = PressCtrlC();
    ASSERT_TRUE(exitCode) << "the server did not stop on Ctrl+C";
    EXPECT_EQ(*exitCode, 0u);
    EXPECT_NE(server_->Errors().find("are kept in " + path_ + ".tintpal-journal"), std::string::npos)
        << server_->Errors();
    // The edit left unsaved never reached the file.
    ASSERT_EQ(disk.Open(&path[0]), 301);
    EXPECT_STREQ(disk[2].name, "Saved Under Wine");
}

TEST_F(ServeConsole, StopsQuietlyOnCtrlCWithNothingUnsaved) {
    const std::optional<DWORD> exitCode = PressCtrlC();
    ASSERT_TRUE(exitCode) << "the server did not stop on Ctrl+C";
    EXPECT_EQ(*exitCode, 0u);
    // Nothing was edited, so standard error has to be wholly empty, not merely without the warning
    // of the test above.
    EXPECT_EQ(server_->Errors(), "");
}

// --- the connections under Wine: a stop, slow and idle clients, the
// launch page, what killed runs left

TEST_F(ServeConsole, AKeptAliveRequestAfterCtrlCIsNeverCarriedOut) {
    httplib::Client client = Client();
    client.set_keep_alive(true);
    httplib::Result summary = client.Get("/api/palette", Reading());
    ASSERT_TRUE(summary);
    const Json renamed = {{"revision", Json::parse(summary->body)["revision"]}, {"name", "Never Saved"}};
    httplib::Result edited = client.Patch("/api/records/3", Writing(), renamed.dump(), "application/json");
    ASSERT_TRUE(edited);
    ASSERT_EQ(edited->status, 200) << edited->body;
    const std::string before = ReadFileBytes(path_);
    EXPECT_TRUE(ConsoleChild::PressCtrlC());
    // Ctrl+C reaches the server when it will: once it takes no new
    // connection, it has stopped.
    for (int tries = 0; tries < 100 && Client().Get("/"); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    httplib::Result saved = client.Post("/api/save", Writing(), "{}", "application/json");
    EXPECT_FALSE(saved && saved->status == 200);
    ASSERT_TRUE(server_->WaitForExit(kStopLimit)) << "the server did not stop on Ctrl+C";
    EXPECT_EQ(ReadFileBytes(path_), before);
}

TEST_F(ServeConsole, SlowAndIdleClientsCannotHoldUpThePage) {
    // 100 connections that send nothing and 100 that never end their
    // request's head.
    const std::string head = "GET /api/palette HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n";
    std::vector<SOCKET> sockets;
    for (int i = 0; i < 200; ++i) {
        SOCKET connection = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<u_short>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (i % 2) send(connection, head.data(), static_cast<int>(head.size()), 0);
        sockets.push_back(connection);
    }
    // A generous bound: the request takes milliseconds, and took 15 s when
    // slow clients held every worker.
    httplib::Client page = LoopbackClient(port_, std::chrono::seconds(5));
    httplib::Result answer = page.Get("/api/palette", Reading());
    for (SOCKET connection : sockets) closesocket(connection);
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 200);
}

TEST(ServeLaunchPage, HoldsTheAddressInAFileOfTheUsersOwnUntilItGoes) {
    const std::string url = "http://127.0.0.1:5/#token=" + std::string(64, 'a');
    std::filesystem::path path;
    {
        tool::LaunchPage launch(url);
        EXPECT_EQ(launch.Path().find(std::string(64, 'a')), std::string::npos);
        path = std::filesystem::u8path(launch.Path());  // the tool's paths are UTF-8
        std::ifstream file(path, std::ios::binary);
        const std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(page.find("url=" + url + "\""), std::string::npos) << page;
        // In a folder of the user's own temporary folder.
        EXPECT_EQ(path.parent_path().parent_path(),
                  (std::filesystem::temp_directory_path() / "x").parent_path());
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ServeConsole, StartRemovesOnlyWhatKilledRunsLeft) {
    // No process has the id 4294967292 (Windows' ids are multiples of 4
    // far below it); this test's process runs.
    const std::string folder = dir_.Path() + "\\";
    const std::string alive = std::to_string(GetCurrentProcessId());
    const struct {
        std::string name;
        bool removed;
    } files[] = {
        {"tpl-4294967292-AB12.tmp", true},
        {"tpl-" + alive + "-CD34.tmp", false},
        {"tpl-4294967292-AB12.tmp.keep", false},
        {"tplAB12.tmp", false},
    };
    for (const auto& file : files) WriteFileBytes(folder + file.name, "partial");
    ConsoleChild second(ToolCommand({"serve", path_}));
    ASSERT_TRUE(second.FirstLine(kStartLimit)) << second.Errors();
    for (const auto& file : files) EXPECT_EQ(FileExists(folder + file.name), !file.removed) << file.name;
    // Standard error is read as it comes.
    for (int tries = 0; tries < 100 && second.Errors().find('\n') == std::string::npos; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(second.Errors().find("1 temporary file(s)"), std::string::npos) << second.Errors();
}

// A server ended without a word (TerminateProcess, as a closed console or
// the Task Manager ends it) leaves the journal of its edits beside a palette
// of any name; the next server offers it and restores it.
TEST_F(ServeConsole, EditsSurviveTheServerBeingEndedWhateverThePalettesName) {
    server_.reset();
    const std::string path = dir_.File("Cr\xc3\xa8me \xe8\x89\xb2.pal");
    std::filesystem::copy_file(std::filesystem::u8path(path_), std::filesystem::u8path(path));
    ASSERT_NO_FATAL_FAILURE(StartOn(path));
    const httplib::Headers headers = {{"X-Tintpal-Token", token_}};
    httplib::Client client = Client();
    httplib::Result window = client.Get("/api/records?offset=4&limit=1", headers);
    ASSERT_TRUE(window);
    ASSERT_EQ(window->status, 200) << window->body;
    const Json seen = Json::parse(window->body);
    const std::string record = "/api/records/" + std::to_string(seen["records"][0]["id"].get<long long>());
    httplib::Result edited = client.Patch(
        record.c_str(), headers, Json{{"revision", seen["revision"]}, {"name", "Kept \xe2\x82\xac"}}.dump(),
        "application/json");
    ASSERT_TRUE(edited);
    ASSERT_EQ(edited->status, 200) << edited->body;
    server_.reset();
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(path + ".tintpal-journal")));

    ASSERT_NO_FATAL_FAILURE(StartOn(path));
    httplib::Client again = Client();
    const httplib::Headers now = {{"X-Tintpal-Token", token_}};
    httplib::Result summary = again.Get("/api/palette", now);
    ASSERT_TRUE(summary);
    const Json journal = Json::parse(summary->body)["journal"];
    ASSERT_TRUE(journal.is_object()) << summary->body;
    EXPECT_EQ(journal["edits"], 1);
    EXPECT_TRUE(journal["matches_file"]);
    httplib::Result restored = again.Post("/api/journal/restore", now, "{}", "application/json");
    ASSERT_TRUE(restored);
    ASSERT_EQ(restored->status, 200) << restored->body;
    httplib::Result saved = again.Post("/api/save", now, "{}", "application/json");
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->status, 200) << saved->body;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(path + ".tintpal-journal")));
    CTintmatchPalette disk;
    // Read through a name that the library's ANSI calls can take.
    std::string copy = dir_.File("saved.pal");
    std::filesystem::copy_file(std::filesystem::u8path(path), std::filesystem::u8path(copy));
    ASSERT_EQ(disk.Open(&copy[0]), 301);
    EXPECT_STREQ(disk[4].name, "Kept \x80");
}

}  // namespace
