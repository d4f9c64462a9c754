// CSV files as spreadsheets write them, imported by the built tool: each row
// gives the file's bytes, the exit code and the sentences on standard
// error, and what became of OUT: untouched on every refusal, the records
// read back through the library otherwise. Natively and under Wine; the
// run under a limit of virtual memory on Linux only.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

// The header of the current CSV layout, as Export writes it.
const std::string kHeader =
    "PRINTER,SUBSTRATE,RESOLUTION,INKTYPE,PAPERTYPE,MODE,TYPE,Reserved1,Reserved2,Reserved3,NAME,SEQUENCE,"
    "RED,"
    "GREEN,BLUE,ColorModel,Output1,Output2,Output3,Output4,Output5,Output6,Output7,Output8\r\n";

// A current-layout data line named `name` (bytes as given), its red `red`.
std::string DataLine(const std::string& name, const std::string& red = "109", const std::string& end = "\n") {
    return "125,1,2,1,0,1,1,0,0,0," + name + ",1," + red + ",213,213,4,165,13,13,90,0,76,0,0" + end;
}

// Every separator of a line replaced by `separator`, its LF by `end`.
std::string Separated(const std::string& text, char separator, const std::string& end) {
    std::string out;
    for (char c : text) {
        if (c == ',') {
            out += separator;
        } else if (c == '\n') {
            out += end;
        } else if (c != '\r') {
            out += c;
        }
    }
    return out;
}

// UTF-16 little-endian units of ASCII text, as "Unicode text" saves it.
std::string Utf16Le(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

class CsvImports : public testing::Test {
protected:
    // Imports `bytes` saved as `name` into OUT, which holds "old bytes".
    ToolRun Import(const std::string& name, const std::string& bytes, std::vector<std::string> more = {}) {
        csv_ = dir_.File(name);
        WriteFileBytes(csv_, bytes);
        WriteFileBytes(out_, "old bytes");
        std::vector<std::string> arguments = {"import", csv_, out_};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return Tool(dir_, arguments);
    }

    // The records that OUT holds, read back through the library.
    std::vector<PR_PALETTE_RECORD_V3> Records() {
        CTintmatchPalette palette;
        std::string path = out_;
        std::vector<PR_PALETTE_RECORD_V3> records;
        for (int i = 0, count = palette.Open(&path[0]); i < count; ++i) records.push_back(palette.GetAt(i));
        return records;
    }

    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const PR_PALETTE_RECORD_V3& record : Records()) names.push_back(record.name);
        return names;
    }

    TempDir dir_;
    std::string csv_, out_ = dir_.File("out.pal");
};

// What the library would misread is refused before it reads, in a sentence
// of its own that names the file; OUT stays as it was.
TEST_F(CsvImports, FilesThatImportWouldMisreadAreRefusedSayingWhy) {
    const std::string sample = kHeader + DataLine("Harbour Red 100") + DataLine("Tidal Red 102");
    std::string icc(128, '\0');
    icc.replace(36, 4, "acsp");
    const struct {
        const char* name;
        std::string bytes;
        std::string sentence;  // after "tintpal: " and the file's path
    } cases[] = {
        {"semicolons.csv", Separated(sample, ';', "\r\n"),
         " separates its fields with semicolons, but Import separates them at commas only: save it as CSV "
         "with commas"},
        {"tabs.txt", Separated(sample, '\t', "\n"),
         " separates its fields with tabs, but Import separates them at commas only: save it as CSV with "
         "commas"},
        {"unicode.txt", "\xFF\xFE" + Utf16Le(Separated(sample, '\t', "\r\n")),
         " is UTF-16 text (it starts with its byte order mark), which Import cannot read: save it as CSV in "
         "UTF-8 or Windows-1252"},
        {"big-endian.csv", "\xFE\xFF" + Utf16Le(sample).substr(0, 40),
         " is UTF-16 text (it starts with its byte order mark), which Import cannot read: save it as CSV in "
         "UTF-8 or Windows-1252"},
        {"no-mark.csv", Utf16Le(sample),
         " is UTF-16 text (its first line has a zero byte in every other place), which Import cannot read: "
         "save it as CSV in UTF-8 or Windows-1252"},
        {"mac.csv", Separated(sample, ',', "\r"),
         " ends its lines with CR alone, which Import does not take for line ends: save it with CR LF or LF "
         "line ends"},
        {"swatches.csv", std::string("ASEF\0\1\0\0\0\0\0\0", 12),
         " is an ASE file by its first bytes (\"ASEF\"), not CSV: --format ase imports it as one"},
        {"gimp.txt", "GIMP Palette\nName: x\n1 2 3\tOne\n",
         " is a GIMP palette by its first bytes (\"GIMP Palette\"), not CSV: --format gpl imports it as one"},
        {"colours.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/"
         "CxF3-core\"/>\n",
         " is CxF by its first bytes (XML of CxF), not CSV: --format cxf imports it as one"},
        {"profile.csv", icc,
         " is an ICC profile by its first bytes (\"acsp\" at byte 36), not CSV: --format icc imports it as "
         "one"},
        {"no-header.csv", DataLine("Harbour Red 100") + DataLine("Tidal Red 102"),
         ": the first line is not a header"},
    };
    for (const auto& c : cases) {
        ToolRun run = Import(c.name, c.bytes);
        EXPECT_EQ(run.exitCode, 1) << c.name;
        std::string expected = "tintpal: " + csv_ + c.sentence + "\n";
        if (c.sentence[0] == ':') {
            expected = "tintpal: the first line of " + csv_ +
                       " is not a header: field 1 is \"125\" where the current layout's header has PRINTER; "
                       "Import would take line 1 for the header and leave it out (--force imports the file "
                       "so)\n";
        }
        EXPECT_EQ(run.err, expected) << c.name;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadFileBytes(out_), "old bytes") << c.name;
        EXPECT_EQ(LeftOver(dir_.Path()), std::vector<std::string>()) << c.name;
    }

    // Named as what it is, each is read by its own format.
    EXPECT_EQ(Import("gimp.gpl", "GIMP Palette\rName: old Mac\r1 2 3\tOne\r4 5 6\tTwo\r",
                     {"--printer", "125", "--substrate", "1", "--mode", "1", "--resolution", "1", "--ink",
                      "1", "--paper", "0"})
                  .exitCode,
              0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"One", "Two"}));
    ToolRun ase = Import("short.ase", std::string("ASEF\0\1\0\0", 8));
    EXPECT_EQ(ase.exitCode, 1);
    EXPECT_EQ(ase.err, "tintpal: " + csv_ + ": the file ends inside a 32-bit number at offset 8\n");
    // --format csv is taken at its word.
    ToolRun taken = Import("gimp.txt", "GIMP Palette\n1 2 3\tOne\n", {"--format", "csv"});
    EXPECT_EQ(taken.err,
              "tintpal: no line of " + csv_ +
                  " is in a known CSV layout: its first line must be a header of 17 (2K1), 19 (2K2), "
                  "18 (2K6), 20 (2K7) or 24 (current) fields\n");
}

// A file of data lines alone: Import takes the first for the header and
// leaves it out, which --force accepts, with a warning that names it.
TEST_F(CsvImports, AFirstLineThatIsNoHeaderIsLeftOutOnlyWithForce) {
    std::string lines;
    for (int i = 1; i <= 5; ++i) lines += DataLine("Colour " + std::to_string(i), std::to_string(i));
    ToolRun refused = Import("data.csv", lines);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(ReadFileBytes(out_), "old bytes");

    ToolRun forced = Import("data.csv", lines, {"--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(forced.err, "tintpal: warning: line 1 of " + csv_ +
                              " is not a header (field 1 is \"125\" where the current layout's header has "
                              "PRINTER): Import took it for the header and left it out\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Colour 2", "Colour 3", "Colour 4", "Colour 5"}));

    // A header in other letters, quoted as a spreadsheet may quote it, is a header.
    std::string quoted = "\"printer\",\"Substrate\"";
    quoted += kHeader.substr(kHeader.find(",RESOLUTION"));
    ToolRun header = Import("quoted.csv", quoted + lines);
    EXPECT_EQ(header.exitCode, 0) << header.err;
    EXPECT_EQ(header.err, "");
    EXPECT_EQ(Records().size(), 5u);
}

// Names saved in UTF-8, with and without a byte order mark, come into the
// palette in Windows-1252; what the code page lacks is counted.
TEST_F(CsvImports, Utf8FilesAreReadAsUtf8AndSaidSo) {
    const std::string utf8 =
        DataLine("Caf\xC3\xA9 Noir") + DataLine("Gr\xC3\xBCn 2") + DataLine("Bordeaux \xE2\x80\x93 3");
    const std::vector<std::string> cp1252 = {"Caf\xE9 Noir", "Gr\xFCn 2", "Bordeaux \x96 3"};
    std::string crlf;
    for (char c : kHeader + utf8) {
        if (c == '\n' && (crlf.empty() || crlf.back() != '\r')) crlf += '\r';
        crlf += c;
    }
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> options;
        std::vector<std::string> names;
        bool note;  // that the file was read as UTF-8
    } cases[] = {
        {"UTF-8", kHeader + utf8, {}, cp1252, true},
        {"UTF-8 with a byte order mark and CR LF, as spreadsheets save \"CSV UTF-8\"",
         "\xEF\xBB\xBF" + crlf,
         {},
         cp1252,
         true},
        {"Windows-1252, as Export writes it",
         kHeader + DataLine(cp1252[0]) + DataLine(cp1252[1]) + DataLine(cp1252[2]),
         {},
         cp1252,
         false},
        {"UTF-8 read as Windows-1252 when asked",
         kHeader + utf8,
         {"--encoding", "windows-1252"},
         {"Caf\xC3\xA9 Noir", "Gr\xC3\xBCn 2", "Bordeaux \xE2\x80\x93 3"},
         false},
        {"ASCII alone: nothing to turn",
         kHeader + DataLine("Plain"),
         {"--encoding", "UTF-8"},
         {"Plain"},
         false},
    };
    for (const auto& c : cases) {
        ToolRun run = Import("names.csv", c.bytes, c.options);
        EXPECT_EQ(run.exitCode, 0) << c.what << run.err;
        EXPECT_EQ(run.err, c.note
                               ? "tintpal: note: " + csv_ +
                                     " is read as UTF-8, its text turned into Windows-1252, the encoding of "
                                     "names in palette files (--encoding windows-1252 reads its bytes as "
                                     "they are)\n"
                               : "")
            << c.what;
        EXPECT_EQ(Names(), c.names) << c.what;
    }

    // Characters that Windows-1252 lacks, and bytes that are not UTF-8 when
    // the file is said to be UTF-8, become '?', counted by name.
    ToolRun lacking =
        Import("lacking.csv", kHeader + DataLine("Snow \xE2\x98\x83") + DataLine("\xE6\x97\xA5\xE6\x9C\xAC") +
                                  DataLine("Caf\xC3\xA9"));
    EXPECT_EQ(lacking.exitCode, 0);
    EXPECT_NE(lacking.err.find("tintpal: warning: 2 names were changed: each character that Windows-1252 "
                               "cannot hold became '?'\n"),
              std::string::npos)
        << lacking.err;
    EXPECT_EQ(Names(), (std::vector<std::string>{"Snow ?", "??", "Caf\xE9"}));
    ToolRun forced =
        Import("forced.csv", kHeader + DataLine("Caf\xE9 Noir") + DataLine("Plain"), {"--encoding", "utf-8"});
    EXPECT_EQ(forced.exitCode, 0);
    EXPECT_NE(forced.err.find("1 names were changed"), std::string::npos) << forced.err;
    EXPECT_EQ(Names(), (std::vector<std::string>{"Caf? Noir", "Plain"}));

    // The option is the CSV import's alone.
    ToolRun usage = Import("p.gpl", "GIMP Palette\n1 2 3 x\n", {"--encoding", "utf-8"});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_EQ(usage.err,
              "tintpal: --encoding applies to CSV files: the gpl format says how its names are encoded\n");
    EXPECT_EQ(Import("names.csv", kHeader, {"--encoding", "latin-1"}).exitCode, 2);
}

// Numbers that the number rule wraps or cuts are imported so, and named.
TEST_F(CsvImports, NumbersThatImportWrapsOrCutsAreNamed) {
    const struct {
        std::string red;
        BYTE kept;
        std::string why;
    } cases[] = {
        {"300", 44, "a byte keeps only the low 8 bits"},
        {"-1", 255, "a byte keeps only the low 8 bits"},
        {"12abc", 12, "only the digits at its start count"},
        {"1.5", 1, "only the digits at its start count"},
    };
    std::string lines = kHeader;
    for (const auto& c : cases) lines += DataLine("Red " + c.red, c.red);
    lines += DataLine("Plain", "109");
    ToolRun run = Import("numbers.csv", lines);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> warnings = Lines(run.err);
    ASSERT_EQ(warnings.size(), 4u) << run.err;
    std::vector<PR_PALETTE_RECORD_V3> records = Records();
    ASSERT_EQ(records.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(warnings[i], "tintpal: warning: line " + std::to_string(i + 2) + " of " + csv_ +
                                   ": Import reads RED (column 13) \"" + cases[i].red + "\" as " +
                                   std::to_string(cases[i].kept) + " (" + cases[i].why + ")");
        EXPECT_EQ(records[i].red, cases[i].kept);
    }
    EXPECT_EQ(records[4].red, 109);
}

// A line of 100 MB, written at test time, is read in pieces of 1023 bytes:
// it gives no record and one sentence, and the lines around it are all
// imported.
TEST_F(CsvImports, ALineOfAHundredMegabytesIsReadInPieces) {
    csv_ = dir_.File("long.csv");
    FILE* file = std::fopen(csv_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string before = kHeader + DataLine("Before") + "125,1,2,1,0,1,1,0,0,0,";
    std::fwrite(before.data(), 1, before.size(), file);
    const std::string block(1 << 20, 'n');
    for (int i = 0; i < 100; ++i) std::fwrite(block.data(), 1, block.size(), file);
    const std::string after = ",1,109,213,213,4,165,13,13,90,0,76,0,0\n" + DataLine("After 1") +
                              DataLine("After 2") + DataLine("After 3");
    std::fwrite(after.data(), 1, after.size(), file);
    ASSERT_EQ(std::fclose(file), 0);
    const long long length = static_cast<long long>(std::string("125,1,2,1,0,1,1,0,0,0,").size()) +
                             100 * (1 << 20) + static_cast<long long>(after.find('\n') + 1);
    const long long pieces = (length + 1022) / 1023;
    const std::string sentence = "tintpal: warning: line 3 of " + csv_ + " is " + std::to_string(length) +
                                 " bytes long, so Import reads it in " + std::to_string(pieces) +
                                 " pieces of at most 1023 bytes, each as a line of its own: none becomes a "
                                 "record\n";

    ToolRun run = Tool(dir_, {"import", csv_, out_});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, sentence);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Before", "After 1", "After 2", "After 3"}));

#if !defined(_WIN32) && !defined(TINTPAL_UNDER_ASAN)
    // With less address space than a whole line would need once more (the
    // tool and its libraries take less than 100 MB of it).
    std::remove(out_.c_str());
    ToolRun limited = RunCommand(dir_, "ulimit -v 200000 && " + ToolCommand({"import", csv_, out_}));
    EXPECT_EQ(limited.exitCode, 0) << limited.err;
    EXPECT_EQ(limited.err, sentence);
    EXPECT_EQ(Records().size(), 4u);
#endif
}

}  // namespace
