// libxml2's messages, caught by handlers of ours and never printed. libxml2
// 2.9 has no error handler of a parser context that every message honours:
// a parser's messages go to the structured handler of the thread when the
// context has none, and some (encodings, memory, the writer) are raised
// without a context at all and go to the generic handler, which prints to
// standard error with the line and a caret beneath it. While one of these
// objects lives, both handlers of its thread are ours; they are given back
// as they were when it goes.
#pragma once

#include <libxml/xmlerror.h>

#include <string>

namespace tool {

class XmlMessages {
public:
    XmlMessages();
    ~XmlMessages();
    XmlMessages(const XmlMessages&) = delete;
    XmlMessages& operator=(const XmlMessages&) = delete;

    // The first error's sentence, on one line; "" when there was none.
    const std::string& FirstError() const { return firstError_; }
    // Its line in the document, 0 when libxml2 gave none.
    int FirstErrorLine() const { return firstErrorLine_; }

private:
    static void Structured(void* self, xmlErrorPtr error);
    static void Generic(void* self, const char* format, ...);
    void Keep(const std::string& message, int line);

    xmlStructuredErrorFunc givenStructured_;
    void* givenStructuredContext_;
    xmlGenericErrorFunc givenGeneric_;
    void* givenGenericContext_;
    std::string firstError_;
    int firstErrorLine_ = 0;
    std::string generic_;
};

// libxml2's message on one line: its lines joined, its own wording of the
// most common causes replaced by ours.
std::string OneLineXmlMessage(const std::string& message);

}  // namespace tool
