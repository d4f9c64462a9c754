// The server's answers on 100,000 records, each beside a reference run of
// the whole-palette work it replaces, in the same run: the summary beside
// finding every problem anew, the colour question beside CIEDE2000 over
// every record, the first question after an edit beside the lookup made
// through a scratch file, and reads and edits while a download, a save and a
// reload are made beside the time those take (what a reader waited under
// one lock). Prints milliseconds and the ratios; fails if any request failed.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "lab_colour.h"
#include "palette_problems.h"
#include "palette_server.h"
#include "scratch_folder.h"
#include "tintpal.h"

namespace {

using Clock = std::chrono::steady_clock;

const int kRecords = 100000;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes a copy because it sorts. There must be at least one value; of an even number it gives the
// upper of the middle two, so the eleventh of 20.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Largest(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

// Twelve combinations of the device printer, random colours, and about 1 %
// of records with a problem: an earlier record's colour and settings, or a
// comma in the name.
CTintmatchPalette MakeRecords() {
    // A fixed seed makes the same palette on every run. The order of the draws is part of that:
    // one more draw in the loop changes all the records after it.
    std::mt19937 random(100000);
    CTintmatchPalette palette;
    palette.SetSize(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        PR_PALETTE_RECORD_V3 record = {};
        record.printer = 125;
        record.substrate = static_cast<BYTE>(i % 4);
        record.resolution = 2;
        // Four substrates and three inks make the twelve combinations. Record 15 gets substrate 3
        // and ink 1 + 15 / 7 % 3 = 3.
        record.inkType = static_cast<BYTE>(1 + i / 7 % 3);
        record.mode = 1;
        record.type = 2;
        std::snprintf(record.name, sizeof record.name, i % 500 == 7 ? "Colour, %05d" : "Colour %05d", i);
        record.sequence = static_cast<DWORD>(i + 1);
        const unsigned rgb = static_cast<unsigned>(random());
        record.red = static_cast<BYTE>(rgb);
        record.green = static_cast<BYTE>(rgb >> 8);
        record.blue = static_cast<BYTE>(rgb >> 16);
        for (BYTE& out : record.output) out = static_cast<BYTE>(random());
        if (i % 200 == 199) {
            // The first i to come here is 199, and i % 5 is 4 for every such i, so the source lies
            // 60 records back: 139 for 199. It is therefore never negative and never itself a
            // record changed here. The output keeps its own random values, so the two records
            // agree in colour and settings only.
            const PR_PALETTE_RECORD_V3& earlier = palette.GetData()[i - 12 * (1 + i % 5)];
            record.red = earlier.red;
            record.green = earlier.green;
            record.blue = earlier.blue;
            record.substrate = earlier.substrate;
            record.inkType = earlier.inkType;
        }
        palette.GetData()[i] = record;
    }
    return palette;
}

// One connection to the server with the headers it asks for. Requests that are to overlap in time
// need a Client each, as WhileRunning has them.
class Client {
public:
    Client(int port, const std::string& token)
        : http_("127.0.0.1", port),
          headers_({{"X-Tintpal-Token", token},
                    {"Cookie", "tintpal_token=" + token},
                    {"X-Tintpal-Session", "bench-" + std::to_string(port)}}) {
        // Without this, small packets could be held back by the system, and the delay would show
        // up in latencies of a few milliseconds.
        http_.set_tcp_nodelay(true);
        // A long wait, so that a slow answer is measured and not counted as a failed request.
        http_.set_read_timeout(std::chrono::seconds(60));
    }

    // The answer's body; a failed request fails the run.
    std::string Get(const std::string& path) { return Checked(http_.Get(path.c_str(), headers_), path); }
    std::string Post(const std::string& path, const nlohmann::json& body) {
        return Checked(http_.Post(path.c_str(), headers_, body.dump(), "application/json"), path);
    }
    // A record's id and the revision of a view drawn now, for an edit of it.
    struct View {
        long long id, revision;
    };
    // The position must lie inside the palette: past its end the window is empty and at(0) throws.
    // The revision comes from the same answer as the id, so both describe one state.
    View ViewOf(int index) {
        const nlohmann::json window =
            nlohmann::json::parse(Get("/api/records?limit=1&offset=" + std::to_string(index)));
        return {window["records"].at(0)["id"].get<long long>(), window["revision"].get<long long>()};
    }
    void Edit(const View& view, const std::vector<unsigned>& rgb) {
        const std::string path = "/api/records/" + std::to_string(view.id);
        Checked(
            http_.Patch(path.c_str(), headers_,
                        nlohmann::json{{"revision", view.revision}, {"rgb", rgb}}.dump(), "application/json"),
            path);
    }

private:
    // No answer at all and a status outside 200 to 299 both throw, the second with the body, which
    // says why the server refused.
    static std::string Checked(const httplib::Result& answer, const std::string& path) {
        if (!answer) throw std::runtime_error(path + ": " + httplib::to_string(answer.error()));
        if (answer->status < 200 || answer->status > 299)
            throw std::runtime_error(path + ": " + std::to_string(answer->status) + " " + answer->body);
        return answer->body;
    }

    httplib::Client http_;
    httplib::Headers headers_;
};

double TimedMs(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    work();
    return MsSince(start);
}

std::vector<double> Times(int count, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) times.push_back(TimedMs(work));
    return times;
}

// The ratio is of medians, so one slow outlier shows in the maximum but does not move it. Below 1
// the server is faster: 2 ms beside 40 ms prints 0.050.
void Report(const char* what, const std::vector<double>& ours, const char* reference,
            const std::vector<double>& theirs) {
    std::printf("%-34s median %8.2f ms, max %8.2f ms | %-40s median %8.2f ms | ratio %.3f\n", what,
                Median(ours), Largest(ours), reference, Median(theirs), Median(ours) / Median(theirs));
}

std::string RandomColour(std::mt19937& random) {
    return std::to_string(random() % 256) + "," + std::to_string(random() % 256) + "," +
           std::to_string(random() % 256);
}

// The latencies of windows of records and of edits, each asked on a
// connection of its own, while `slow` runs, and how long it ran.
struct Meanwhile {
    double slowMs = 0;
    std::vector<double> readsMs, editsMs;
};

// Each list is filled by one thread only and read after both have been joined, so only `done`
// needs to be atomic. `slow` runs on the calling thread and must use neither `reader` nor
// `editor`, or its requests would mix with theirs on one connection.
Meanwhile WhileRunning(Client& reader, Client& editor, const std::function<void()>& slow) {
    Meanwhile meanwhile;
    std::atomic<bool> done(false);
    std::thread reading([&] {
        std::mt19937 random(7);
        while (!done) {
            meanwhile.readsMs.push_back(TimedMs(
                [&] { reader.Get("/api/records?limit=100&offset=" + std::to_string(random() % kRecords)); }));
        }
    });
    std::thread editing([&] {
        std::mt19937 random(8);
        while (!done) {
            // The view is fetched outside the timed call, so the figure is of the edit alone.
            const Client::View view = editor.ViewOf(static_cast<int>(random() % 1000));
            const std::vector<unsigned> rgb = {static_cast<unsigned>(random() % 256), 0, 7};
            meanwhile.editsMs.push_back(TimedMs([&] { editor.Edit(view, rgb); }));
        }
    });
    // The others are under way before the slow request is sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    meanwhile.slowMs = TimedMs(slow);
    // The flag is looked at between requests, so one already sent is finished and counted even if
    // it ends after the slow request.
    done = true;
    reading.join();
    editing.join();
    return meanwhile;
}

// Both lists must hold a value. The last figure shows whether others had to wait for the slow
// request: near 1, some request waited about as long as all of it took; 12 ms beside 600 ms prints
// 0.020.
void ReportMeanwhile(const char* slow, const Meanwhile& meanwhile) {
    std::printf("%-34s took %8.2f ms; meanwhile, each on a connection of its own:\n", slow, meanwhile.slowMs);
    const std::pair<const char*, const std::vector<double>*> kinds[] = {
        {"windows of 100 records", &meanwhile.readsMs}, {"edits", &meanwhile.editsMs}};
    for (const auto& kind : kinds) {
        std::printf("  %5zu %-24s median %8.2f ms, max %8.2f ms | max / the slow request's time %.3f\n",
                    kind.second->size(), kind.first, Median(*kind.second), Largest(*kind.second),
                    Largest(*kind.second) / meanwhile.slowMs);
    }
}

}  // namespace

int main() {
    try {
        // Declared first and so destroyed last: the server works on the palette file in this
        // folder until it is gone.
        tool::ScratchFolder scratch;
        CTintmatchPalette records = MakeRecords();
        std::string path = scratch.File("answers.pal");
        if (!records.Save(&path[0])) throw std::runtime_error("cannot save the benchmark's palette");
        tool::ServeOptions options;
        options.path = path;
        tool::PaletteServer server(options);
        // The port and token are read from the server object just below without waiting for this
        // thread. Run occupies the thread until the server is stopped.
        std::thread serving([&] { server.Run(); });
        Client client(server.Port(), server.Token()), reader(server.Port(), server.Token()),
            editor(server.Port(), server.Token());
        std::mt19937 random(1);
        std::printf("%d records, %zu problems\n", kRecords, tool::RecordProblems(records).size());

        // No edit falls between these requests, so the median is of a summary over unchanged
        // records. The reference works on `records`, which the server's edits do not reach, as it
        // opened the saved file.
        Report("GET /api/palette", Times(20, [&] { client.Get("/api/palette"); }),
               "every problem found anew (RecordProblems)", Times(5, [&] { tool::RecordProblems(records); }));

        tool::LabConverter converter;
        // The records are converted once, outside the timing, so the reference pays for the
        // distances and for the conversion of its query, not for 100,000 conversions.
        std::vector<tool::Lab> labs;
        for (int i = 0; i < kRecords; ++i) {
            const PR_PALETTE_RECORD_V3& r = records.GetData()[i];
            labs.push_back(converter.LabOf(r.red, r.green, r.blue));
        }
        std::vector<double> fullPass = Times(10, [&] {
            const tool::Lab query =
                converter.LabOf(static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()), 90);
            std::vector<double> nearest;
            for (const tool::Lab& lab : labs) {
                nearest.push_back(tool::DeltaE00(lab, query));
                // A max-heap of the five smallest distances: the new one goes in, and when there
                // are six the largest comes out.
                std::push_heap(nearest.begin(), nearest.end());
                if (nearest.size() > 5) {
                    std::pop_heap(nearest.begin(), nearest.end());
                    nearest.pop_back();
                }
            }
        });
        Report("POST /api/ask",
               Times(100,
                     [&] {
                         client.Post("/api/ask", {{"colour", RandomColour(random)}, {"count", 5}});
                     }),
               "CIEDE2000 of every record, 5 kept", fullPass);
        // The settings leave about one record in twelve, yet the reference is still the pass over
        // all of them, so this ratio is not that of a filtered pass.
        Report("POST /api/ask, one combination",
               Times(100,
                     [&] {
                         client.Post("/api/ask", {{"colour", RandomColour(random)},
                                                  {"count", 5},
                                                  {"settings", {{"substrate", 2}, {"ink", 3}}}});
                     }),
               "CIEDE2000 of every record, 5 kept", fullPass);

        std::vector<double> afterEdit;
        for (int i = 0; i < 20; ++i) {
            client.Edit(client.ViewOf(static_cast<int>(random() % kRecords)),
                        {static_cast<unsigned>(random() % 256), 1, 2});
            // Only the question is timed. It must follow the edit directly, with no other question
            // between, so that any work an edit leaves for the next question falls inside the
            // figure.
            afterEdit.push_back(TimedMs([&] {
                client.Post("/api/ask", {{"colour", RandomColour(random)}, {"count", 5}});
            }));
        }
        Report("first POST /api/ask after an edit", afterEdit, "lookup rebuilt through a scratch file",
               Times(5, [&] {
                   // Saving, opening and removing the scratch folder are all part of the time,
                   // since a lookup made this way pays for each of them on every edit.
                   tool::ScratchFolder lookupScratch;
                   std::string file = lookupScratch.File("lookup.pal");
                   if (!records.Save(&file[0])) throw std::runtime_error("cannot save the lookup's palette");
                   CTintmatchPalette opened;
                   opened.Open(&file[0]);
               }));

        // The slow request goes out on `client`, a third connection beside the reader's and the
        // editor's, and so do the save and the reload below.
        ReportMeanwhile("POST /api/download, CxF of all", WhileRunning(reader, editor, [&] {
                            client.Post("/api/download", {{"format", "cxf"}});
                        }));
        ReportMeanwhile("POST /api/save", WhileRunning(reader, editor, [&] {
                            client.Post("/api/save", nlohmann::json::object());
                        }));

        ReportMeanwhile("POST /api/reload", WhileRunning(reader, editor, [&] {
                            client.Post("/api/reload", nlohmann::json::object());
                        }));

        // The server must be stopped before the join, which waits for Run to return.
        server.Stop();
        serving.join();
        return 0;
    } catch (const std::exception& error) {
        std::printf("failed: %s\n", error.what());
        return 1;
    }
}
