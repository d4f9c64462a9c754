// tintpal: look into, convert, edit, render and print Tintmatch palettes.
//   tintpal COMMAND [options] FILE...     tintpal --help, tintpal COMMAND --help
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "commands.h"
#include "tool_support.h"

#ifndef TINTPAL_TOOL_VERSION
#define TINTPAL_TOOL_VERSION "unknown"
#endif

int main(int argc, char** argv) {
    CLI::App app("Look into, convert, edit, render and print Tintmatch palettes.", "tintpal");
    app.set_version_flag("--version", "tintpal " TINTPAL_TOOL_VERSION);
    app.require_subcommand(1);
    // Paths such as /data/palette.pal are files, not options, on Windows too.
    app.allow_windows_style_options(false);
    tool::AddInfoCommand(app);
    tool::AddListCommand(app);
    tool::AddConvertCommand(app);
    tool::AddExportCommand(app);
    tool::AddImportCommand(app);
    tool::AddLookupCommand(app);
#ifdef TINTPAL_TOOL_RENDER
    tool::AddRenderCommand(app);
#endif
#ifdef _WIN32
    tool::AddPrintCommand(app);
#endif

    try {
        app.parse(argc, argv);
        tool::FinishStandardOutput();
    } catch (const CLI::ParseError& error) {
        int code = app.exit(error);
        return code == 0 ? 0 : tool::kBadUsage;
    } catch (const tool::Failure& failure) {
        std::fflush(stdout);
        std::fprintf(stderr, "tintpal: %s\n", failure.what());
        return failure.ExitCode();
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "tintpal: %s\n", error.what());
        return tool::kFailed;
    }
    return 0;
}
