// A build without the formats of other programs: every codec is empty, so
// that export, import and the web page say that this build lacks the format.
#include "formats.h"

namespace tool {

const FormatCodec kAseCodec = {}, kGplCodec = {}, kCxfCodec = {}, kIccCodec = {};

}  // namespace tool
