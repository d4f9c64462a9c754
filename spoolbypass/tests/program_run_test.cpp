// spoolbypass.exe run as a child process against Wine's spooler. Wine keeps
// no printer status, so the offline bit that AssignPort clears cannot be
// seen here; the port that it sets can.
#include "program_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_printers.h"

namespace spoolbypass {
namespace {

using wine_printers::PrinterState;
using wine_printers::ReadPrinterState;

// A number for the first printer's port, distinct between test programs
// and runs of one, so that each test's new port HB_Local_<n> is its own.
int NextPortNumber() {
    static int counter = 0;
    return static_cast<int>(GetCurrentProcessId() % 100000) * 1000 + counter++;
}

std::wstring BypassError(const std::wstring& printer) {
    return (L"Error setting spooler to bypass mode.  Please wait for documents to finish printing on \"" +
            printer + L"\" and try again.")
        .substr(0, 259);
}

// Two printers, the first on port USB<n>, and the port that a run with both
// would make, removed at the end if a run made it.
class ProgramRunTest : public ::testing::Test {
protected:
    ProgramRunTest()
        : number_(NextPortNumber()),
          first_(MakeTestPrinter(L"first", L"USB" + std::to_wstring(number_), kKeptAttributes)),
          second_(MakeTestPrinter(L"second", L"LPT3:")),
          newPort_(L"HB_Local_" + std::to_wstring(number_)) {}

    void SetUp() override {
        ASSERT_TRUE(first_.Added());
        ASSERT_TRUE(second_.Added());
        ASSERT_FALSE(wine_printers::PortExists(newPort_.Name())) << "left by an earlier run";
        ASSERT_TRUE(ReadPrinterState(first_.Name(), &firstBefore_));
        ASSERT_TRUE(ReadPrinterState(second_.Name(), &secondBefore_));
        ASSERT_EQ(firstBefore_.attributes, kKeptAttributes);
    }

    PrinterState Read(const wine_printers::ScopedPrinter& printer) {
        PrinterState state;
        EXPECT_TRUE(ReadPrinterState(printer.Name(), &state));
        return state;
    }

    void ExpectDirect(const wine_printers::ScopedPrinter& printer, const PrinterState& before) {
        const PrinterState after = Read(printer);
        EXPECT_EQ(after.attributes, before.attributes | PRINTER_ATTRIBUTE_DIRECT);
        EXPECT_EQ(after.port, before.port);
    }

    void ExpectUnchanged(const wine_printers::ScopedPrinter& printer, const PrinterState& before) {
        const PrinterState after = Read(printer);
        EXPECT_EQ(after.attributes, before.attributes);
        EXPECT_EQ(after.port, before.port);
    }

    const int number_;
    const wine_printers::ScopedPrinter first_, second_;
    const wine_printers::ScopedLocalPort newPort_;
    PrinterState firstBefore_, secondBefore_;
};

// Runs the program to its end; the exit code and what the run printed.
ProgramRun RunToEnd(const std::vector<std::wstring>& arguments) {
    ProgramRun run = RunSpoolBypass(arguments);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.errors, "");
    return run;
}

TEST_F(ProgramRunTest, DoesNothingWithoutPrintersOrWithMoreThanTwo) {
    const std::vector<std::wstring> argumentLists[] = {{}, {first_.Name(), second_.Name(), first_.Name()}};
    for (const auto& arguments : argumentLists) {
        const ProgramRun run = RunToEnd(arguments);
        EXPECT_EQ(run.exitCode, 0u) << arguments.size() << " arguments";
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(run.boxes.empty());
    }
    ExpectUnchanged(first_, firstBefore_);
    ExpectUnchanged(second_, secondBefore_);
    EXPECT_FALSE(wine_printers::PortExists(newPort_.Name()));
}

TEST_F(ProgramRunTest, OnePrinterIsSwitchedToDirectPrinting) {
    const ProgramRun run = RunToEnd({first_.Name()});
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(run.boxes.empty());
    ExpectDirect(first_, firstBefore_);
    ExpectUnchanged(second_, secondBefore_);
}

TEST_F(ProgramRunTest, OnePrinterThatDoesNotExistChangesNothing) {
    const ProgramRun run = RunToEnd({wine_printers::UniqueName(L"spoolbypass-missing")});
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(run.boxes.empty());
    ExpectUnchanged(first_, firstBefore_);
}

TEST_F(ProgramRunTest, TwoPrintersGiveTheSecondANewPortAndSwitchTheFirst) {
    ProgramRun run = RunToEnd({first_.Name(), second_.Name()});
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_TRUE(wine_printers::PortExists(newPort_.Name()));
    EXPECT_EQ(Read(second_).port, newPort_.Name());
    ExpectDirect(first_, firstBefore_);

    // Again: the port exists, which the monitor's status says on the console.
    run = RunToEnd({first_.Name(), second_.Name()});
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_EQ(run.output, "XcvData - Returned 183\r\n");
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(Read(second_).port, newPort_.Name());
    ExpectDirect(first_, firstBefore_);
}

TEST_F(ProgramRunTest, SecondPrinterThatDoesNotExistStillGetsThePortMade) {
    const ProgramRun run = RunToEnd({first_.Name(), wine_printers::UniqueName(L"spoolbypass-missing")});
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_TRUE(wine_printers::PortExists(newPort_.Name()));
    ExpectDirect(first_, firstBefore_);
    ExpectUnchanged(second_, secondBefore_);
}

TEST_F(ProgramRunTest, FirstPrinterThatDoesNotExistMakesNoPortAndShowsTheBox) {
    // A name short enough to show whole, and one that the box text cuts.
    const std::wstring missingNames[] = {wine_printers::UniqueName(L"spoolbypass-missing"),
                                         wine_printers::UniqueName(std::wstring(200, L'm'))};
    for (const std::wstring& missing : missingNames) {
        const ProgramRun run = RunToEnd({missing, second_.Name()});
        EXPECT_EQ(run.exitCode, 2u);
        EXPECT_EQ(run.output, "");
        ASSERT_EQ(run.boxes.size(), 1u);
        const ShownBox& box = run.boxes[0];
        EXPECT_EQ(box.text, BypassError(missing));
        EXPECT_EQ(box.caption, L"Harrowby");
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.buttons, std::set<int>{IDOK});
        EXPECT_NE(box.icon, nullptr);  // which icon shows in the test of ShowBypassError
    }
    EXPECT_FALSE(wine_printers::PortExists(L""));
    ExpectUnchanged(second_, secondBefore_);
}

}  // namespace
}  // namespace spoolbypass
