// Print jobs through Wine's spooler and PostScript driver: test printers
// whose driver configuration gives the device mode the driver's private
// block, the settings a job merges into it, the document, its pages and the
// messages. Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/message_box_watcher.h"
#include "testsupport/print_access.h"
#include "testsupport/temp_dir.h"
#include "testsupport/wine_printers.h"
#include "tintpal.h"

namespace {

// Drivers rendering through Wine's PostScript driver: one whose device mode
// has the driver's block, and one with the PostScript driver's own.
const wchar_t kDriverName[] = L"Tintpal Test Driver";
const wchar_t kPlainDriverName[] = L"Tintpal Plain Test Driver";
const char kCaption[] = "Lumadrive R GX3110DN";

std::wstring BesideThisProgram(const wchar_t* file) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + file;
}

// Each char becomes one wchar_t with no code page conversion, so this is for ASCII text only.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A test printer on the configuration DLL that answers device modes with the
// driver's block, printing into a PostScript file.
class JobPrinter {
public:
    explicit JobPrinter(const std::wstring& suffix = L"", const std::wstring& driver = kDriverName)
        : output_(dir_.File("out.ps")),
          printer_(wine_printers::UniqueName(L"Swatch") + suffix, driver, Wide(output_)) {}

    bool Ready() const { return printer_.Added(); }
    std::string Name() const { return printer_.NarrowName(); }
    // An output file that does not exist reads as an empty string, so a job that never reached the
    // file simply counts as zero pages.
    std::string Output() const { return FileExists(output_) ? ReadFileBytes(output_) : ""; }

    // The device mode that the job handed to the driver to merge: the public
    // part (wide) and the private part behind it.
    std::string MergedDeviceMode() const {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        std::wstring path = std::wstring(folder) + L"devmode-" + printer_.Name() + L".bin";
        // The temporary folder's name need not be ASCII: read by its wide name.
        std::ifstream in(std::filesystem::path(path), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        in.close();
        DeleteFileW(path.c_str());
        return bytes.str();
    }

private:
    // The declaration order matters: output_ is made from dir_, and printer_ from output_.
    // Destruction runs the other way, so the printer goes before the directory that it prints
    // into.
    TempDir dir_;
    std::string output_;
    wine_printers::ScopedPrinter printer_;
};

class PrintJob : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Runs once, before the first test of the suite. The result is kept in a static member
        // because a test's own members do not exist yet.
        driverInstalled = wine_printers::InstallPostScriptDriver(
                              kDriverName, BesideThisProgram(L"tintpal_test_driver.dll")) &&
                          wine_printers::InstallPostScriptDriver(kPlainDriverName);
    }
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test prints without the
    // drivers.
    void SetUp() override { ASSERT_TRUE(driverInstalled); }

    static bool driverInstalled;
};

bool PrintJob::driverInstalled = false;

int Count(const std::string& text, const std::string& what) {
    int count = 0;
    // The search resumes one character after each hit, so overlapping occurrences would be counted
    // too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// The document name that the PostScript output carries.
std::string TitleOf(const std::string& output) {
    size_t at = output.find("%%Title: ");
    if (at == std::string::npos) return "(none)";
    // 9 is the length of "%%Title: ". The title runs to the next line end, or to the end of the
    // output if there is none, as substr limits the count.
    at += 9;
    return output.substr(at, output.find_first_of("\r\n", at) - at);
}

// The driver's block in a recorded wide device mode: the private part
// starts after the public part, the block 8 bytes into it.
OEMDEV BlockOf(const std::string& deviceMode) {
    OEMDEV block = {};
    const size_t at = sizeof(DEVMODEW) + 8;
    // A recording that is too short gives a block of zeros and no read past the end. Since zero is
    // also a valid flag value, a test may need to check the size first. memcpy is used because the
    // bytes in the string need not be aligned for the struct.
    if (deviceMode.size() >= at + sizeof block) std::memcpy(&block, deviceMode.data() + at, sizeof block);
    return block;
}

void AddRecords(CTintmatchPalette& palette, const PRINT_PALETTE_DATA& job, int count) {
    for (int i = 0; i < count; ++i) {
        std::string name = "Colour " + std::to_string(i);
        // The step of 2 makes 128 distinct values before the byte wraps. The largest job here has
        // 97 records and ends at 192.
        BYTE b = static_cast<BYTE>(i * 2);
        palette.Add(JobRecord(job, name.c_str(), b, 0, 0, b, 128, static_cast<BYTE>(255 - b)));
    }
}

}  // namespace

TEST_F(PrintJob, PrintsThePagesWithTheJobsSettingsInTheDeviceMode) {
    JobPrinter printer;
    ASSERT_TRUE(printer.Ready());
    std::string name = printer.Name();
    PRINT_PALETTE_DATA job = TestJob(name.c_str());
    // The two resolutions differ, so mixing them up in the device mode would be noticed.
    job.printQuality = 300;
    job.yResolution = 150;
    CTintmatchPalette palette;
    // A page holds 8 * 12 = 96 records, so the 97th starts the second one.
    AddRecords(palette, job, 8 * 12 + 1);  // 203 x 266 mm: two pages
    PR_PALETTE_RECORD_V3 otherMode = JobRecord(job, "Mode 7", 1, 2, 3);
    otherMode.mode = 7;
    palette.Add(otherMode);
    job.mode = 7;  // a job prints the records of mode 1 whatever the caller had

    // Started before Print, so that a box raised during the call is seen; Stop then hands over
    // what appeared.
    MessageBoxWatcher watcher;
    EXPECT_EQ(palette.Print(&job, false), S_OK);
    EXPECT_TRUE(watcher.Stop().empty());
    // Print writes the mode into the caller's structure. Had it printed mode 7 instead, only one
    // record would match and there would be one page, not two.
    EXPECT_EQ(job.mode, 1);

    std::string output = printer.Output();
    // The newline ties the match to the start of a line, and the colon after Page keeps the
    // "%%Pages:" comment from being counted.
    EXPECT_EQ(Count(output, "\n%%Page: "), 2);
    EXPECT_EQ(TitleOf(output), "Tintmatch Palette");

    std::string merged = printer.MergedDeviceMode();
    // Without this check a short recording would appear below as a block of zeros, which hides the
    // real cause.
    ASSERT_GE(merged.size(), sizeof(DEVMODEW) + 8 + sizeof(OEMDEV));
    DEVMODEW publicPart;
    std::memcpy(&publicPart, merged.data(), sizeof publicPart);
    EXPECT_EQ(publicPart.dmPrintQuality, 300);
    EXPECT_EQ(publicPart.dmYResolution, 150);
    OEMDEV block = BlockOf(merged);
    EXPECT_EQ(block.dmExtraHeader.dwSignature, OEMDEV_SIGNATURE);
    // This test sets none of these four itself; they are the values that TestJob supplies.
    EXPECT_EQ(block.dwSubstrate, 5u);
    EXPECT_EQ(block.dwResolution, 2u);
    EXPECT_EQ(block.dwInkType, 6u);
    EXPECT_EQ(block.dwPaperType, 9u);
    EXPECT_EQ(block.bSubstrateFlag, 1);
    EXPECT_EQ(block.bJobFlagA, 0);
    EXPECT_EQ(block.bJobFlagB, 1);
}

TEST_F(PrintJob, DocumentTitleAndSubstrateFlagFollowTheJob) {
    // A similar-colour job has its own title whatever the ink type; otherwise ink type 6 gives the
    // longer title and 4 the short one. The flag is 0 for substrates 7 and 14, and 1 for 0 and 15.
    const struct {
        bool similar;
        int inkType, substrate;
        const char* title;
        BYTE substrateFlag;
    } cases[] = {
        {false, 6, 7, "Tintmatch Palette", 0},
        {false, 4, 14, "Palette", 0},
        {true, 4, 0, "Similar Color Palette", 1},
        {true, 6, 15, "Similar Color Palette", 1},
    };
    JobPrinter printer;
    ASSERT_TRUE(printer.Ready());
    std::string name = printer.Name();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Built anew for each case because Print writes to it. Ink type and substrate are set
        // before AddRecords, which derives the records from the job; otherwise none might match.
        PRINT_PALETTE_DATA job = TestJob(name.c_str());
        job.inkType = c.inkType;
        job.substrate = c.substrate;
        CTintmatchPalette palette;
        AddRecords(palette, job, 3);
        EXPECT_EQ(palette.Print(&job, c.similar), S_OK);
        std::string output = printer.Output();
        EXPECT_EQ(TitleOf(output), c.title);
        // All cases print to the same file, so a count of one also shows that each job replaced
        // the output of the previous one.
        EXPECT_EQ(Count(output, "\n%%Page: "), 1);
        OEMDEV block = BlockOf(printer.MergedDeviceMode());
        EXPECT_EQ(block.bSubstrateFlag, c.substrateFlag);
        EXPECT_EQ(block.dwSubstrate, static_cast<DWORD>(c.substrate));
    }
}

TEST_F(PrintJob, ProblemsAreShownAndReported) {
    JobPrinter noBlock(L"", kPlainDriverName);
    JobPrinter lateBlock(L"-late");
    JobPrinter noSize(L"-nosize");
    JobPrinter unreadable(L"-unread");
    for (const JobPrinter* printer : {&noBlock, &lateBlock, &noSize, &unreadable})
        ASSERT_TRUE(printer->Ready());
    const struct {
        std::string printer;
        // S_OK does not mean that anything was printed. A device mode without the signature brings
        // a warning and no pages, yet returns S_OK; E_FAIL is for a printer that cannot be opened
        // or a device mode whose size cannot be obtained.
        int result;
        std::vector<std::string> messages;
    } cases[] = {
        {"No such printer 42", E_FAIL, {"OpenPrinter failed"}},
        {noBlock.Name(), S_OK, {"Did not find TFSM"}},
        {lateBlock.Name(), S_OK, {"Did not find TFSM"}},
        {noSize.Name(), E_FAIL, {"Error loading devmode driver"}},
        // A device mode that cannot be read leaves the buffer without a
        // signature.
        {unreadable.Name(), S_OK, {"Error loading devmode driver", "Did not find TFSM"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer);
        PRINT_PALETTE_DATA job = TestJob(c.printer.c_str());
        job.mode = 5;
        CTintmatchPalette palette;
        AddRecords(palette, job, 1);
        MessageBoxWatcher watcher;
        EXPECT_EQ(palette.Print(&job, false), c.result);
        std::vector<SeenMessageBox> boxes = watcher.Stop();
        // Fatal on purpose, since the loop below uses the index of a box to look up its expected
        // message.
        ASSERT_EQ(boxes.size(), c.messages.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].text, c.messages[i]);
            EXPECT_EQ(boxes[i].caption, kCaption);
            EXPECT_EQ(boxes[i].owner, nullptr);
            EXPECT_EQ(boxes[i].style, static_cast<UINT>(MB_OK | MB_ICONWARNING));
        }
        // A job that gets as far as merging its settings has its mode set to 1. The 5 from above
        // must survive when Print stops earlier.
        EXPECT_EQ(job.mode, 5);  // no settings written
    }
    for (const JobPrinter* printer : {&noBlock, &lateBlock, &noSize, &unreadable}) {
        EXPECT_EQ(Count(printer->Output(), "%%Page: "), 0);
    }

    CTintmatchPalette palette;
    MessageBoxWatcher watcher;
    // A null job fails without showing a box, unlike the problems above.
    EXPECT_EQ(palette.Print(nullptr, false), E_FAIL);
    EXPECT_TRUE(watcher.Stop().empty());
}

TEST_F(PrintJob, TheFirstSignatureWins) {
    JobPrinter printer(L"-twice");
    ASSERT_TRUE(printer.Ready());
    std::string name = printer.Name();
    PRINT_PALETTE_DATA job = TestJob(name.c_str());
    CTintmatchPalette palette;
    AddRecords(palette, job, 2);
    EXPECT_EQ(palette.Print(&job, false), S_OK);
    std::string merged = printer.MergedDeviceMode();
    OEMDEV first = BlockOf(merged);
    // The job's settings go into the first block found, even though another signature follows
    // later in the same buffer.
    EXPECT_EQ(first.dwSubstrate, 5u);
    EXPECT_EQ(first.bJobFlagB, 1);
    // The second signature and what follows it stay as the driver made them.
    size_t second = sizeof(DEVMODEW) + 8 + sizeof(OEMDEV) + 4;
    // The check also protects the next line, as substr throws when its start lies beyond the end
    // of the string.
    ASSERT_GE(merged.size(), second + 4);
    EXPECT_EQ(merged.substr(second, 4), "TFSM");
    EXPECT_EQ(Count(printer.Output(), "\n%%Page: "), 1);
}

TEST_F(PrintJob, NoMatchingRecordEndsAnEmptyDocument) {
    JobPrinter printer;
    ASSERT_TRUE(printer.Ready());
    std::string name = printer.Name();
    PRINT_PALETTE_DATA job = TestJob(name.c_str());
    CTintmatchPalette palette;
    PR_PALETTE_RECORD_V3 other = JobRecord(job, "Other paper", 1, 2, 3);
    // The job asks for paper type 9, so this single difference is enough to exclude the record.
    other.paperType = 1;
    palette.Add(other);

    MessageBoxWatcher watcher;
    EXPECT_EQ(palette.Print(&job, false), S_OK);
    std::vector<SeenMessageBox> boxes = watcher.Stop();
    ASSERT_EQ(boxes.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix and leaves the rest of the message open.
    EXPECT_EQ(boxes[0].text.rfind("No tintmatch colors found matching these settings:", 0), 0u);
    // Plain MB_OK with no warning icon: finding no colours is reported as information and the
    // result stays S_OK.
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK));
    std::string output = printer.Output();
    // The title shows that the document was started although it has no pages.
    EXPECT_EQ(TitleOf(output), "Tintmatch Palette");
    EXPECT_EQ(Count(output, "%%Page: "), 0);
}

#endif
