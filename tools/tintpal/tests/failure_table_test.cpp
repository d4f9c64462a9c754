// The tool's failure paths as a person meets them: the built program on
// real files in a temporary folder. Each row gives what was run, the exit
// code, the sentence on standard error, and what became of the file it
// would have written: byte-identical when it existed, absent when it did
// not, with no temporary file left beside it. Rows that need a pipe, a
// device, a full or read-only disk or a symbolic link run on Linux only;
// the rest run under Wine as well.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testsupport/held_file.h"
#include "tool_run.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The fixture builds command lines around the sample palette, and the tests run them through Tool
// and compare exit code, output and files with what is expected. Readers and Writers are the two
// shared tables: one puts a bad input in front of the commands that read, the other a bad target
// in front of the commands that write. A command added to the tool is covered by those tests once
// it has a row here. Paths lie under dir_, so a file left by one row is seen by the next unless
// the test removes it.
class ToolFailures : public ToolOnSample {
protected:
    // A CSV file of the sample palette, exported by the tool.
    std::string SampleCsv() {
        // The export runs once for each dir_; later calls find the file and reuse it. The check is
        // an EXPECT because the fatal ASSERT macros need a function that returns void.
        std::string csv = dir_.File("sample.csv");
        if (!FileExists(csv)) {
            EXPECT_EQ(Tool(dir_, {"export", palette_, csv}).exitCode, 0);
        }
        return csv;
    }

    // The commands that read a file, the file given as `input`; each writes
    // nothing but `dir_/out.*`.
    std::vector<std::vector<std::string>> Readers(const std::string& input, const std::string& csvInput) {
        // The plain import takes csvInput, while the import with --append-to takes a good CSV, so
        // that its failure can only come from the palette it appends to. Building the table may
        // itself run the tool, through SampleCsv, so palette_ must be readable at that moment.
        std::vector<std::vector<std::string>> readers = {
            {"info", input},
            {"list", input},
            {"lookup", input, "#000000"},
            {"convert", input, dir_.File("out.pal"), "--layout", "2k1"},
            {"export", input, dir_.File("out.csv")},
            {"import", csvInput, dir_.File("out.pal")},
            {"import", SampleCsv(), dir_.File("out.pal"), "--append-to", input},
            {"render", input, "-o", dir_.File("out.pdf")},
        };
        return readers;
    }

    // The commands that write `target`, with its name's extension.
    std::vector<std::vector<std::string>> Writers(const std::string& folder) {
        // Render picks its format from the extension and convert insists on --layout, so each row
        // is a complete command that would succeed in an ordinary folder. What fails is then the
        // folder or the target, not the arguments.
        std::vector<std::vector<std::string>> writers = {
            {"convert", palette_, folder + "/out.pal", "--layout", "current"},
            {"export", palette_, folder + "/out.csv"},
            {"import", SampleCsv(), folder + "/out.pal"},
            {"render", palette_, "-o", folder + "/out.pdf"},
        };
        return writers;
    }

    // Render has its output after -o, at index 3, and the other writers have it at index 2. Pass
    // only rows from Writers: a row such as info has no element 2. The result refers into the
    // command, which must outlive it.
    static const std::string& TargetOf(const std::vector<std::string>& command) {
        return command[0] == "render" ? command[3] : command[2];
    }

    // Joins the arguments with spaces and without quotes, so the text serves to tell rows apart in
    // a failure message and not to be run by a shell.
    static std::string Shown(const std::vector<std::string>& command) {
        std::string text;
        for (const std::string& argument : command) text += argument + " ";
        return text;
    }
};

// Runs each reading command against each bad input. The sentence must be the same for all
// commands, which is why a single expected string, made of path and cause, serves the whole table.
TEST_F(ToolFailures, AnInputThatCannotBeReadIsNamedWithItsCause) {
    std::string missing = dir_.File("missing.pal");
    std::string held = dir_.File("held.pal");
    // The held file is a copy, because palette_ must stay readable for the export that SampleCsv
    // makes while the copy is held.
    WriteFileBytes(held, ReadFileBytes(palette_));
    struct Input {
        std::string path, cause;
    };
    std::vector<Input> inputs = {
        {missing, "no such file"}, {dir_.Path(), "it is a folder"}, {held, "another program has it open"}};
#ifndef _WIN32
    // This device never reaches an end, so a tool that began to read it would not come back with a
    // sentence; it has to look at the kind of file first.
    inputs.push_back({"/dev/zero", "it is a device, not a file"});
#endif
    // The holder lives to the end of the test, so the file stays held through all the commands.
    // The assertion after it matters: if the hold failed, the tool would simply succeed and the
    // row would mislead.
    HeldFile holder(held, HeldFile::writing);
    ASSERT_TRUE(holder.Held()) << held;
    for (const Input& input : inputs) {
        for (const std::vector<std::string>& command : Readers(input.path, input.path)) {
            // The state is taken before the run and compared after it, so it must be made anew for
            // each command and ahead of the Tool call.
            TargetState out(dir_.File("out.pal"));
            ToolRun run = Tool(dir_, command);
            EXPECT_EQ(run.exitCode, 1) << Shown(command);
            // The whole of standard error is compared, so a second message or a missing line end
            // fails too.
            EXPECT_EQ(run.err, "tintpal: cannot open " + input.path + ": " + input.cause + "\n")
                << Shown(command);
            EXPECT_EQ(run.out, "") << Shown(command);
            out.ExpectUntouched(Shown(command));
        }
    }
}

// Feeds files of odd lengths to info, list, convert and export. Info and list go on with a warning
// and exit 0; convert and export refuse with 1 until --force is given.
TEST_F(ToolFailures, OddPalettesAreReadForWhatTheyHoldAndSaidToBeOdd) {
    std::string sample = ReadFileBytes(palette_);
    std::string noise;
    // A fixed formula gives the same bytes on each run: the first is 13, the second 7932 % 251 =
    // 151. The length is what the row below depends on: 1000 bytes are 7 records of 140 and 20
    // bytes over.
    for (int i = 0; i < 1000; ++i) noise += static_cast<char>((i * 7919 + 13) % 251);
    // The counts follow from records of 140 bytes. The cut file has 3 * 140 - 20 = 400 bytes,
    // which is 2 whole records and 120 bytes over, and 50 bytes do not make one record. An empty
    // file counts as a palette of no records and draws no warning.
    const struct {
        const char* name;
        // Held as std::string and not as a C string, since palette bytes may contain zeros that
        // would end the text early.
        std::string bytes;
        const char* records;  // as info shows them
        std::string oddity;   // after "tintpal: warning: FILE: ", "" for none
    } files[] = {
        {"empty.pal", "", "records:  0\n", ""},
        {"noise.pal", noise, "records:  7\n",
         "20 bytes after the last whole record are ignored: the file may be cut short or not a palette file"},
        {"cut.pal", sample.substr(0, 50), "records:  0\n",
         "its 50 bytes hold no whole record: it may not be a palette file"},
        {"cut-in-record-3.pal", sample.substr(0, 3 * 140 - 20), "records:  2\n",
         "120 bytes after the last whole record are ignored: the file may be cut short or not a palette "
         "file"},
        {"whole.pal", sample, "records:  301\n", ""},
    };
    for (const auto& file : files) {
        std::string path = dir_.File(file.name), copy = dir_.File("copy.pal"), csv = dir_.File("copy.csv");
        WriteFileBytes(path, file.bytes);
        std::string warning =
            file.oddity.empty() ? "" : "tintpal: warning: " + path + ": " + file.oddity + "\n";
        ToolRun info = Tool(dir_, {"info", path});
        EXPECT_EQ(info.exitCode, 0) << file.name << info.err;
        EXPECT_NE(info.out.find(file.records), std::string::npos) << file.name << info.out;
        EXPECT_EQ(info.err, warning) << file.name;
        if (!file.oddity.empty()) {
            // Info tells the oddity twice: as a warning on standard error and again under the
            // problems heading on standard output, where a saved report keeps it.
            EXPECT_NE(info.out.find("\nproblems:\n  " + path + ": " + file.oddity + "\n"), std::string::npos)
                << info.out;
        }
        EXPECT_EQ(Tool(dir_, {"list", path}).err, warning) << file.name;

        // Converting or exporting would carry the misreading on.
        for (std::vector<std::string> command : std::vector<std::vector<std::string>>{
                 {"convert", path, copy, "--layout", "current"}, {"export", path, csv}}) {
            ToolRun refused = Tool(dir_, command);
            std::string verb = command[0] == "convert" ? "converts" : "exports";
            // Without --force an odd file gives 1 and no output, and a file without an oddity is
            // converted or exported as usual.
            EXPECT_EQ(refused.exitCode, file.oddity.empty() ? 0 : 1) << file.name;
            if (!file.oddity.empty()) {
                EXPECT_EQ(refused.err,
                          "tintpal: " + path + ": " + file.oddity + " (--force " + verb + " it anyway)\n");
                EXPECT_FALSE(FileExists(command[2]));
            }
            // The loop variable is a copy, so adding the option leaves the refused run above as it
            // was. Files without an oddity take --force as well, and must still exit 0.
            command.push_back("--force");
            ToolRun forced = Tool(dir_, command);
            EXPECT_EQ(forced.exitCode, 0) << file.name << forced.err;
            // Searched for and not compared whole, as convert and export may have other notes to
            // print beside the warning.
            EXPECT_NE(forced.err.find(warning), std::string::npos) << forced.err;
            // Each palette uses the same two output names. Left in place, this output would make
            // the next odd file's check that nothing was written fail.
            std::remove(command[2].c_str());
        }
    }
}

// Three obstacles in turn: a target held by another program, a folder that does not exist, and a
// folder standing where the file should go. Only the first has an old file to keep, so only its
// sentence ends with the file being unchanged.
TEST_F(ToolFailures, AFileThatCannotBeWrittenStaysAsItWas) {
    std::string held = dir_.File("held");
    ASSERT_EQ(std::system(("mkdir \"" + held + "\"").c_str()), 0);
    for (const std::vector<std::string>& command : Writers(held)) {
        const std::string& target = TargetOf(command);
        // Old bytes unlike anything the tool writes go in before the state is taken, so that a
        // file emptied or half written shows up as a difference.
        WriteFileBytes(target, "old bytes");
        TargetState before(target);
        ToolRun run;
        {
            // The inner scope lets go of the file before its bytes are compared below, and run is
            // declared outside so that the result outlives the holder.
            HeldFile holder(target, HeldFile::writing);
            ASSERT_TRUE(holder.Held()) << target;
            run = Tool(dir_, command);
        }
        EXPECT_EQ(run.exitCode, 1) << Shown(command);
        EXPECT_EQ(run.err, "tintpal: cannot write " + target +
                               ": another program has it open; the file is unchanged\n")
            << Shown(command);
        before.ExpectUntouched(Shown(command));
    }

    std::string noFolder = dir_.File("no-folder");
    for (const std::vector<std::string>& command : Writers(noFolder)) {
        ToolRun run = Tool(dir_, command);
        EXPECT_EQ(run.exitCode, 1) << Shown(command);
        EXPECT_EQ(run.err, "tintpal: cannot write " + TargetOf(command) + ": no such folder\n");
        // The tool must not create the folder on its way to failing.
        EXPECT_FALSE(FileExists(noFolder));
    }

    for (std::vector<std::string> command : Writers(dir_.Path())) {
        // Here the target's own name, such as out.pal, is made a folder.
        std::string folder = TargetOf(command);
        ASSERT_EQ(std::system(("mkdir \"" + folder + "\"").c_str()), 0);
        ToolRun run = Tool(dir_, command);
        EXPECT_EQ(run.exitCode, 1) << Shown(command);
        EXPECT_EQ(run.err, "tintpal: cannot write " + folder + ": it is a folder\n");
        // A temporary file placed inside the folder would be counted here.
        EXPECT_EQ(FilesIn(folder), 0u);
        // Convert and import share the name out.pal, so the folder has to go before the next
        // round's mkdir. The command removes empty folders only, which checks once more that
        // nothing was put inside.
        ASSERT_EQ(std::system(("rmdir \"" + folder + "\"").c_str()), 0);
    }
}

// Three texts without a known header, each imported alone and with --append-to. The good palette
// in the second form must not lead the tool to write a plain copy of it.
TEST_F(ToolFailures, ImportSaysWhenNoLineIsInAKnownLayout) {
    std::string out = dir_.File("out.pal");
    // Written once, before the loops, so a write by any of the six runs is noticed by the check
    // that follows it.
    WriteFileBytes(out, "old bytes");
    const char* const texts[] = {"", "just,some,words\n1,2,3\n", "\x01\x02\x03 binary bytes\n"};
    for (const char* text : texts) {
        std::string csv = dir_.File("junk.csv");
        WriteFileBytes(csv, text);
        for (std::vector<std::string> command : std::vector<std::vector<std::string>>{
                 {"import", csv, out}, {"import", csv, out, "--append-to", palette_}}) {
            ToolRun run = Tool(dir_, command);
            EXPECT_EQ(run.exitCode, 1) << Shown(command);
            EXPECT_EQ(run.err,
                      "tintpal: no line of " + csv +
                          " is in a known CSV layout: its first line must be a header of 17 (2K1), 19 "
                          "(2K2), 18 (2K6), 20 (2K7) or 24 (current) fields\n");
            EXPECT_EQ(ReadFileBytes(out), "old bytes");
        }
    }
}

// Uses one output file throughout, replaced by each import, so each check on it has to come before
// the next run.
TEST_F(ToolFailures, ImportReplacesKeepsTheLayoutAppendedToAndSaysWhatIsLost) {
    std::string csv = SampleCsv(), out = dir_.File("out.pal");
    int type2 = 0;
    for (int i = 0; i < sample_.GetSize(); ++i) type2 += sample_.GetAt(i).type == 2 ? 1 : 0;
    // Without a record of type 2 in the sample, --replace-type2 would have nothing to replace and
    // the checks below would pass for the wrong reason.
    ASSERT_GT(type2, 0);

    // --replace-type2 keeps the records of other types and replaces type 2.
    ASSERT_EQ(Tool(dir_, {"import", csv, out, "--append-to", palette_, "--replace-type2"}).exitCode, 0);
    CTintmatchPalette replaced;
    // Open takes a pointer to writable characters, hence the copy and the address of its first
    // one.
    std::string path = out;
    // The old palette keeps its records of other types and the whole sample is added after them.
    // If 100 of 301 records were of type 2, that would be 201 + 301 = 502, the same as 2 * 301 -
    // 100.
    EXPECT_EQ(replaced.Open(&path[0]), 2 * sample_.GetSize() - type2);
    // The kept records come first, so exactly this many at the front must be of another type; the
    // imported ones behind them may be of type 2 again.
    for (int i = 0; i < sample_.GetSize() - type2; ++i) EXPECT_NE(replaced.GetAt(i).type, 2);

    // Appending to a 2K1 palette saves 2K1 and says what 2K1 does not keep.
    std::string legacy = dir_.File("legacy.pal");
    ASSERT_EQ(Tool(dir_, {"convert", palette_, legacy, "--layout", "2k1"}).exitCode, 0);
    ToolRun append = Tool(dir_, {"import", csv, out, "--append-to", legacy});
    EXPECT_EQ(append.exitCode, 0) << append.err;
    EXPECT_NE(append.err.find("tintpal: note: the 2k1 layout does not keep these fields as they were"),
              std::string::npos)
        << append.err;
    EXPECT_NE(append.err.find("name ("), std::string::npos) << append.err;
    // The output takes the layout of the palette appended to and not that of the CSV, and holds
    // 301 + 301 = 602 records.
    EXPECT_NE(Tool(dir_, {"info", out}).out.find("layout:   2K1\nrecords:  602\n"), std::string::npos);

    // So does --layout; the CSV's own layout saves silently.
    EXPECT_NE(Tool(dir_, {"import", csv, out, "--layout", "2k7"}).err.find("note: the 2k7 layout"),
              std::string::npos);
    // An empty standard error shows that the notes above come from the change of layout and not
    // from importing as such.
    EXPECT_EQ(Tool(dir_, {"import", csv, out}).err, "");

    // Both replacing options make sense only with a palette to append to. Without one the command
    // is a usage error, exit code 2, where a failure on a file gives 1.
    ToolRun usage = Tool(dir_, {"import", csv, out, "--replace"});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.err.find("--replace requires --append-to"), std::string::npos) << usage.err;
    EXPECT_EQ(Tool(dir_, {"import", csv, out, "--replace-type2"}).exitCode, 2);
}

// Builds a palette that a reader would take for the wrong layout, then checks that convert refuses
// it and that --force writes it with a warning.
TEST_F(ToolFailures, AFileThatWouldBeReadInAnotherLayoutIsNotWritten) {
    // Two records of type 2 with the same printer and mode: in 2K5 their CC
    // bytes "CUS" agree at byte 114, where the 2K4 test looks.
    CTintmatchPalette two;
    PR_PALETTE_RECORD_V3 record = sample_.GetAt(0);
    record.type = 2;
    two.SetAtGrow(0, record);
    // The second record differs from the first in colour alone, so all that the layout test looks
    // at stays equal. The cast lets 255 wrap to 0, which is still a different value.
    record.red = static_cast<BYTE>(record.red + 1);
    two.SetAtGrow(1, record);
    std::string twoPath = dir_.File("two.pal"), out = dir_.File("t5.pal");
    ASSERT_TRUE(two.Save(&twoPath[0]));

    ToolRun refused = Tool(dir_, {"convert", twoPath, out, "--layout", "2k5"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
              "tintpal: " + out +
                  " would be read back as 2K4, not as 2K5: its first two records agree on printer, "
                  "mode and ink type where the 2K4 layout keeps them, which is how a reader tells a "
                  "2K4 file (--force writes it anyway)\n");
    // The refusal must come before the output is created.
    EXPECT_FALSE(FileExists(out));

    ToolRun forced = Tool(dir_, {"convert", twoPath, out, "--layout", "2k5", "--force"});
    EXPECT_EQ(forced.exitCode, 0);
    EXPECT_NE(forced.err.find("tintpal: warning: " + out + " would be read back as 2K4"), std::string::npos);
    // Reading the forced file back gives 2K4 although 2K5 was asked for, which shows that the
    // refusal told the truth.
    EXPECT_NE(Tool(dir_, {"info", out}).out.find("layout:   2K4"), std::string::npos);
}

// Each case is run for exit code 2, one exact sentence and nothing on standard output. The table
// differs by system because the formats that render makes and the print command do.
TEST_F(ToolFailures, BadOptionValuesAreUsageErrorsOfOneLine) {
    std::string out = dir_.File("out.pal");
    // Some sentences end with this pointer to the help and some do not: a value out of range has
    // it, a bad colour or page size names the accepted form instead. A new row must use the ending
    // that the tool really prints.
    const std::string more = " (tintpal --help tells more)";
    const struct {
        std::vector<std::string> arguments;
        std::string sentence;  // the whole of standard error after "tintpal: "
    } cases[] = {
        {{}, "A subcommand is required" + more},
#ifdef _WIN32
        {{"frob"},
         "unknown command 'frob': expected one of info, list, convert, export, import, lookup, serve, "
         "render, match, verify, correct, print"},
        {{"render", palette_, "-o", dir_.File("out.txt")},
         "cannot tell the format of " + dir_.File("out.txt") + ": name it .pdf, .png or .emf"},
        {{"render", palette_, "-o", dir_.File("out.svg")},
         "this build makes no svg files (the native build does): name the output .pdf, .png or .emf"},
#else
        {{"frob"},
         "unknown command 'frob': expected one of info, list, convert, export, import, lookup, serve, "
         "render, match, verify, correct"},
        {{"print", palette_},
         "the print command exists in the Windows build only: render draws the same pages"},
#endif
        {{"list"}, "FILE is required" + more},
        {{"list", palette_, "--printer", "256"}, "--printer: Value 256 not in range 0 to 255" + more},
        {{"list", palette_, "--printer", "-1"}, "--printer: '-1' is not a decimal number" + more},
        {{"list", palette_, "--printer", "0x10"}, "--printer: '0x10' is not a decimal number" + more},
        {{"list", palette_, "--printer", ""}, "--printer: '' is not a decimal number" + more},
        {{"lookup", palette_, "#12345"}, "bad colour '#12345': expected #RRGGBB or R,G,B"},
        {{"lookup", palette_, "1,2,300"}, "bad colour '1,2,300': expected #RRGGBB or R,G,B"},
        {{"lookup", palette_, "1,2,3", "--device", "1,2,3"}, "bad device settings '1,2,3'"},
        {{"lookup", palette_, "1,2,3", "--device", ""}, "bad device settings ''"},
        {{"lookup", palette_, "1,2,3", "--device", "1,2,-3,4"}, "bad device settings '1,2,-3,4'"},
        {{"lookup", palette_, "1,2,3", "--part", "125,1,1,2"}, "bad part settings '125,1,1,2'"},
        {{"convert", palette_, out}, "--layout is required" + more},
        {{"import", palette_, out, "--replace"}, "--replace requires --append-to" + more},
#ifndef _WIN32
        {{"render", palette_, "-o", dir_.File("out.txt")},
         "cannot tell the format of " + dir_.File("out.txt") + ": name it .pdf, .png or .svg"},
        {{"render", palette_, "-o", dir_.File("out.emf")},
         "this build makes no emf files (the Windows build does): name the output .pdf, .png or .svg"},
#endif
        {{"render", palette_, "-o", dir_.File("out.pdf"), "--page", "0x0mm"},
         "bad page size '0x0mm': expected a4, letter or WIDTHxHEIGHTmm"},
        {{"render", palette_, "-o", dir_.File("out.png"), "--page-number", "9"},
         "there is no page 9; the print-out has 3"},
        {{"render", palette_, "-o", dir_.File("out.pdf"), "--page-number", "-5"},
         "--page-number: '-5' is not a decimal number" + more},
        {{"render", palette_, "-o", dir_.File("out.pdf"), "--page-number", "0"},
         "--page-number: Value 0 not in range 1 to 9999" + more},
    };
    for (const auto& c : cases) {
        ToolRun run = Tool(dir_, c.arguments);
        // Code 2 marks a command line that is wrong in itself, apart from 1 for a command that
        // could not be carried out.
        EXPECT_EQ(run.exitCode, 2) << c.sentence;
        EXPECT_EQ(run.err, "tintpal: " + c.sentence + "\n");
        EXPECT_EQ(run.out, "");
    }
    // Checked once after all cases, as no row may create its output. These checks must stay ahead
    // of the convert below, which does write this file.
    EXPECT_FALSE(FileExists(out));
    EXPECT_FALSE(FileExists(dir_.File("out.png")));
    EXPECT_FALSE(FileExists(dir_.File("out.pdf")));

    // Layout names in any case; other bad values are named by the parser.
    EXPECT_EQ(Tool(dir_, {"convert", palette_, out, "--layout", "2K7"}).exitCode, 0);
    EXPECT_NE(Tool(dir_, {"info", out}).out.find("layout:   2K7"), std::string::npos);
    for (std::vector<std::string> arguments :
         std::vector<std::vector<std::string>>{{"convert", palette_, out, "--layout", "2k9"},
                                               {"export", palette_, out, "--layout", "2k3"},
                                               {"list", palette_, "--format", "xml"}}) {
        ToolRun run = Tool(dir_, arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        // The option is the last argument but one: of five arguments ending in --layout 2k9, index
        // 3 is --layout. A search that may only match at position 0 tests for a beginning, so the
        // parser's wording after the option is left open.
        EXPECT_EQ(run.err.rfind("tintpal: " + arguments[arguments.size() - 2] + ": ", 0), 0u) << run.err;
    }
    EXPECT_EQ(Tool(dir_, {"--help"}).exitCode, 0);
    EXPECT_NE(Tool(dir_, {"--version"}).out.find("tintpal "), std::string::npos);
}

// Numbers with leading zeros must mean the same as without. Read as octal, 0200 would be 128 and
// 08 no number at all.
TEST_F(ToolFailures, NumbersAreDecimal) {
    std::string list10 = Tool(dir_, {"list", palette_, "--printer", "200", "--ink", "1"}).out;
    // One heading and 30 records. The fixed size keeps the next comparison from passing on two
    // empty or equally wrong lists.
    ASSERT_EQ(Lines(list10).size(), 31u);
    EXPECT_EQ(Tool(dir_, {"list", palette_, "--printer", "0200", "--ink", "01"}).out, list10);
    ToolRun eight = Tool(dir_, {"list", palette_, "--printer", "08"});
    EXPECT_EQ(eight.exitCode, 0) << eight.err;
    EXPECT_EQ(Lines(eight.out).size(), 1u);  // the heading: no record of printer 8

    PR_PALETTE_RECORD_V3 ink4 = sample_.GetAt(200);
    std::string rgb =
        std::to_string(ink4.red) + "," + std::to_string(ink4.green) + "," + std::to_string(ink4.blue);
    // Only the two outputs are compared, so the test does not depend on which record answers; the
    // colour comes from record 200 of the sample.
    EXPECT_EQ(Tool(dir_, {"lookup", palette_, rgb, "--device", "03,02,04,01"}).out,
              Tool(dir_, {"lookup", palette_, rgb, "--device", "3,2,4,1"}).out);
#ifndef _WIN32
    ToolRun page = Tool(dir_, {"render", palette_, "-o", dir_.File("p.png"), "--page-number", "02"});
    // The page is named as 2, not as the 02 that was typed, which shows that the argument was
    // taken as a number.
    EXPECT_EQ(page.err, "tintpal: " + dir_.File("p.png") + ": 3 pages, page 2 drawn\n");
#endif
}

// Follows names through convert, export, info and import, and checks that each warning belongs to
// a real loss and that names without one are not mentioned.
TEST_F(ToolFailures, NotesSayWhatReallyHappens) {
    // Filler after a name's terminator is no part of the name.
    CTintmatchPalette filled;
    for (int i = 0; i < 2; ++i) {
        PR_PALETTE_RECORD_V3 record = sample_.GetAt(i);
        // Writes ten bytes behind the terminator, so the name must be short enough to leave room
        // for them in the array.
        std::memset(record.name + std::strlen(record.name) + 1, 'x', 10);
        filled.SetAtGrow(i, record);
    }
    std::string filledPath = dir_.File("filled.pal"), out = dir_.File("out.pal");
    ASSERT_TRUE(filled.Save(&filledPath[0]));
    ToolRun convert = Tool(dir_, {"convert", filledPath, out, "--layout", "2k7"});
    EXPECT_EQ(convert.exitCode, 0) << convert.err;
    // The filler differs after the conversion but the name does not, so the note must not count
    // it. The number behind a field, as in the next check, is that of the records affected, here
    // both.
    EXPECT_EQ(convert.err.find("name ("), std::string::npos) << convert.err;
    EXPECT_NE(convert.err.find("colorModel (2)"), std::string::npos) << convert.err;

    // Names that a CSV line cannot carry: export, info and import say which.
    CTintmatchPalette odd;
    // One name for each way a CSV line can go wrong: a comma, a line break, nothing at all, and
    // quotes at the ends. The last is harmless and must draw no warning.
    const char* const names[] = {"Red, bright", "Two\nlines", "", "\"Quoted\"", "Plain"};
    for (int i = 0; i < 5; ++i) {
        PR_PALETTE_RECORD_V3 record = sample_.GetAt(i);
        // Clears the sample's own name first, so that nothing of it remains behind a shorter new
        // one.
        std::memset(record.name, 0, sizeof record.name);
        std::strcpy(record.name, names[i]);
        odd.SetAtGrow(i, record);
    }
    std::string oddPath = dir_.File("odd.pal"), csv = dir_.File("odd.csv");
    ASSERT_TRUE(odd.Save(&oddPath[0]));
    ToolRun exported = Tool(dir_, {"export", oddPath, csv});
    EXPECT_EQ(exported.exitCode, 0);
    std::vector<std::string> warnings = Lines(exported.err);
    // Four of the five names are warned about, in record order; the assertion also protects the
    // indexing below.
    ASSERT_EQ(warnings.size(), 4u) << exported.err;
    EXPECT_EQ(
        warnings[0],
        "tintpal: warning: record 0 \"Red, bright\" will not come back as it is: a comma in the name splits "
        "it, so Import moves the values after it one column on");
    EXPECT_NE(warnings[1].find("record 1 "), std::string::npos);
    EXPECT_NE(warnings[2].find("record 2 \"\" will not come back as it is: an empty name"),
              std::string::npos);
    EXPECT_NE(warnings[3].find("a double quote at the start or end"), std::string::npos);
    std::string info = Tool(dir_, {"info", oddPath}).out;
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(info.find("record " + std::to_string(i) + " \""), std::string::npos) << info;

    ToolRun imported = Tool(dir_, {"import", csv, out});
    EXPECT_EQ(imported.exitCode, 0);
    warnings = Lines(imported.err);
    ASSERT_EQ(warnings.size(), 4u) << imported.err;
    EXPECT_EQ(warnings[0],
              "tintpal: warning: line 2 of " + csv +
                  " has 25 fields where its layout has 24: a comma in the name moves the values after "
                  "it one column on");
    // The line break makes two lines, neither a whole record.
    EXPECT_NE(warnings[1].find("line 3 of " + csv + " has "), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[2].find("line 4 of "), std::string::npos) << warnings[2];
    EXPECT_EQ(warnings[3],
              "tintpal: warning: line 5 of " + csv +
                  " has 23 fields where its layout has 24 (an empty field, such as an empty name, "
                  "counts as none): Import leaves it out");

    // A name longer than a legacy CSV layout keeps.
    std::string legacy = dir_.File("legacy.csv");
    ASSERT_EQ(Tool(dir_, {"export", palette_, legacy, "--layout", "2k1"}).exitCode, 0);
    // The same export runs twice: once for its exit code, once for its messages.
    std::vector<std::string> exportedLong =
        Lines(Tool(dir_, {"export", palette_, legacy, "--layout", "2k1"}).err);
    ASSERT_FALSE(exportedLong.empty());
    EXPECT_NE(exportedLong[0].find("the layout keeps only the first 19 characters of the name"),
              std::string::npos);
}

// Palette names are bytes in Windows-1252 and must come out as UTF-8.
TEST_F(ToolFailures, NamesAreUtf8WhereTheOutputIs) {
    CTintmatchPalette named;
    // Byte E9 is é in Latin-1 as well, but 80 is the euro sign only in Windows-1252, so the second
    // name tells the two code pages apart.
    const char* const names[] = {"Caf\xe9", "\x80"};
    for (int i = 0; i < 2; ++i) {
        PR_PALETTE_RECORD_V3 record = sample_.GetAt(i);
        std::strcpy(record.name, names[i]);
        named.SetAtGrow(i, record);
    }
    std::string path = dir_.File("named.pal");
    ASSERT_TRUE(named.Save(&path[0]));
    // Parsing throws on malformed JSON or invalid UTF-8, so raw palette bytes in the output would
    // fail the test right here.
    nlohmann::json records = nlohmann::json::parse(Tool(dir_, {"list", path, "--format", "json"}).out);
    EXPECT_EQ(records[0]["name"], "Caf\xc3\xa9");
    EXPECT_EQ(records[1]["name"], "\xe2\x82\xac");
#ifndef _WIN32
    EXPECT_NE(Tool(dir_, {"list", path}).out.find("Caf\xc3\xa9"), std::string::npos);
#endif
}

#ifndef _WIN32
// Text given on the command line is printed as the driver prints it, in
// Windows-1252: what that code page lacks becomes '?', and the tool says so.
TEST_F(ToolFailures, RenderPrintsCommandLineTextAsWindows1252) {
    std::string pdf = dir_.File("text.pdf");
    // The check mark and the two characters after the comma are the three that cannot be printed.
    // The footer's literal is split before its "e" because that letter is a hex digit and would be
    // read as part of the escape before it.
    ToolRun run = Tool(dir_, {"render", palette_, "-o", pdf, "--printer-name",
                              "Caf\xc3\xa9 Drucker \xe2\x9c\x93", "--footer",
                              "Gr\xc3\xb6\xc3\x9f"
                              "e,\xe6\x97\xa5\xe6\x9c\xac"});
    EXPECT_EQ(run.exitCode, 0);
    // Only the first line is compared, since render may report its pages after the warning.
    EXPECT_EQ(Lines(run.err)[0],
              "tintpal: warning: 3 characters of the printer name and footer cannot be printed (Windows-1252 "
              "has no "
              "such character) and became '?'");
    // Needs pdftotext on the machine. It reads the first page only and gives UTF-8, so the
    // accented letters are looked for in that form.
    ASSERT_EQ(std::system(("pdftotext -l 1 \"" + pdf + "\" \"" + dir_.File("text.txt") + "\"").c_str()), 0);
    std::string text = ReadFileBytes(dir_.File("text.txt"));
    EXPECT_NE(text.find("Caf\xc3\xa9 Drucker ?"), std::string::npos) << text;
    // The comma in the footer argument separates two parts, which the page shows joined by a
    // colon.
    EXPECT_NE(text.find("Gr\xc3\xb6\xc3\x9f"
                        "e : ??"),
              std::string::npos)
        << text;
}
#endif

// Each render fails for a cause found at a different stage, from the choice of records to the
// drawing surface, and must leave neither output nor temporary file.
TEST_F(ToolFailures, RenderFailuresNameTheFileAndTheCause) {
    std::string png = dir_.File("big.png"), pdf = dir_.File("r.pdf");
    struct Case {
        std::vector<std::string> arguments;
        std::string sentence;
    };
    // The output has to stay at index 3 in each row, as the loop looks for it there. The huge page
    // is 9999 / 25.4 * 600, about 236,000 dots a side at 600 dpi.
    std::vector<Case> cases = {
#ifdef _WIN32
        {{"render", palette_, "-o", png, "--page", "9999x9999mm"},
         "cannot render " + png + ": a page of that size is too large to draw at 600 dpi"},
#else
        {{"render", palette_, "-o", png, "--page", "9999x9999mm"},
         "cannot render " + png +
             ": invalid value (typically too big) for the size of the input (surface, pattern, etc.)"},
#endif
        {{"render", palette_, "-o", pdf, "--page", "20x20mm"},
         "cannot render " + pdf + ": the printable area of the page is too small for one swatch tile"},
        {{"render", palette_, "-o", pdf, "--printer", "7"},
         palette_ + " has no record with the settings asked for (mode 1 unless --mode)"},
    };
#ifndef _WIN32
    // With its extension the name has 304 characters, beyond the 255 bytes that the usual Linux
    // file systems allow for one name.
    std::string longName = dir_.File(std::string(300, 'x') + ".pdf");
    cases.push_back(
        {{"render", palette_, "-o", longName}, "cannot write " + longName + ": the path is too long"});
#endif
    for (const auto& c : cases) {
        ToolRun run = Tool(dir_, c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.sentence;
        EXPECT_EQ(run.err, "tintpal: " + c.sentence + "\n");
        std::error_code noName;
        // The form with an error code is needed for the overlong name: the other form would throw
        // where this one returns false.
        EXPECT_FALSE(std::filesystem::exists(c.arguments[3], noName)) << c.sentence;
        EXPECT_EQ(LeftOver(dir_.Path()), std::vector<std::string>());
    }
}

// Two records differ in mode, first output value and name only, so a lookup in the whole palette
// stops at the first, and the second can be reached only through --part.
TEST_F(ToolFailures, ModeBlindRecordsAreNamedAndAskedForByPart) {
    // Two printer 125 records of one colour and device settings, modes 1, 2.
    CTintmatchPalette modes;
    PR_PALETTE_RECORD_V3 record = sample_.GetAt(0);
    // The part string below begins with a literal 125, so the sample's first record has to be of
    // that printer.
    ASSERT_EQ(record.printer, 125);
    record.mode = 1;
    record.output[0] = 11;
    modes.SetAtGrow(0, record);
    // The same variable is changed and stored again. After this it holds the second record, whose
    // colour and other settings are also those of the first.
    record.mode = 2;
    record.output[0] = 22;
    std::strcpy(record.name, "Mode two");
    modes.SetAtGrow(1, record);
    std::string path = dir_.File("modes.pal");
    ASSERT_TRUE(modes.Save(&path[0]));

    std::string info = Tool(dir_, {"info", path}).out;
    EXPECT_NE(info.find("record 1 \"Mode two\": never answers in the whole palette; record 0 \""),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("only a palette opened for mode 2 answers with it: lookup --part"),
              std::string::npos);

    // Room for the # sign, six hex digits and the terminator, 8 in all.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", record.red, record.green, record.blue);
    // The order is printer, substrate, mode, resolution and ink type, with mode 2 fixed in the
    // middle.
    std::string part = "125," + std::to_string(record.substrate) + ",2," + std::to_string(record.resolution) +
                       "," + std::to_string(record.inkType);
    std::string whole = Tool(dir_, {"lookup", path, hex}).out,
                mode2 = Tool(dir_, {"lookup", path, hex, "--part", part}).out;
    // The output values 11 and 22 serve as marks that show which record answered; the spaces
    // around them keep them from matching inside a longer number.
    EXPECT_NE(whole.find("  11 "), std::string::npos) << whole;
    EXPECT_NE(mode2.find("  22 "), std::string::npos) << mode2;
    // Steps over the comma to the digit and asks for mode 3, which neither record has. The lookup
    // must then find nothing rather than fall back on another mode.
    part[part.find(",2,") + 1] = '3';
    EXPECT_NE(Tool(dir_, {"lookup", path, hex, "--part", part}).out.find("not in palette"),
              std::string::npos);
}

#ifndef _WIN32

// Runs `script` as root of a private mount namespace, where `disk` (a
// folder of the test) can carry a small file system of its own; the mount
// ends with the script. False when this machine cannot make one.
bool InPrivateMounts(const TempDir& dir, const std::string& script, ToolRun& run) {
    // A trial run of its own separates a machine without such namespaces from a script that fails.
    // On false, run is left as the caller had it. The -r option maps the user to root inside,
    // which the mounts need, and -m keeps them from being seen outside.
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0) return false;
    // The script goes through a file so that its quotes are not read by a second shell on the way.
    std::string file = dir.File("script.sh");
    WriteFileBytes(file, script);
    run = RunCommand(dir, "unshare -rm sh \"" + file + "\"");
    return true;
}

// Runs each writing command on a tiny file system that is full or read-only, and checks that the
// old file survives with nothing beside it.
TEST_F(ToolFailures, AFullOrReadOnlyDiskLeavesTheFileAsItWas) {
    std::string disk = dir_.File("disk");
    ASSERT_EQ(std::system(("mkdir \"" + disk + "\"").c_str()), 0);
    // On the full disk the old bytes fit but the new file does not: 301 records of 140 bytes are
    // 42,140, against 16k. The read-only disk must get its old file before the remount, so its
    // mount line writes it and the script's own printf is skipped.
    const struct {
        const char* mount;
        const char* cause;
    } disks[] = {
        {"mount -t tmpfs -o size=16k tmpfs \"$disk\"", "the disk is full"},
        {"mount -t tmpfs -o size=16k tmpfs \"$disk\" && printf 'old bytes' >\"$target\" && "
         "mount -o remount,ro \"$disk\"",
         "the disk is read-only"},
    };
    for (const auto& kind : disks) {
        for (const std::vector<std::string>& command : Writers(disk)) {
            const std::string& target = TargetOf(command);
            // The target and the folder's listing are copied out before the
            // file system goes with the namespace.
            std::string script = "disk='" + disk + "'; target='" + target + "'\n" + kind.mount +
                                 " || exit 99\n"
                                 "[ -f \"$target\" ] || printf 'old bytes' >\"$target\"\n" +
                                 ToolCommand(command) + "\nstatus=$?\n" + "cp \"$target\" '" +
                                 dir_.File("after") + "'\nls -A \"$disk\" >'" + dir_.File("listing") +
                                 "'\nexit $status\n";
            ToolRun run;
            if (!InPrivateMounts(dir_, script, run)) GTEST_SKIP() << "no private mount namespace here";
            // The script gives 99 when the mount fails, a code apart from those the tool is
            // expected to give, so a broken setup is not taken for a failure of the tool.
            ASSERT_NE(run.exitCode, 99) << run.err;
            EXPECT_EQ(run.exitCode, 1) << Shown(command) << kind.cause;
            EXPECT_EQ(run.err,
                      "tintpal: cannot write " + target + ": " + kind.cause + "; the file is unchanged\n");
            // Outside the namespace the disk folder is empty, so the copy is compared and not the
            // target.
            EXPECT_EQ(ReadFileBytes(dir_.File("after")), "old bytes") << Shown(command);
            // Cutting off the folder and its slash leaves a name such as out.pal. The listing must
            // be that one line, so a temporary file would show as a second.
            EXPECT_EQ(ReadFileBytes(dir_.File("listing")),
                      std::string(target.substr(disk.size() + 1)) + "\n");
        }
    }
}

// Gives each writer a symbolic link as its target and checks the link, the file behind it and that
// file's mode separately.
TEST_F(ToolFailures, WritingThroughALinkReplacesTheFileItPointsAtAndKeepsItsPermissions) {
    for (const std::vector<std::string>& command : Writers(dir_.Path())) {
        const std::string& target = TargetOf(command);
        std::string real = target + "-real";
        // Convert and import use the same name, and symlink fails when it exists, so the earlier
        // link is removed first.
        std::remove(target.c_str());
        WriteFileBytes(real, "old bytes");
        // The mode is set outright, whatever the umask, to one that a newly created file is
        // unlikely to have by default, so that a replacement made without copying the permissions
        // is noticed.
        ASSERT_EQ(chmod(real.c_str(), 0640), 0);
        ASSERT_EQ(symlink(real.c_str(), target.c_str()), 0);
        ToolRun run = Tool(dir_, command);
        EXPECT_EQ(run.exitCode, 0) << Shown(command) << run.err;
        struct stat link, file;
        // This call looks at the link itself, where stat would follow it and report a regular file
        // either way.
        ASSERT_EQ(lstat(target.c_str(), &link), 0);
        EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link was replaced: " << Shown(command);
        ASSERT_EQ(stat(real.c_str(), &file), 0);
        // The mask drops the bits for the kind of file and keeps the permissions.
        EXPECT_EQ(file.st_mode & 07777, 0640u) << Shown(command);
        EXPECT_NE(ReadFileBytes(real), "old bytes") << Shown(command);
        // Different bytes alone could mean an emptied file; the size shows that real output
        // arrived.
        EXPECT_GT(file.st_size, 1000) << Shown(command);
    }
}

// Sends the palette and the CSV through pipes. A single read from a pipe may return only part of
// the data, so the tool has to read on to the end and cannot ask for the size beforehand.
TEST_F(ToolFailures, PipesAreReadWhole) {
    std::string csv = SampleCsv(), out = dir_.File("out.pal");
    // The cat is needed: with a plain redirection /dev/stdin would be an ordinary file.
    ToolRun info = RunCommand(dir_, "cat \"" + palette_ + "\" | " + ToolCommand({"info", "/dev/stdin"}));
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("records:  301\n"), std::string::npos) << info.out;

    ToolRun convert =
        RunCommand(dir_, "cat \"" + palette_ + "\" | " +
                             ToolCommand({"convert", "/dev/stdin", out, "--layout", "current"}));
    EXPECT_EQ(convert.exitCode, 0) << convert.err;
    // Equal bytes are possible because the sample is already in the current layout, so a lost or
    // doubled stretch of the pipe would show.
    EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(palette_));

    // The converted file has the very bytes that import must produce, so it is removed lest it
    // pass for import's result.
    std::remove(out.c_str());
    ToolRun import = RunCommand(dir_, "cat \"" + csv + "\" | " + ToolCommand({"import", "/dev/stdin", out}));
    EXPECT_EQ(import.exitCode, 0) << import.err;
    EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(palette_));
    // The page reads its file again and saves it in place, which a pipe
    // cannot give: refused, rather than served as an empty palette.
    ToolRun serve = RunCommand(dir_, "cat \"" + palette_ + "\" | " + ToolCommand({"serve", "/dev/stdin"}));
    EXPECT_EQ(serve.exitCode, 1);
    EXPECT_NE(serve.err.find("cannot serve /dev/stdin: it is not a file but a pipe"), std::string::npos)
        << serve.err;
}

// Checks that a command whose output cannot be stored exits 1, so that a calling script does not
// take the cut output for the whole.
TEST_F(ToolFailures, OutputLostOnStandardOutputIsAFailure) {
    for (std::vector<std::string> command : std::vector<std::vector<std::string>>{
             {"info", palette_}, {"list", palette_, "--format", "csv"}, {"lookup", palette_, "1,2,3"}}) {
        // Writes to this device fail as on a full disk. Short output may wait in a buffer until
        // the end, so the tool has to check the last flush as well.
        ToolRun run = RunCommand(dir_, ToolCommand(command) + " >/dev/full");
        EXPECT_EQ(run.exitCode, 1) << Shown(command);
        EXPECT_EQ(run.err, "tintpal: cannot write to standard output: the disk is full\n");
    }

    // A disk that fills part way, under one large write (the JSON list):
    // the write that fails comes before the end.
    std::string disk = dir_.File("disk");
    ASSERT_EQ(std::system(("mkdir \"" + disk + "\"").c_str()), 0);
    // The tool is the script's last command, so its exit code becomes that of the script.
    std::string script = "mount -t tmpfs -o size=8k tmpfs '" + disk + "' || exit 99\n" +
                         ToolCommand({"list", palette_, "--format", "json"}) + " >'" + disk + "/list.json'\n";
    ToolRun run;
    if (!InPrivateMounts(dir_, script, run)) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "tintpal: cannot write to standard output: the disk is full\n");
}

// Whatever the order in which two commands meet one file, a reader gets the
// whole palette or a sentence, never an empty one; writers never mix.
TEST_F(ToolFailures, CommandsThatMeetOneFileNeverLoseIt) {
    std::string csv = dir_.File("copy.csv");
    // The first loop converts the palette onto itself in the background while the second exports
    // it, 20 times each. The contents stay the same, so a good export has the same number of lines
    // whenever it runs. Lines are counted only after a successful export, errors are gathered in a
    // file, and the wait keeps the script from ending before the converter.
    std::string script = "i=0; while [ $i -lt 20 ]; do " +
                         ToolCommand({"convert", palette_, palette_, "--layout", "current"}) +
                         " 2>/dev/null; i=$((i+1)); done &\n"
                         "i=0; while [ $i -lt 20 ]; do " +
                         ToolCommand({"export", palette_, csv}) + " 2>>'" + dir_.File("errors") +
                         "' && wc -l <'" + csv + "' >>'" + dir_.File("lines") + "'; i=$((i+1)); done\nwait\n";
    WriteFileBytes(dir_.File("race.sh"), script);
    RunCommand(dir_, "sh \"" + dir_.File("race.sh") + "\"");
    // A heading and 301 records make 302 lines; an empty or partly read palette would give fewer.
    for (const std::string& line : Lines(ReadFileBytes(dir_.File("lines")))) EXPECT_EQ(line, "302");
    for (const std::string& line : Lines(ReadFileBytes(dir_.File("errors")))) {
        // An export that loses the race may fail, but only with one of these two sentences.
        EXPECT_TRUE(line == "tintpal: cannot open " + palette_ + ": another program has it open" ||
                    line == "tintpal: cannot open " + palette_ + ": another program kept replacing it")
            << line;
    }

    std::string pdf = dir_.File("both.pdf");
    std::string render = ToolCommand({"render", palette_, "-o", pdf});
    // Both commands write to one standard error, so its lines come in either order, and the exit
    // codes are not looked at.
    ToolRun both = RunCommand(dir_, render + " & " + render + "; wait");
    // The second to take the file finds it held; it may or may not exist yet.
    for (const std::string& line : Lines(both.err)) {
        EXPECT_TRUE(line == "tintpal: " + pdf + ": 3 pages" ||
                    line.rfind("tintpal: cannot write " + pdf + ": another program has it open", 0) == 0)
            << line;
    }
    // Whichever run won, the file must be one whole PDF: its opening mark in front and its end
    // mark within the last 16 bytes.
    std::string bytes = ReadFileBytes(pdf);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_NE(bytes.find("%%EOF", bytes.size() - 16), std::string::npos);
    // The run that lost must have cleaned up its temporary file as well.
    EXPECT_EQ(LeftOver(dir_.Path()), std::vector<std::string>());
}

#endif  // _WIN32

}  // namespace
