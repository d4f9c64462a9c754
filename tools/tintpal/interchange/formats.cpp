/*
 * Finds a format's writer and reader by exact, case-sensitive name in a static table, so the
 * pointer it returns stays valid between calls.
 */
#include "formats.h"

#include "ase_format.h"
#include "cxf_format.h"
#include "gpl_format.h"
#include "icc_format.h"

namespace tool {

const FormatCodec* CodecNamed(const std::string& name) {
    static const FormatCodec codecs[] = {
        {"ase", WriteAse, ReadAse},
        {"gpl", WriteGpl, ReadGpl},
        {"cxf", WriteCxf, ReadCxf},
        {"icc", WriteIcc, ReadIcc},
    };
    for (const FormatCodec& codec : codecs) {
        if (name == codec.name) return &codec;
    }
    return nullptr;
}

}  // namespace tool
