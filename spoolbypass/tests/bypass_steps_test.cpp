// The steps called directly against Wine's spooler, for what the program's
// runs do not show.
#include "bypass_steps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "test_printers.h"
#include "testsupport/message_box_reader.h"

namespace spoolbypass {
namespace {

using wine_printers::PrinterState;

TEST(AddLocalPortTest, RefusesAnEmptyNameWithoutStoringAPort) {
    EXPECT_FALSE(AddLocalPort(L""));
    // The return value alone would not show a port that was stored in spite of the refusal.
    EXPECT_FALSE(wine_printers::PortExists(L""));
}

TEST(BypassModeTest, SetsDirectPrintingAndKeepsTheOtherAttributes) {
    const wine_printers::ScopedPrinter printer = MakeTestPrinter(L"direct", L"LPT2:", kKeptAttributes);
    ASSERT_TRUE(printer.Added());
    PrinterState before, after;
    ASSERT_TRUE(wine_printers::ReadPrinterState(printer.Name(), &before));
    // The final check builds on this value, so the spooler must first have stored exactly the kept
    // attributes, without the direct bit.
    ASSERT_EQ(before.attributes, kKeptAttributes);

    // Asked both before and after the switch, so that a query with a constant answer cannot pass.
    EXPECT_FALSE(IsBypassMode(printer.Name().c_str()));
    EXPECT_TRUE(SetBypassMode(printer.Name().c_str()));
    EXPECT_TRUE(IsBypassMode(printer.Name().c_str()));
    ASSERT_TRUE(wine_printers::ReadPrinterState(printer.Name(), &after));
    EXPECT_EQ(after.attributes, before.attributes | PRINTER_ATTRIBUTE_DIRECT);
}

TEST(BypassModeTest, FailsForAPrinterThatDoesNotExist) {
    const std::wstring missing = wine_printers::UniqueName(L"spoolbypass-missing");
    EXPECT_FALSE(SetBypassMode(missing.c_str()));
    EXPECT_FALSE(IsBypassMode(missing.c_str()));
}

// The box shown in this process, where its icon can be compared with the
// system's error icon.
TEST(ShowBypassErrorTest, ShowsAnErrorBoxWithOneOkButtonAndNoOwner) {
    // Only the answering thread touches the list until the join, and only this thread after it, so
    // it needs no lock; the flag is atomic because both threads use it at the same time.
    std::vector<ShownBox> boxes;
    std::atomic<bool> shown{false};
    std::thread answerer([&] {
        ShownBox box;
        while (!shown) {
            // Polling goes on after the first answer, so a second box would be collected too and
            // fail the count below.
            if (AnswerMessageBox(GetCurrentProcessId(), &box)) boxes.push_back(box);
            Sleep(5);
        }
    });
    // A message box holds its caller until it is answered, so the answering thread has to be
    // running before this call.
    ShowBypassError(L"Office Laser");
    shown = true;
    answerer.join();

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Harrowby");
    EXPECT_EQ(
        boxes[0].text,
        L"Error setting spooler to bypass mode.  Please wait for documents to finish printing on \"Office "
        L"Laser\" and try again.");
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].buttons, std::set<int>{IDOK});
    EXPECT_EQ(boxes[0].icon, LoadIconA(nullptr, IDI_ERROR));
}

}  // namespace
}  // namespace spoolbypass
