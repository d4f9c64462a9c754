// Owners of libxml2's objects, each released on every path.
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlwriter.h>

#include "unique_handle.h"

namespace tool {

using UniqueXmlDocument = platform::UniqueHandle<xmlDocPtr, xmlFreeDoc>;
using UniqueXmlParser = platform::UniqueHandle<xmlParserCtxtPtr, xmlFreeParserCtxt>;
using UniqueXmlBuffer = platform::UniqueHandle<xmlBufferPtr, xmlBufferFree>;
using UniqueXmlWriter = platform::UniqueHandle<xmlTextWriterPtr, xmlFreeTextWriter>;

}  // namespace tool
