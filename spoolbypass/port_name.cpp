#include "port_name.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "bounded_text.h"

namespace spoolbypass {

namespace {

bool IsWhiteSpace(char c) { return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int LeadingNumber(const char* text) {
    while (IsWhiteSpace(*text)) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;

    // The magnitude stops growing once it is past every int, so that no
    // number of digits can overflow it.
    const long long beyond = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    for (; IsDigit(*text); ++text) magnitude = std::min(magnitude * 10 + (*text - '0'), beyond);

    if (negative) return static_cast<int>(-magnitude);  // -beyond is INT_MIN
    return static_cast<int>(std::min(magnitude, static_cast<long long>(INT_MAX)));
}

void FormatPortName(const wchar_t* serverName, int number, wchar_t* portName, std::size_t room) {
    std::wstring name = L"HB_Local_";
    if (serverName) {
        // The server's name without its two leading backslashes.
        const std::wstring_view server = serverName;
        name = L"HB_" + std::wstring(server.substr(std::min<std::size_t>(2, server.size()))) + L"_";
    }
    name += std::to_wstring(number);
    CopyCutToFit(name, portName, room);
}

}  // namespace spoolbypass
