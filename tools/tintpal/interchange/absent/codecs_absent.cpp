// A build without the formats of other programs: every codec is empty, so
// that export, import and the web page say that this build lacks the format.
#include "format_error.h"
#include "formats.h"

namespace tool {

const FormatCodec kAseCodec = {}, kGplCodec = {}, kCxfCodec = {}, kIccCodec = {}, kCgatsCodec = {};

ReferenceTargets TargetsFromLibrary(const std::string&, const std::string& source,
                                    const std::vector<PR_PALETTE_RECORD_V3>&) {
    throw FormatError(source +
                      ": this build reads no library of target colours: it was built without the "
                      "formats of other programs");
}

}  // namespace tool
