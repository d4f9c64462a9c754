/*
 * Checks the error text built by FormatBypassError against the full wording spelled out here, once
 * for a short printer name and once for a name so long that the text has to be cut.
 */
#include "bypass_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace spoolbypass {
namespace {

std::wstring FullText(const std::wstring& printer) {
    return L"Error setting spooler to bypass mode.  Please wait for documents to finish printing on \"" +
           printer + L"\" and try again.";
}

TEST(FormatBypassErrorTest, NamesThePrinterInQuotationMarks) {
    wchar_t text[kBypassErrorRoom];
    FormatBypassError(L"Office Laser", text, kBypassErrorRoom);
    EXPECT_EQ(std::wstring(text), FullText(L"Office Laser"));
}

TEST(FormatBypassErrorTest, CutsALongTextToFitWithItsZero) {
    const std::wstring printer(250, L'p');
    wchar_t text[kBypassErrorRoom + 1];
    text[kBypassErrorRoom] = L'#';  // must stay: the text may not write past its room
    FormatBypassError(printer.c_str(), text, kBypassErrorRoom);
    // The last place in the room goes to the terminating zero, so one character fewer of the text
    // remains.
    EXPECT_EQ(std::wstring(text), FullText(printer).substr(0, kBypassErrorRoom - 1));
    EXPECT_EQ(text[kBypassErrorRoom], L'#');
}

}  // namespace
}  // namespace spoolbypass
