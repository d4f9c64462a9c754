// A real spreadsheet reads and writes what Export produces: the current-
// layout CSV goes through LibreOffice (headless) into a spreadsheet and back
// to CSV, and imports to the same records as the exported file itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "csv_fixtures.h"
#include "testsupport/palette_records.h"
#include "testsupport/temp_dir.h"
#include "tintpal.h"

namespace {

namespace fs = std::filesystem;

// The LibreOffice program on PATH, or empty.
std::string FindOffice() {
#ifdef _WIN32
    return "";
#else
    const char* path = std::getenv("PATH");
    if (!path) return "";
    std::string folders = path;
    for (const char* program : {"soffice", "libreoffice"}) {
        size_t start = 0;
        while (start <= folders.size()) {
            size_t end = folders.find(':', start);
            if (end == std::string::npos) end = folders.size();
            fs::path candidate = fs::path(folders.substr(start, end - start)) / program;
            std::error_code error;
            if (end > start && fs::is_regular_file(candidate, error)) return candidate.string();
            start = end + 1;
        }
    }
    return "";
#endif
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Converts with LibreOffice; its own profile folder keeps it from touching
// the user's settings or waiting for a running instance.
bool Convert(const std::string& office, const TempDir& dir, const std::string& filterOptions,
             const std::string& to, const std::string& from, const std::string& outFolder) {
    std::string command = "timeout 300 " + Quoted(office) + " -env:UserInstallation=file://" + dir.Path() +
                          "/profile --headless " + filterOptions + " --convert-to " + Quoted(to) +
                          " --outdir " + Quoted(outFolder) + " " + Quoted(from) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST(CsvSpreadsheet, LibreOfficeRoundTripOfTheCurrentLayout) {
#ifdef _WIN32
    GTEST_SKIP() << "the spreadsheet round trip runs LibreOffice from the Linux build only";
#endif
    std::string office = FindOffice();
    if (office.empty()) {
        GTEST_SKIP()
            << "LibreOffice (soffice or libreoffice) is not on PATH; the spreadsheet round trip did not run";
    }

    CTintmatchPalette palette;
    const std::string names[] = {"Warm Red",       "caf\xE9 cr\xE8me",    "007",
                                 "  spaced out  ", std::string(100, 'w'), "Pantone-like 123 C"};
    for (unsigned i = 0; i < 6; ++i) palette.Add(FullRecord(i * 40, names[i], static_cast<BYTE>(i)));
    palette[0].reserved1 = 4294967295u;
    palette[1].reserved2 = 2147483647u;

    TempDir dir;
    std::string exported = dir.File("palette.csv");
    ASSERT_TRUE(palette.Export(&exported[0], false, 7));

    // The file as Export wrote it, imported directly: the reference.
    CTintmatchPalette direct;
    ASSERT_EQ(direct.Import(&exported[0], false, true, false), 6);

    // Comma-separated, double quotes as text delimiter, Windows-1252 bytes,
    // from line 1; the NAME column (11) as text so that "007" stays a name.
    const std::string options = "44,34,1,1";
    fs::create_directories(dir.File("back"));
    ASSERT_TRUE(Convert(office, dir, "--infilter=" + Quoted("CSV:" + options + ",11/2"), "ods", exported,
                        dir.Path()));
    ASSERT_TRUE(fs::exists(dir.File("palette.ods")));
    ASSERT_TRUE(Convert(office, dir, "", "csv:Text - txt - csv (StarCalc):" + options,
                        dir.File("palette.ods"), dir.File("back")));
    std::string saved = dir.File("back/palette.csv");
    ASSERT_TRUE(fs::exists(saved));

    CTintmatchPalette back;
    EXPECT_EQ(back.Import(&saved[0], false, true, false), 6);
    EXPECT_EQ(back.GetVersion(), 7);
    ASSERT_EQ(back.GetSize(), direct.GetSize());
    for (int i = 0; i < direct.GetSize(); ++i) {
        EXPECT_TRUE(SameBytes(back[i], direct[i])) << "record " << i << " \"" << NameOf(back[i]) << "\"";
    }
}

}  // namespace
