// Import and the palettes it meets as a person meets them: the built program
// on small files made here, one table each. What other programs' files hold
// that a record cannot (names too long or with control characters, colours
// out of range) is said as a warning, line for line; palettes larger than
// the memory fail at once in one sentence, the file to be written as it
// was; what --append-to keeps with --replace or --replace-type2 is what the
// library's own Import keeps. Rows that limit the process's memory run on
// Linux without the sanitizers only; the rest run under Wine as well.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

// The settings that ASE, GPL and other programs' CxF files do not carry:
// those of the sample palette's first records.
const std::vector<std::string> kSettings = {"--printer",    "125", "--substrate", "1", "--mode",  "1",
                                            "--resolution", "2",   "--ink",       "1", "--paper", "0"};

std::vector<std::string> With(std::vector<std::string> arguments, const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

std::string Gpl(const std::string& lines) { return "GIMP Palette\nName: made here\n" + lines; }

// ASE as its published layout has it: big-endian numbers, names as UTF-16
// units with a terminator, one block per colour.
std::string U16(unsigned value) {
    return {static_cast<char>(value >> 8 & 0xFF), static_cast<char>(value & 0xFF)};
}
std::string U32(std::uint32_t value) { return U16(value >> 16) + U16(value & 0xFFFF); }
std::string AseColour(const std::vector<unsigned>& name, const char* model,
                      const std::vector<float>& values) {
    std::string body = U16(static_cast<unsigned>(name.size() + 1));
    for (unsigned unit : name) body += U16(unit);
    body += U16(0) + model;
    for (float value : values) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        body += U32(bits);
    }
    body += U16(2);
    return U16(1) + U32(static_cast<std::uint32_t>(body.size())) + body;
}
std::string Ase(const std::vector<std::string>& colours) {
    std::string file = "ASEF" + U16(1) + U16(0) + U32(static_cast<std::uint32_t>(colours.size()));
    for (const std::string& colour : colours) file += colour;
    return file;
}
std::vector<unsigned> Units(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// Another program's CxF3: each object a name and a D50 Lab colour, on one
// line from line 5.
std::string Cxf(const std::vector<std::pair<std::string, std::string>>& objects) {
    std::string file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CxF "
        "xmlns=\"http://colorexchangeformat.com/CxF3-core\">\n"
        "<Resources>\n<ObjectCollection>\n";
    for (const auto& object : objects) {
        file += "<Object ObjectType=\"Standard\" Name=\"" + object.first +
                "\" Id=\"o\"><ColorValues><ColorCIELab ColorSpecification=\"d50\">" + object.second +
                "</ColorCIELab></ColorValues></Object>\n";
    }
    return file + "</ObjectCollection>\n</Resources>\n</CxF>\n";
}

std::string NameOf(const PR_PALETTE_RECORD_V3& record) {
    const void* end = std::memchr(record.name, '\0', sizeof record.name);
    return std::string(record.name, end ? static_cast<const char*>(end) - record.name : sizeof record.name);
}

// Makes `path` a file of `bytes` bytes, which take no room where the file
// system keeps holes (Wine's files are the Linux system's).
void SizeFile(const std::string& path, long long bytes) {
#ifdef _WIN32
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER size;
    size.QuadPart = bytes;
    const bool sized = SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    ASSERT_TRUE(sized) << path;
#else
    if (!FileExists(path)) WriteFileBytes(path, "");
    std::filesystem::resize_file(std::filesystem::path(path), static_cast<std::uintmax_t>(bytes));
#endif
}

std::string Shown(const std::vector<std::string>& command) {
    std::string text;
    for (const std::string& argument : command) text += argument + " ";
    return text;
}

class ImportFailures : public ToolOnSample {};

// Each file's import succeeds with exactly these warnings, and its records
// hold these names, each with its terminating zero, so that info finds no
// name that fills its field.
TEST_F(ImportFailures, WhatARecordCannotHoldIsSaidLineForLine) {
    const std::string g104(104, 'g'), g101(101, 'g'), g100(100, 'g');
    const std::string changed =
        " changed: each character that Windows-1252 cannot hold (an unpaired surrogate too) "
        "became '?', and each control character a space";
    const struct {
        const char* file;
        std::string bytes;
        std::vector<std::string> warnings;  // each after "tintpal: warning: IN: "
        std::vector<std::string> names;
    } rows[] = {
        {"long.gpl",
         Gpl("1 2 3\t" + g104 + "\n4 5 6\t" + g101 + "\n7 8 9\t" + g100 + "\n"),
         {"line 3: the name is longer than 100 characters and was cut to \"" + g100 + "\"",
          "line 4: the name is longer than 100 characters and was cut to \"" + g100 + "\""},
         {g100, g100, g100}},
        {"blanks.gpl",
         Gpl("1 2 3\t  Two before, two after  \n4 5 6 plain\n"),
         {},
         {"  Two before, two after  ", "plain"}},
        {"controls.gpl",
         Gpl("1 2 3\tline\rfeed\n4 5 6\tesc\x1B[31mred\n7 8 9\tnul" + std::string(1, '\0') + "inside\n"),
         {"3 names were" + changed},
         {"line feed", "esc [31mred", "nul inside"}},
        {"four.gpl",
         Gpl("1 2 3 4 name\n"),
         {"line 3: more than three numbers before the name; the colour is the first three, and the name is "
          "taken to be \"4 name\""},
         {"4 name"}},
        {"names.ase",
         Ase({AseColour({'A', 0xD800, 'B'}, "RGB ", {0, 0, 0}), AseColour({'A', 0, 'B'}, "RGB ", {0, 0, 0}),
              AseColour({'L', '\n', 'F'}, "RGB ", {0, 0, 0}), AseColour(Units(g104), "RGB ", {0, 0, 0})}),
         {"colour 4: the name is longer than 100 characters and was cut to \"" + g100 + "\"",
          "3 names were" + changed},
         {"A?B", "A B", "L F", g100}},
        {"values.ase",
         Ase({AseColour(Units("neg"), "RGB ", {-0.5f, 0.5f, 1.5f}),
              AseColour(Units("far"), "LAB ", {1e30f, 0, 0})}),
         {"colour 1 \"neg\": its RGB (-0.5, 0.5, 1.5) lies outside 0 to 1 and was taken as (0, 0.5, 1)",
          "colour 2 \"far\": its Lab (1e+32, 0, 0) lies outside L 0 to 100 and a and b -128 to 127 and was "
          "taken as (100, 0, 0)"},
         {"neg", "far"}},
        {"other.cxf",
         Cxf({{"far", "<L>500</L><A>-900</A><B>900</B>"},
              {"two&#10;lines", "<L>50</L><A>0</A><B>0</B>"},
              {g104, "<L>50</L><A>0</A><B>0</B>"}}),
         {"line 5: \"far\" has the Lab (500, -900, 900), outside L 0 to 100 and a and b -128 to 127, "
          "taken as (100, -128, 127)",
          "line 7: the name is longer than 100 characters and was cut to \"" + g100 + "\"",
          "1 name was" + changed},
         {"far", "two lines", g100}},
    };
    for (const auto& row : rows) {
        const std::string in = dir_.File(row.file), out = dir_.File("out.pal");
        WriteFileBytes(in, row.bytes);
        std::remove(out.c_str());
        ToolRun run = Tool(dir_, With({"import", in, out}, kSettings));
        EXPECT_EQ(run.exitCode, 0) << row.file << "\n" << run.err;
        std::string expected;
        for (std::string warning : row.warnings) {
            expected += "tintpal: warning: " + in + ": " + warning + "\n";
        }
        EXPECT_EQ(run.err, expected) << row.file;

        CTintmatchPalette imported;
        std::string path = out;
        ASSERT_EQ(imported.Open(&path[0]), static_cast<int>(row.names.size())) << row.file;
        for (int i = 0; i < imported.GetSize(); ++i) {
            EXPECT_EQ(NameOf(imported.GetAt(i)), row.names[static_cast<size_t>(i)]) << row.file << " " << i;
            EXPECT_EQ(imported.GetAt(i).sequence, static_cast<DWORD>(i + 1)) << row.file;
        }
        ToolRun info = Tool(dir_, {"info", out});
        EXPECT_EQ(info.exitCode, 0) << row.file;
        EXPECT_EQ(info.out.find("terminating zero"), std::string::npos) << row.file << "\n" << info.out;
    }
}

// A name that the library keeps as it is (CSV import keeps every byte)
// shows its control characters escaped in list's table, as in info.
TEST_F(ImportFailures, ListsTableEscapesControlCharactersAsInfoDoes) {
    const std::string csv = dir_.File("controls.csv"), out = dir_.File("controls.pal");
    WriteFileBytes(
        csv,
        "PRINTER,SUBSTRATE,RESOLUTION,INKTYPE,PAPERTYPE,MODE,TYPE,Reserved1,Reserved2,Reserved3,NAME,"
        "SEQUENCE,RED,GREEN,BLUE,ColorModel,Output1,Output2,Output3,Output4,Output5,Output6,Output7,"
        "Output8\n"
        "125,1,2,1,0,1,2,0,0,0,Esc\x1B[31mRed\tTab,1,10,20,30,4,1,2,3,4,0,0,0,0\n");
    ASSERT_EQ(Tool(dir_, {"import", csv, out}).exitCode, 0);
    ToolRun list = Tool(dir_, {"list", out});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("Esc\\x1b[31mRed\\tTab"), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find('\x1B'), std::string::npos);
    EXPECT_EQ(list.out.find('\t'), std::string::npos);
    ToolRun info = Tool(dir_, {"info", out});
    EXPECT_EQ(info.out.find('\x1B'), std::string::npos);
}

// What --append-to keeps of the palette and adds to it: from CSV exactly
// what the library's own Import gives, from GPL the same records kept and
// the file's colours numbered on from them.
TEST_F(ImportFailures, AppendingKeepsWhatTheLibrarysImportKeeps) {
    const std::string csv = dir_.File("sample.csv"), gpl = dir_.File("three.gpl");
    ASSERT_EQ(Tool(dir_, {"export", palette_, csv}).exitCode, 0);
    WriteFileBytes(gpl, Gpl("1 2 3\tOne\n4 5 6\tTwo\n7 8 9\tThree\n"));
    const struct {
        const char* option;
        bool replaceType2Only, replace;
    } rows[] = {{"", false, false}, {"--replace", false, true}, {"--replace-type2", true, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.option);
        const std::string out = dir_.File("appended.pal");
        std::vector<std::string> options = {"--append-to", palette_};
        if (*row.option) options.push_back(row.option);

        CTintmatchPalette reference;
        std::string path = palette_, csvPath = csv;
        ASSERT_EQ(reference.Open(&path[0]), 301);
        reference.Import(&csvPath[0], row.replaceType2Only, row.replace, false);
        ToolRun fromCsv = Tool(dir_, With({"import", csv, out}, options));
        ASSERT_EQ(fromCsv.exitCode, 0) << fromCsv.err;
        CTintmatchPalette appended;
        std::string outPath = out;
        ASSERT_EQ(appended.Open(&outPath[0]), reference.GetSize());
        for (int i = 0; i < reference.GetSize(); ++i)
            EXPECT_EQ(
                std::memcmp(&appended.GetData()[i], &reference.GetData()[i], sizeof(PR_PALETTE_RECORD_V3)), 0)
                << "record " << i << " from CSV";

        // The records kept, then the file's.
        int kept = 0;
        for (int i = 0; i < sample_.GetSize(); ++i)
            kept += !row.replace || (row.replaceType2Only && sample_.GetAt(i).type != 2) ? 1 : 0;
        ToolRun fromGpl = Tool(dir_, With(With({"import", gpl, out}, options), kSettings));
        ASSERT_EQ(fromGpl.exitCode, 0) << fromGpl.err;
        ASSERT_EQ(appended.Open(&outPath[0]), kept + 3);
        for (int i = 0; i < kept; ++i)
            EXPECT_EQ(
                std::memcmp(&appended.GetData()[i], &reference.GetData()[i], sizeof(PR_PALETTE_RECORD_V3)), 0)
                << "record " << i << " kept";
        const char* names[] = {"One", "Two", "Three"};
        for (int i = 0; i < 3; ++i) {
            const PR_PALETTE_RECORD_V3& record = appended.GetData()[kept + i];
            EXPECT_EQ(NameOf(record), names[i]);
            EXPECT_EQ(record.sequence, static_cast<DWORD>(kept + i + 1));
            EXPECT_EQ(record.type, 2);
        }
    }
}

// A palette whose records the memory cannot hold fails at once, naming the
// file, its record count and that they do not fit; OUT stays as it was.
TEST_F(ImportFailures, PalettesLargerThanMemoryFailAtOnceInOneSentence) {
    // More records than the library's int counts hold in the 2K1 layout
    // (36 bytes each): no memory holds them, and the file takes no room.
    const std::string huge = dir_.File("huge.pal"), gpl = dir_.File("one.gpl"), out = dir_.File("out.pal");
    WriteFileBytes(gpl, Gpl("1 2 3\tOne\n"));
    WriteFileBytes(out, "old bytes");
    const long long hugeRecords = 2386092942LL;  // 80 GiB / 36
    struct Row {
        std::string command, file;
        long long bytes, records;
        std::vector<std::string> arguments;
    };
    std::vector<Row> rows = {
        {"", huge, 80LL << 30, hugeRecords, {"info", huge}},
        {"", huge, 80LL << 30, hugeRecords, With({"import", gpl, out, "--append-to", huge}, kSettings)},
        {"", huge, 80LL << 30, hugeRecords, {"convert", huge, out, "--layout", "current"}},
    };
#if !defined(_WIN32) && !defined(TINTPAL_UNDER_ASAN)
    // A file the machine could hold, under a limit of 1 GB for the process:
    // 2 GiB of 2K1 records are 8.3 GB as the library holds them.
    const std::string big = dir_.File("big.pal");
    rows.push_back({"ulimit -v 1000000; ", big, 2LL << 30, 59652323LL, {"info", big}});
    rows.push_back({"ulimit -v 1000000; ", big, 2LL << 30, 59652323LL,
                    With({"import", gpl, out, "--append-to", big}, kSettings)});
#endif
    for (const Row& row : rows) {
        SizeFile(row.file, row.bytes);
        TargetState target(out);
        ToolRun run = RunCommand(dir_, row.command + ToolCommand(row.arguments));
        EXPECT_EQ(run.exitCode, 1) << Shown(row.arguments);
        char gigabytes[32];
        std::snprintf(gigabytes, sizeof gigabytes, "%.1f", static_cast<double>(row.records) * 140 / 1e9);
        EXPECT_EQ(run.err,
                  "tintpal: cannot open " + row.file + ": its " + std::to_string(row.records) +
                      " records (2K1 layout) do not fit in memory: the library holds them at once, " +
                      gigabytes + " GB\n")
            << Shown(row.arguments);
        EXPECT_EQ(run.out, "") << Shown(row.arguments);
        target.ExpectUntouched(Shown(row.arguments));
    }
}

}  // namespace
