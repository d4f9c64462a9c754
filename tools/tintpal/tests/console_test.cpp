// The tool's text on a Windows console, and files of any name. The tool
// runs in a console of the test's own, and the characters read back from the
// screen must be the palette's names and the command line's text, in
// whatever code page the console has: the tool writes UTF-8, which reaches
// the console as UTF-16. Redirected to files, the same commands write UTF-8.
// Its command line is UTF-16, so that names that the ANSI code page cannot
// hold reach it whole.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "testsupport/own_console.h"
#include "tool_run.h"
#include "unique_handle.h"

namespace {

// "Crème Éclat" in Windows-1252, the palette files' encoding and the
// ANSI code page of the test's Wine prefix.
const char kName[] =
    "Cr\xe8me \xc9"
    "clat";
const wchar_t kShownName[] = L"Cr\u00e8me \u00c9clat";

std::wstring Wide(const std::string& ansi) {
    const int size = static_cast<int>(ansi.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8(const std::wstring& wide) {
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

struct ConsoleRun {
    DWORD exitCode = 0;
    std::wstring screen;  // every cell of the screen buffer, row after row
};

// Runs the tool with `arguments` in `folder`, its standard output and
// standard error both the screen of a new console.
ConsoleRun RunInConsole(const std::wstring& arguments, const std::string& folder) {
    ConsoleRun run;
    OwnConsole console;
    EXPECT_TRUE(console.Created());
    // The OEM code page of a console on a Western Windows, where bytes
    // written as they are show "Crème" as "CrΦme"; Wine's consoles start in
    // the ANSI code page, which would hide that.
    EXPECT_TRUE(SetConsoleOutputCP(437));
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    platform::UniqueFile screen(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0,
                                            nullptr));
    EXPECT_TRUE(screen);
    // Room for the whole output, so that nothing scrolls away.
    EXPECT_TRUE(SetConsoleScreenBufferSize(screen.get(), {160, 300}));

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = screen.get();
    std::wstring command = L"\"" + Wide(ToolPath()) + L"\" " + arguments;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, Wide(folder).c_str(),
                        &startup, &started)) {
        ADD_FAILURE() << "cannot start the tool: error " << GetLastError();
        return run;
    }
    platform::UniqueKernelObject process(started.hProcess), thread(started.hThread);
    EXPECT_EQ(WaitForSingleObject(process.get(), 120000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(process.get(), &run.exitCode));

    CONSOLE_SCREEN_BUFFER_INFO info = {};
    EXPECT_TRUE(GetConsoleScreenBufferInfo(screen.get(), &info));
    run.screen.assign(static_cast<size_t>(info.dwSize.X) * static_cast<size_t>(info.dwSize.Y), L' ');
    DWORD read = 0;
    EXPECT_TRUE(ReadConsoleOutputCharacterW(screen.get(), run.screen.data(),
                                            static_cast<DWORD>(run.screen.size()), {0, 0}, &read));
    run.screen.resize(read);
    return run;
}

struct PipedRun {
    bool ended = false;  // within the time allowed: nothing waited for a click
    DWORD exitCode = 0;
    std::string err;
};

// Runs the tool with its standard output and error on pipes; `readOut`
// bytes of the output are read, then the reading end is closed, as `more`
// or `head` closes it once it has what it shows.
PipedRun RunPiped(const std::wstring& arguments, const std::string& folder, size_t readOut) {
    PipedRun run;
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    EXPECT_TRUE(CreatePipe(&outRead, &outWrite, &inherited, 0));
    EXPECT_TRUE(CreatePipe(&errRead, &errWrite, &inherited, 1 << 16));
    platform::UniqueKernelObject out(outRead), outEnd(outWrite), err(errRead), errEnd(errWrite);
    SetHandleInformation(out.get(), HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err.get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = outEnd.get();
    startup.hStdError = errEnd.get();
    std::wstring command = L"\"" + Wide(ToolPath()) + L"\" " + arguments;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                        Wide(folder).c_str(), &startup, &started)) {
        ADD_FAILURE() << "cannot start the tool: error " << GetLastError();
        return run;
    }
    platform::UniqueKernelObject process(started.hProcess), thread(started.hThread);
    outEnd.reset();
    errEnd.reset();
    std::string taken;
    char block[256];
    DWORD got = 0;
    while (taken.size() < readOut && ReadFile(out.get(), block, sizeof block, &got, nullptr) && got > 0)
        taken.append(block, got);
    out.reset();
    run.ended = WaitForSingleObject(process.get(), 30000) == WAIT_OBJECT_0;
    if (!run.ended) TerminateProcess(process.get(), 99);
    GetExitCodeProcess(process.get(), &run.exitCode);
    while (ReadFile(err.get(), block, sizeof block, &got, nullptr) && got > 0) run.err.append(block, got);
    return run;
}

class ToolOnConsole : public ToolOnSample {
protected:
    void SetUp() override {
        ToolOnSample::SetUp();
        CTintmatchPalette named;
        PR_PALETTE_RECORD_V3 record = sample_.GetAt(0);
        std::strcpy(record.name, kName);
        named.SetAtGrow(0, record);
        std::string path = dir_.File("named.pal");
        ASSERT_TRUE(named.Save(&path[0]));
    }
};

TEST_F(ToolOnConsole, ShowsTheCharactersOfEachOutputsEncoding) {
    struct Case {
        const wchar_t* arguments;
        DWORD exitCode;
        std::wstring shown;
    };
    const Case cases[] = {
        // A table.
        {L"list named.pal", 0, kShownName},
        // JSON: the name as UTF-8.
        {L"list named.pal --format json", 0, std::wstring(L"\"name\": \"") + kShownName + L"\""},
        // A message on standard error naming a file from the command line.
        {L"info \"Cr\u00e8me.pal\"", 1, L"tintpal: cannot open Cr\u00e8me.pal"},
    };
    for (const Case& c : cases) {
        ConsoleRun run = RunInConsole(c.arguments, dir_.Path());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_NE(run.screen.find(c.shown), std::wstring::npos) << c.arguments;
    }
}

// Files and pipes get UTF-8, as on Linux: the same bytes from both builds,
// whatever the system's ANSI code page.
TEST_F(ToolOnConsole, WritesUtf8ToFilesAndPipes) {
    const std::string utf8Name =
        "Cr\xc3\xa8me \xc3\x89"
        "clat";
    EXPECT_NE(Tool(dir_, {"list", dir_.File("named.pal")}).out.find(utf8Name), std::string::npos);
    EXPECT_NE(Tool(dir_, {"list", dir_.File("named.pal"), "--format", "json"}).out.find(utf8Name),
              std::string::npos);
    // Joined by hand: std::filesystem here gives a path back in UTF-8. The
    // ANSI command line that starts the tool holds byte 0xE8, which is "è"
    // in Windows-1252 and another letter in other code pages.
    const std::string ansi = "Cr\xe8me.pal";
    ToolRun missing = Tool(dir_, {"info", dir_.Path() + "\\" + ansi});
    EXPECT_NE(missing.err.find(Utf8(Wide(ansi))), std::string::npos) << missing.err;
}

// Names from Windows-1252's 0x80-0x9F row and from no Western code page at
// all, for folders and files alike: each is written, then read again.
TEST_F(ToolOnConsole, FilesOfAnyNameAreWrittenAndReadAgain) {
    const std::wstring folder = Wide(dir_.Path()) + L"\\\u8272";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const struct {
        const wchar_t* arguments;
        const wchar_t* made;  // in the folder
    } steps[] = {
        {L"convert sample.pal \"\u8272\\Cr\u00e8me.pal\" --layout 2k7", L"Cr\u00e8me.pal"},
        {L"convert \"\u8272\\Cr\u00e8me.pal\" \"\u8272\\\u20acuro \u0160\u00e1rka.pal\" --layout current",
         L"\u20acuro \u0160\u00e1rka.pal"},
        {L"export \"\u8272\\\u20acuro \u0160\u00e1rka.pal\" \"\u8272\\\u0152uvre \u2013 draft.csv\"",
         L"\u0152uvre \u2013 draft.csv"},
        {L"import \"\u8272\\\u0152uvre \u2013 draft.csv\" \"\u8272\\\u8272.pal\"", L"\u8272.pal"},
        // A reference measured as it is, and taken as its own targets.
        {L"export sample.pal \"\u8272\\R\u00e9f \u2013 ink 4.cgats\" --ink 4",
         L"R\u00e9f \u2013 ink 4.cgats"},
        {L"verify sample.pal \"\u8272\\R\u00e9f \u2013 ink 4.cgats\" "
         L"--targets \"\u8272\\R\u00e9f \u2013 ink 4.cgats\" -o \"\u8272\\\u0160\u00e1rka \u8272.html\"",
         L"\u0160\u00e1rka \u8272.html"},
    };
    for (const auto& step : steps) {
        ConsoleRun run = RunInConsole(step.arguments, dir_.Path());
        EXPECT_EQ(run.exitCode, 0u) << run.screen;
        EXPECT_NE(GetFileAttributesW((folder + L"\\" + step.made).c_str()), INVALID_FILE_ATTRIBUTES)
            << step.arguments;
    }
    // The last file holds every record of the first.
    ConsoleRun info = RunInConsole(L"info \"\u8272\\\u8272.pal\"", dir_.Path());
    EXPECT_EQ(info.exitCode, 0u);
    EXPECT_NE(info.screen.find(L"records:  301"), std::wstring::npos) << info.screen;
    EXPECT_NE(info.screen.find(L"\u8272\\\u8272.pal"), std::wstring::npos) << info.screen;
}

// A path longer than MAX_PATH, which the program's manifest allows.
TEST_F(ToolOnConsole, APathLongerThanMaxPathIsWrittenAndRead) {
    std::wstring folder = Wide(dir_.Path());
    std::wstring relative;
    std::vector<std::wstring> made;
    for (int i = 0; i < 6; ++i) {
        const std::wstring part =
            L"folder-with-a-long-name-" + std::to_wstring(i) + L"-abcdefghijklmnopqrstuvwxyz";
        folder += L"\\" + part;
        relative += (relative.empty() ? L"" : L"\\") + part;
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << GetLastError();
        made.push_back(folder);
    }
    const std::wstring file = relative + L"\\the-sample-palette-once-more.pal";
    ASSERT_GT(folder.size() + 32, static_cast<size_t>(MAX_PATH));
    EXPECT_EQ(RunInConsole(L"convert sample.pal \"" + file + L"\" --layout 2k7", dir_.Path()).exitCode, 0u);
    ConsoleRun info = RunInConsole(L"info \"" + file + L"\"", dir_.Path());
    EXPECT_EQ(info.exitCode, 0u);
    EXPECT_NE(info.screen.find(L"records:  301"), std::wstring::npos) << info.screen;
    // The C library's removal of the test's folder stops at MAX_PATH.
    EXPECT_TRUE(DeleteFileW((folder + L"\\the-sample-palette-once-more.pal").c_str()));
    for (auto at = made.rbegin(); at != made.rend(); ++at) EXPECT_TRUE(RemoveDirectoryW(at->c_str()));
}

// A printer that the library's Print could not open is the command's own
// failure, at once: the library's box would wait for a click.
TEST_F(ToolOnConsole, APrinterThatCannotBeUsedIsOneLine) {
    const struct {
        const wchar_t* printer;
        std::string sentence;
    } cases[] = {
        {L"No Such Printer", "tintpal: cannot print on No Such Printer: no such printer"},
        {L"Proof \u8272",
         "tintpal: cannot print on Proof \xe8\x89\xb2: the library can pass it only in the system's ANSI "
         "code "
         "page, as Windows-1252 writes it"},
    };
    for (const auto& c : cases) {
        PipedRun run =
            RunPiped(L"print sample.pal --printer-name \"" + std::wstring(c.printer) + L"\"", dir_.Path(), 0);
        EXPECT_TRUE(run.ended) << "the tool waited";
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_NE(run.err.find(c.sentence), std::string::npos) << run.err;
    }
}

// A reader that stops reading ends the tool quietly, as SIGPIPE does on
// Linux.
TEST_F(ToolOnConsole, AClosedPipeEndsTheToolQuietly) {
    PipedRun run = RunPiped(L"list sample.pal", dir_.Path(), 100);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.err, "");
}

}  // namespace
