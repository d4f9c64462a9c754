// The page's measurement loop through the API: a simulated printer's
// measurements of the sample palette compared as `tintpal verify` compares
// them, and corrected as `tintpal correct` corrects them, as unsaved edits
// that are undone and that other tabs learn of.
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "failure.h"
#include "palette_server.h"
#include "simulated_prints.h"
#include "testsupport/temp_dir.h"
#include "tintpal.h"
#include "tool_run.h"

namespace {

using Json = nlohmann::json;

// Packs three bytes at a time into 24 bits and writes them as four digits of 6 bits. A group of n
// bytes fills n + 1 digits and the rest become '=': the single byte "M" (77) gives 19 and 16, so
// "TQ==". The casts to unsigned char keep bytes from 0x80 up from spreading sign bits over their
// neighbours.
std::string Base64(const std::string& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned bits = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) bits |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) bits |= static_cast<unsigned char>(bytes[i + 2]);
        for (size_t k = 0; k < 4; ++k)
            text += i + k <= bytes.size() ? kDigits[bits >> (18 - 6 * k) & 63] : '=';
    }
    return text;
}

// Takes the body by value, so the caller's object stays as it was and a changed copy can be
// written straight into a table of cases.
Json With(Json body, const char* key, const Json& value) {
    body[key] = value;
    return body;
}

// Gives each test a fresh palette file and measurements that miss its targets. A test calls Start
// itself, since the profile differs between tests; the server then runs on a second thread and is
// asked over HTTP, while CommandJson runs the tool on the same file for the expected answer.
class ServeVerify : public testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.File("sample.pal");
        ToolRun run = Tool(dir_, {"import", TINTPAL_SAMPLE_CSV, path_, "--layout", "current"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Recipes from the profile, which the distorted printer misses.
        CTintmatchPalette palette;
        // Open and Save are handed a writable char pointer, hence &path_[0] rather than c_str().
        ASSERT_GT(palette.Open(&path_[0]), 0);
        std::vector<PR_PALETTE_RECORD_V3> records(palette.GetData(), palette.GetData() + palette.GetSize());
        const std::string profile = ReadFileBytes(TINTPAL_PRINTER_PROFILE);
        tool::SeedRecipes(tool::ProfileRecipes(profile), records);
        // The recipes were seeded in a copy of the records, so they must go back into the palette
        // by index before Save; the server and the commands read them from the file.
        for (size_t i = 0; i < records.size(); ++i) palette[static_cast<int>(i)] = records[i];
        ASSERT_TRUE(palette.Save(&path_[0]));
        std::vector<PR_PALETTE_RECORD_V3> printed;
        for (const PR_PALETTE_RECORD_V3& record : records) {
            // Only this printer and substrate are printed and measured, so the file covers a part
            // of the palette.
            if (record.printer == 125 && record.substrate == 1) printed.push_back(record);
        }
        measurements_ = dir_.File("print.ti3");
        WriteFileBytes(
            measurements_,
            tool::SimulatedTi3(tool::SimulatedPrinter(profile, tool::DefaultDistortion()), printed));
    }
    // Runs after a failed assertion too. Without it a test that ended early would destroy a
    // joinable std::thread, which terminates the whole test program.
    void TearDown() override { Stop(); }

    // When the constructor throws, server_ is still empty and no thread has been started, so a
    // test may expect the failure and then call Start again with another profile.
    void Start(const std::string& profile) {
        tool::ServeOptions options;
        options.path = path_;
        options.profile = profile;
        server_.reset(new tool::PaletteServer(options));
        serving_ = std::thread([this] { server_->Run(); });
        client_.reset(new httplib::Client("127.0.0.1", server_->Port()));
    }
    void Stop() {
        if (!server_) return;
        // The order matters: Stop lets Run return, join waits until it has, and only then may the
        // server that the thread uses be destroyed.
        server_->Stop();
        serving_.join();
        server_.reset();
    }

    // The tab's name travels in the session header. Edits and undo belong to it, so a test plays a
    // second tab by passing another name.
    httplib::Result Post(const std::string& path, const Json& body, const std::string& tab = "tab-a") {
        const httplib::Headers headers = {{"X-Tintpal-Token", server_->Token()}, {"X-Tintpal-Session", tab}};
        return client_->Post(path.c_str(), headers, body.dump(), "application/json");
    }
    Json Get(const std::string& path, const std::string& tab = "tab-a") {
        const httplib::Headers headers = {{"X-Tintpal-Token", server_->Token()}, {"X-Tintpal-Session", tab}};
        return Json::parse(client_->Get(path.c_str(), headers)->body);
    }
    Json Measurements() const {
        return {{"name", "print.ti3"}, {"bytes_base64", Base64(ReadFileBytes(measurements_))}};
    }
    // A command's JSON answer on the palette's file and the measurements.
    Json CommandJson(std::vector<std::string> arguments) {
        // Expects the command's name first and puts the two files right behind it: {"verify",
        // "--tolerance", "6.5"} becomes verify, palette, measurements, --tolerance 6.5, --format
        // json. The command reads the palette from disk and so knows nothing of the server's
        // unsaved edits.
        arguments.insert(arguments.begin() + 1, {path_, measurements_});
        arguments.insert(arguments.end(), {"--format", "json"});
        const ToolRun run = Tool(dir_, arguments);
        return Json::parse(run.out);
    }

    TempDir dir_;
    std::string path_, measurements_;
    std::unique_ptr<tool::PaletteServer> server_;
    std::thread serving_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(ServeVerify, ComparesAsVerifyDoesAndNamesEachRecordById) {
    Start("");
    const struct {
        const char* what;
        // A null tolerance is sent as JSON null, which the server takes like a missing one; the
        // command gets no option at all, so both fall back on their defaults.
        Json tolerance;
        std::vector<std::string> options;
    } cases[] = {{"the default tolerance", nullptr, {}}, {"a wider one", 6.5, {"--tolerance", "6.5"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json body = Measurements();
        body["tolerance"] = c.tolerance;
        const httplib::Result result = Post("/api/verify", body);
        ASSERT_EQ(result->status, 200) << result->body;
        const Json answer = Json::parse(result->body);
        std::vector<std::string> arguments = {"verify"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const Json verified = CommandJson(arguments);
        EXPECT_EQ(answer["summary"], verified["summary"]);
        ASSERT_EQ(answer["comparisons"].size(), verified["comparisons"].size());
        // Without failures the comparisons of "pass" below would show little, so even the wider
        // tolerance has to leave some.
        ASSERT_GT(answer["summary"]["failures"].get<int>(), 0);
        for (size_t i = 0; i < answer["comparisons"].size(); ++i) {
            const Json& mine = answer["comparisons"][i];
            const Json& theirs = verified["comparisons"][i];
            EXPECT_EQ(mine["index"], theirs["index"]);
            EXPECT_EQ(mine["delta_e"].get<double>(), theirs["delta_e"].get<double>()) << mine["name"];
            EXPECT_EQ(mine["pass"], theirs["pass"]);
            EXPECT_EQ(mine["target"], theirs["target"]);
            EXPECT_EQ(mine["measured"], theirs["measured"]);
            // Asks for the record by the id in the answer and expects the same index back, which
            // ties the server's added ids to the command's indexes.
            EXPECT_EQ(Get("/api/records/" + mine["id"].dump())["index"], mine["index"]);
        }
        EXPECT_TRUE(answer["profile"].is_null());
    }
    // The combination that the page chose selects the records as verify's options do.
    Json chosen = Measurements();
    chosen["settings"] = {{"printer", 200}};
    const Json other = Json::parse(Post("/api/verify", chosen)->body);
    const Json command = CommandJson({"verify", "--printer", "200"});
    EXPECT_EQ(other["summary"], command["summary"]);
    ASSERT_EQ(other["unmeasured"].size(), command["unmeasured"].size());
    for (size_t i = 0; i < other["unmeasured"].size(); ++i)
        EXPECT_EQ(other["unmeasured"][i]["index"], command["unmeasured"][i]["index"]);
}

TEST_F(ServeVerify, RefusesWhatIsNotAMeasurementFileAndSaysWhy) {
    Start("");
    const struct {
        const char* what;
        Json body;
        int status;
        const char* mentions;
    } cases[] = {
        {"no name", {{"text", "CGATS.17\n"}}, 400, "name"},
        {"no contents", {{"name", "m.txt"}}, 400, "bytes_base64 or text"},
        {"not base64", {{"name", "m.txt"}, {"bytes_base64", "QUJD*"}}, 400, "base64"},
        {"a table without its data",
         {{"name", "m.txt"}, {"text", "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_NAME LAB_L\n"}},
         400,
         "m.txt"},
        {"a tolerance below 0", With(Measurements(), "tolerance", -1), 400, "tolerance"},
        {"settings that are not numbers", With(Measurements(), "settings", {{"printer", "a"}}), 400,
         "printer"},
        {"corrections on a server without a profile", Measurements(), 409, "--profile PRINTER.icc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The one case with status 409 goes to the corrections route. It needs no revision in its
        // body, because the missing profile is refused before the revision is looked at.
        const std::string path = c.status == 409 ? "/api/verify/corrections" : "/api/verify";
        const httplib::Result result = Post(path, c.body);
        ASSERT_EQ(result->status, c.status) << result->body;
        EXPECT_NE(Json::parse(result->body)["error"].get<std::string>().find(c.mentions), std::string::npos)
            << result->body;
    }
    Json tooLarge = Measurements();
    // The text alone is 1,048,576 bytes, so with the name and the base64 copy the body is larger
    // than 1 MiB.
    tooLarge["text"] = std::string(1 << 20, 'x');
    EXPECT_EQ(Post("/api/verify", tooLarge)->status, 413);
}

TEST_F(ServeVerify, CorrectionsAreUndoableEditsOfTheTabThatOtherTabsSee) {
    // The profile is read when the server is set up, so a file of another kind fails there and not
    // at the first correction.
    EXPECT_THROW(Start(measurements_), tool::Failure);  // not a profile
    Start(TINTPAL_PRINTER_PROFILE);
    Json body = Measurements();
    const Json verified = Json::parse(Post("/api/verify", body)->body);
    EXPECT_EQ(verified["profile"]["space"], "CMYK");
    const long long revision = verified["revision"].get<long long>();
    EXPECT_EQ(Post("/api/verify/corrections", body)->status, 400);  // no revision

    body["revision"] = revision;
    const httplib::Result result = Post("/api/verify/corrections", body);
    ASSERT_EQ(result->status, 200) << result->body;
    const Json answer = Json::parse(result->body);
    // The same corrections as the command's, record by record.
    const Json command = CommandJson({"correct", "--profile", TINTPAL_PRINTER_PROFILE, "--dry-run"});
    // Looked up by index, so that the two answers need not list their records in the same order;
    // at() throws if the command lacks one.
    std::map<int, Json> byIndex;
    for (const Json& record : command["records"]) byIndex[record["index"].get<int>()] = record;
    ASSERT_EQ(answer["records"].size(), byIndex.size());
    size_t changed = 0;
    for (const Json& mine : answer["records"]) {
        const Json& theirs = byIndex.at(mine["index"].get<int>());
        EXPECT_EQ(mine["new_recipe"], theirs["new_recipe"]) << mine["name"];
        EXPECT_EQ(mine["predicted_delta_e"].get<double>(), theirs["predicted_delta_e"].get<double>());
        EXPECT_EQ(mine["outside_gamut"], theirs["outside_gamut"]);
        const Json record = Get("/api/records/" + mine["id"].dump());
        const std::vector<int> output = record["output"];
        // The stored inks are integers and the answer's are read as doubles, so equality also
        // demands that the corrected recipe was stored without rounding.
        for (size_t ink = 0; ink < 4; ++ink) EXPECT_EQ(output[ink], mine["new_recipe"][ink].get<double>());
        if (mine["changed"].get<bool>()) {
            EXPECT_TRUE(record["edited"].get<bool>());
            ++changed;
        }
    }
    ASSERT_GT(changed, 0u);
    EXPECT_EQ(answer["unsaved_edits"], changed);
    // One revision for each changed record: starting from revision r, three changed recipes give r
    // + 3, and those left equal add nothing.
    EXPECT_EQ(answer["revision"], revision + static_cast<long long>(changed));

    // Another tab learns of each as an edit not its own.
    const Json changes = Get("/api/changes?since=" + std::to_string(revision), "tab-b");
    ASSERT_EQ(changes["changes"].size(), changed);
    for (const Json& change : changes["changes"]) {
        EXPECT_EQ(change["kind"], "edit");
        EXPECT_FALSE(change["by_this_session"].get<bool>());
    }
    // Measurements of the recipes as they were correct nothing now.
    const httplib::Result again = Post("/api/verify/corrections", body);
    EXPECT_EQ(again->status, 409);
    EXPECT_EQ(Json::parse(again->body)["reason"], "stale");
    // The other tab cannot undo them; this one takes them back one by one.
    EXPECT_FALSE(Json::parse(Post("/api/undo", Json::object(), "tab-b")->body)["undone"].get<bool>());
    // Exactly as many undos as changed records have to succeed, which shows that the corrections
    // were entered as separate edits and not as one.
    for (size_t i = 0; i < changed; ++i)
        ASSERT_TRUE(Json::parse(Post("/api/undo", Json::object())->body)["undone"].get<bool>());
    EXPECT_EQ(Get("/api/palette")["unsaved_edits"], 0);
}

}  // namespace
