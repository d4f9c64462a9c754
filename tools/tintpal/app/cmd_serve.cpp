// tintpal serve FILE [--port N] [--listen ADDRESS] [--open]: the palette in
// a local web page, until Ctrl+C.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "cli_options.h"
#include "commands.h"
#include "edit_journal.h"
#include "failure.h"
#include "launch_page.h"
#include "palette_server.h"
#include "palette_session.h"
#include "serve_platform.h"
#include "stray_files.h"
#include "system_path.h"
#include "text_output.h"

namespace tool {
namespace {

void Serve(const ServeOptions& options, bool open) {
    // The page reads FILE again to see whether it changed and saves it in
    // place: a pipe or a device would give nothing the second time.
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(FsPath(options.path), ignored);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status))
        throw Failure(kFailed, "cannot serve " + options.path +
                                   ": it is not a file but a pipe or a device, which cannot be read again "
                                   "nor saved in place");
    // Before any thread starts, so that every thread leaves the signals to it.
    platform::StopRequests stops;
    const StraysRemoved strays = RemoveStrays({options.path, EditJournal(options.path).Path()});
    if (strays.files + strays.folders > 0) {
        PrintText(stderr,
                  "tintpal: note: removed what killed runs left: %d temporary file(s) beside %s, %d "
                  "working folder(s)\n",
                  strays.files, options.path.c_str(), strays.folders);
        std::fflush(stderr);  // a pipe's stream on Windows is buffered
    }
    PaletteServer server(options);
    if (options.address != "127.0.0.1") {
        PrintText(stderr,
                  "tintpal: warning: listening on %s: anyone who can reach this address and learns the "
                  "token can change %s\n",
                  options.address.c_str(), options.path.c_str());
    }
    // The browser is handed a file of the user's own that leads to the
    // address: a command line is every local user's to read.
    std::optional<LaunchPage> launch;
    if (open) launch.emplace(server.Url());
    PrintText(stdout, "Serving %s at %s\n", options.path.c_str(), server.Url().c_str());
    std::fflush(stdout);
    bool served = true;
    std::atomic<bool> stopping{false};
    std::thread serving([&] {
        served = server.Run();
        // A server that ended on its own ends the wait too.
        if (!stopping) stops.Request();
    });
    if (launch && !platform::OpenInBrowser(launch->Path()))
        PrintText(stderr, "tintpal: warning: no browser could be opened: open the address above\n");
    stops.Wait();
    stopping = true;
    server.Stop();
    serving.join();
    PaletteSession& session = server.Session();
    auto lock = session.Lock();
    // The journal keeps what was not saved: the next serve of FILE offers it.
    if (session.UnsavedEdits() > 0) {
        PrintText(
            stderr,
            "tintpal: warning: %s: unsaved edits (%s) are kept in %s: serving %s again offers to restore "
            "them\n",
            options.path.c_str(), session.DescribeUnsavedEdits().c_str(), session.JournalPath().c_str(),
            options.path.c_str());
    } else if (session.JournalLeft()) {
        PrintText(stderr, "tintpal: note: the edits of an earlier session that stopped still wait in %s\n",
                  session.JournalPath().c_str());
    }
    if (!served) throw Failure(kFailed, "serving " + options.path + " failed");
}

}  // namespace

void AddServeCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("serve", "Show and edit a palette in a local web page");
    auto options = std::make_shared<ServeOptions>();
    auto open = std::make_shared<bool>(false);
    command->add_option("FILE", options->path, "binary palette file")->required();
    command->add_option("--port", options->port, "port to listen on (default: a free one)")
        ->transform(Decimal())
        ->check(CLI::Range(1, 65535));
    command->add_option("--listen", options->address,
                        "address to listen on instead of 127.0.0.1 (others may then reach the page)");
    command->add_flag("--open", *open, "open the page in the default browser");
    command->callback([options, open] { Serve(*options, *open); });
}

}  // namespace tool
