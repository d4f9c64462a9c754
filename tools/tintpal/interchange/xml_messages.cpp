/*
 * Catches libxml2's errors for as long as an object lives and keeps the first of them as one
 * readable line. Both handlers get the object as their context pointer and end in Keep: the
 * structured one with a whole message and its line, the generic one after gathering pieces up to a
 * line end. Objects on one thread must be destroyed in the reverse order of their making, since
 * each puts back the handlers it found.
 */
#include "xml_messages.h"

#include <libxml/globals.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace tool {
namespace {

std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// Blank lines are dropped and the others trimmed and joined, so "a\n  b \n" gives "a; b". The
// result is never empty, which Keep relies on.
std::string OneLineXmlMessage(const std::string& message) {
    std::vector<std::string> lines;
    for (size_t at = 0; at <= message.size();) {
        size_t end = message.find('\n', at);
        if (end == std::string::npos) end = message.size();
        const std::string line = Trimmed(message.substr(at, end - at));
        if (!line.empty()) lines.push_back(line);
        at = end + 1;
    }
    if (lines.empty()) return "not well-formed XML";
    // "Input is not proper UTF-8, indicate encoding !" and "Bytes: 0x.. ..".
    if (StartsWith(lines[0], "Input is not proper UTF-8")) {
        // 7 is the length of "Bytes: ", so only the byte values are quoted.
        std::string bytes = lines.size() > 1 && StartsWith(lines[1], "Bytes: ") ? lines[1].substr(7) : "";
        return "the text is not UTF-8, the encoding the file declares" +
               (bytes.empty() ? std::string() : " (bytes " + bytes + ")");
    }
    if (StartsWith(lines[0], "AttValue length too long"))
        return "an attribute's value is longer than 10,000,000 bytes, the most that is read";
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : "; ") + line;
    return joined;
}

// The handlers in force are saved by the initialisers, before the body replaces them.
XmlMessages::XmlMessages()
    : givenStructured_(xmlStructuredError),
      givenStructuredContext_(xmlStructuredErrorContext),
      givenGeneric_(xmlGenericError),
      givenGenericContext_(xmlGenericErrorContext) {
    xmlSetStructuredErrorFunc(this, Structured);
    xmlSetGenericErrorFunc(this, Generic);
}

XmlMessages::~XmlMessages() {
    xmlSetGenericErrorFunc(givenGenericContext_, givenGeneric_);
    xmlSetStructuredErrorFunc(givenStructuredContext_, givenStructured_);
}

// A kept message is never empty, so a filled firstError_ means that an error came before, and
// later ones are ignored.
void XmlMessages::Keep(const std::string& message, int line) {
    if (!firstError_.empty()) return;
    firstError_ = OneLineXmlMessage(message);
    firstErrorLine_ = line;
}

void XmlMessages::Structured(void* self, xmlErrorPtr error) {
    // Warnings are below XML_ERR_ERROR and are not kept.
    if (!error || error->level < XML_ERR_ERROR) return;
    static_cast<XmlMessages*>(self)->Keep(error->message ? error->message : "", error->line);
}

// The generic handler gets a message in pieces, each printf-style; a piece
// that ends a line ends the message.
void XmlMessages::Generic(void* self, const char* format, ...) {
    auto messages = static_cast<XmlMessages*>(self);
    std::va_list arguments;
    va_start(arguments, format);
    char text[512];
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (length <= 0) return;
    messages->generic_ += text;
    if (!messages->generic_.empty() && messages->generic_.back() == '\n') {
        // The generic handler is told no line, hence 0.
        messages->Keep(messages->generic_, 0);
        messages->generic_.clear();
    }
}

}  // namespace tool
