/*
 * Builds the whole message first and then cuts it to the buffer, so a very long printer name costs
 * the closing words, never the terminating zero.
 */
#include "bypass_messages.h"

#include <string>

#include "bounded_text.h"

namespace spoolbypass {

void FormatBypassError(const wchar_t* printerName, wchar_t* text, std::size_t room) {
    const std::wstring message =
        std::wstring(
            L"Error setting spooler to bypass mode.  Please wait for documents to finish "
            L"printing on \"") +
        printerName + L"\" and try again.";
    CopyCutToFit(message, text, room);
}

}  // namespace spoolbypass
