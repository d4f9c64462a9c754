// tintpal: look into, convert, edit, render and print Tintmatch palettes.
//   tintpal COMMAND [options] FILE...     tintpal --help, tintpal COMMAND --help
#include "run_tool.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>

#include "commands.h"
#include "console_window.h"
#include "failure.h"
#include "system_path.h"
#include "text_output.h"
#include "tintpal_version.h"

namespace {

// CLI11's message on one line.
std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

// CLI11's help and version text, through the tool's writer.
int ShowCliText(const CLI::App& app, const CLI::Error& error) {
    std::ostringstream out, err;
    int exitCode = app.exit(error, out, err);
    tool::WriteText(stdout, out.str());
    tool::WriteText(stderr, err.str());
    return exitCode;
}

const char kOutOfMemory[] = "out of memory: the system could not give the command the memory it needed";

// An exception's text as the sentence of a failure. The standard library's
// own exceptions carry only a name ("std::bad_cast", "vector::reserve"),
// which is no sentence for a person.
std::string Sentence(const std::exception& error) {
    const std::string what = error.what();
    if (what.find(' ') != std::string::npos) return what;
    return "the command stopped on an unexpected error (" + what + ")";
}

int Fail(int exitCode, const std::string& sentence) {
    std::fflush(stdout);
    tool::PrintText(stderr, "tintpal: %s\n", sentence.c_str());
    return exitCode;
}

// The command line of a palette dropped on the program, or opened with it:
// the file's name alone, which asks for info on it.
bool OnlyAFile(const CLI::App& app, int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') return false;
    for (const CLI::App* command : app.get_subcommands({})) {
        if (command->get_name() == argv[1]) return false;
    }
    std::error_code ignored;
    return std::filesystem::is_regular_file(tool::FsPath(argv[1]), ignored);
}

int RunCommand(CLI::App& app, int argc, char** argv) {
    std::string unknown = tool::UnknownCommand(app, argc, argv);
    if (!unknown.empty()) return Fail(tool::kBadUsage, unknown);
    try {
        app.parse(argc, argv);
        tool::FinishStandardOutput();
    } catch (const CLI::Success& helpOrVersion) {
        return ShowCliText(app, helpOrVersion);
    } catch (const CLI::ParseError& error) {
        return Fail(tool::kBadUsage, OneLine(error.what()) + " (tintpal --help tells more)");
    } catch (const tool::Failure& failure) {
        return Fail(failure.ExitCode(), failure.what());
    } catch (const std::bad_alloc&) {
        return Fail(tool::kFailed, kOutOfMemory);
    } catch (const std::exception& error) {
        return Fail(tool::kFailed, Sentence(error));
    }
    return 0;
}

}  // namespace

int tool::RunTool(int argc, char** argv) {
    CLI::App app("Look into, convert, edit, render and print Tintmatch palettes.", "tintpal");
    app.set_version_flag("--version", "tintpal " TINTPAL_VERSION_TEXT);
    app.require_subcommand(1);
    // Paths such as /data/palette.pal are files, not options, on Windows too.
    app.allow_windows_style_options(false);
    tool::AddCommands(app);
    if (!OnlyAFile(app, argc, argv)) return RunCommand(app, argc, argv);

    std::string info = "info";
    char* asked[] = {argv[0], &info[0], argv[1], nullptr};
    // A console opened for this program alone closes with it: what info
    // says stays until a key is pressed.
    const bool ownConsole = ConsoleIsOwn();
    const int exitCode = RunCommand(app, 3, asked);
    if (ownConsole) WaitForKey();
    return exitCode;
}
