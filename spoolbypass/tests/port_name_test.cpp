/*
 * Checks the two parts of port naming without needing a spooler: reading the number from narrow
 * text, and building the wide name from a server and a number. Tables pair inputs with exact
 * results, and the last test covers the cut to the buffer's room.
 */
#include "port_name.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace spoolbypass {
namespace {

TEST(LeadingNumberTest, ReadsTheNumberAtTheStart) {
    // Only one sign directly before the digits counts, so "+-7" and "- 7" stop after the first
    // sign and give 0. The 29-digit values would overflow even a long long if every digit were
    // added; the magnitude is held at 2147483648 instead, whose negative is INT_MIN.
    const struct {
        const char* text;
        int number;
    } cases[] = {
        {"001", 1},
        {"1:", 1},
        {"3:", 3},
        {"10.0.0.5", 10},
        {"E:", 0},
        {"", 0},
        {" \t\n\v\f\r42", 42},
        {"+7", 7},
        {"-7", -7},
        {"  -42abc", -42},
        {"- 7", 0},
        {"+-7", 0},
        {"12 34", 12},
        {"0x1F", 0},
        {"000000000000000000000000000012", 12},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999999999", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST(FormatPortNameTest, NamesTheLocalOrServerPort) {
    const struct {
        const wchar_t* server;
        int number;
        const wchar_t* name;
    } cases[] = {
        {nullptr, 1, L"HB_Local_1"},     {nullptr, 0, L"HB_Local_0"},
        {nullptr, -42, L"HB_Local_-42"}, {nullptr, INT_MIN, L"HB_Local_-2147483648"},
        {L"\\\\SRV", 2, L"HB_SRV_2"},    {L"\\\\print.example", 10, L"HB_print.example_10"},
    };
    for (const auto& c : cases) {
        wchar_t name[kPortNameRoom];
        FormatPortName(c.server, c.number, name, kPortNameRoom);
        EXPECT_EQ(std::wstring(name), c.name);
    }
}

TEST(FormatPortNameTest, CutsALongNameToFitWithItsZero) {
    const std::wstring server = L"\\\\" + std::wstring(300, L's');
    wchar_t name[kPortNameRoom + 1];
    name[kPortNameRoom] = L'#';  // must stay: the name may not write past its room
    FormatPortName(server.c_str(), 5, name, kPortNameRoom);
    // Of the 260 characters one is the zero and three are "HB_", which leaves 256 of the server's
    // 300 letters and nothing of the closing "_5".
    EXPECT_EQ(std::wstring(name), L"HB_" + std::wstring(kPortNameRoom - 4, L's'));
    EXPECT_EQ(name[kPortNameRoom], L'#');
}

}  // namespace
}  // namespace spoolbypass
