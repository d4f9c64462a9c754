/*
 * Builds a list of named target colours from a file's bytes, then gives each palette record one
 * target from it. The first four bytes choose between the ASE reader and the measurement reader,
 * and both fill the same parallel lists of names and colours. Matching goes by name through an
 * index over those names, with the record's own RGB colour as the fallback. Notes and warnings are
 * gathered along the way and handed on with the targets.
 */
#include "target_library.h"

#include <algorithm>

#include "ase_format.h"
#include "counted.h"
#include "format_error.h"
#include "measurements.h"
#include "name_matching.h"
#include "palette_names.h"
#include "text_encoding.h"

namespace tool {
namespace {

const char kAseSignature[] = "ASEF";
// Names listed in one warning before "and N more".
const size_t kNamesListed = 8;

std::string Quoted(const std::string& name) { return "'" + EscapedControls(name) + "'"; }

// Keeps a warning short however many names it covers: ten names give the first eight and " and 2
// more".
std::string Listed(const std::vector<std::string>& names) {
    std::string list;
    const size_t shown = std::min(names.size(), kNamesListed);
    for (size_t i = 0; i < shown; ++i) list += (i ? ", " : "") + Quoted(names[i]);
    if (shown < names.size()) list += " and " + std::to_string(names.size() - shown) + " more";
    return list;
}

void ReadAseLibrary(const std::string& bytes, TargetLibrary& library) {
    std::vector<std::string> warnings;
    // Name and colour are pushed together, because TargetsOf uses a position in names as an index
    // into labs.
    for (const AseColour& colour : ReadAseColours(bytes, library.source, warnings)) {
        library.names.push_back(colour.name);
        library.labs.push_back(colour.lab);
    }
    library.notes = warnings;
}

void ReadMeasuredLibrary(const std::string& bytes, TargetLibrary& library) {
    MeasurementFile file = ReadMeasurements(bytes, library.source);
    library.notes = file.notes;
    size_t unnamed = 0;
    // The name is tested first, so a row with neither name nor colour is only counted as unnamed
    // and gets no line of its own.
    for (const MeasuredSample& sample : file.samples) {
        if (sample.sampleName.empty()) {
            ++unnamed;
        } else if (!sample.lab) {
            library.notes.push_back("line " + std::to_string(sample.line) + " " + Quoted(sample.sampleName) +
                                    " is left out: " + sample.unusable);
        } else {
            library.names.push_back(sample.sampleName);
            library.labs.push_back(*sample.lab);
        }
    }
    if (unnamed > 0)
        library.notes.push_back(Counted(unnamed, "row") + " without a name " + (unnamed == 1 ? "is" : "are") +
                                " left out: targets are found by name");
}

}  // namespace

TargetLibrary ReadTargetLibrary(const std::string& bytes, const std::string& source) {
    TargetLibrary library;
    library.source = source;
    // Input shorter than four bytes cannot equal the signature, so it goes to the measurement
    // reader.
    if (bytes.compare(0, 4, kAseSignature) == 0) {
        ReadAseLibrary(bytes, library);
    } else {
        ReadMeasuredLibrary(bytes, library);
    }
    // Checked after either reader, so a file whose entries were all left out fails here instead of
    // giving an empty library.
    if (library.names.empty()) throw FormatError(source + ": holds no named colour to take as a target");
    return library;
}

// own must be at least as long as recordNames, since it is read at the same index; labs gets
// exactly one entry per record, in their order.
RecordTargets TargetsOf(const std::vector<std::string>& recordNames, const std::vector<Lab>& own,
                        const TargetLibrary& library) {
    const NameIndex index(library.names);
    RecordTargets targets;
    std::vector<std::string> missing, loose, shared;
    for (size_t i = 0; i < recordNames.size(); ++i) {
        const NameHits hits = index.Find(recordNames[i]);
        if (hits.positions.empty()) {
            targets.labs.push_back(own[i]);
            missing.push_back(recordNames[i]);
            continue;
        }
        targets.labs.push_back(library.labs[hits.positions.front()]);
        // One record can be in both lists, when its loose match hits several entries.
        if (hits.loose) loose.push_back(recordNames[i]);
        if (hits.positions.size() > 1) shared.push_back(recordNames[i]);
    }
    if (!loose.empty())
        targets.notes.push_back(Counted(loose.size(), "record") +
                                " found by name ignoring case and spaces: " + Listed(loose));
    if (!shared.empty())
        targets.warnings.push_back(Counted(shared.size(), "record") +
                                   " named by several colours, the first taken: " + Listed(shared));
    if (!missing.empty())
        targets.warnings.push_back(Counted(missing.size(), "record") + " not named in " + library.source +
                                   " keep the target of their RGB: " + Listed(missing));
    return targets;
}

ReferenceTargets TargetsFromLibrary(const std::string& bytes, const std::string& source,
                                    const std::vector<PR_PALETTE_RECORD_V3>& records) {
    const TargetLibrary library = ReadTargetLibrary(bytes, source);
    std::vector<std::string> names;
    std::vector<Lab> own;
    const LabConverter converter;
    for (const PR_PALETTE_RECORD_V3& record : records) {
        // Record names are Windows-1252 and the library's are UTF-8, so they are converted before
        // they are compared.
        names.push_back(Utf8FromCp1252(NameOf(record)));
        // Computed for every record up front, since which ones the library names is not known
        // until TargetsOf runs.
        own.push_back(converter.LabOf(record.red, record.green, record.blue));
    }
    const RecordTargets found = TargetsOf(names, own, library);
    ReferenceTargets reference;
    reference.notes = library.notes;
    reference.notes.insert(reference.notes.end(), found.notes.begin(), found.notes.end());
    reference.warnings = found.warnings;
    for (const Lab& lab : found.labs) reference.targets.push_back({lab.L, lab.a, lab.b});
    return reference;
}

}  // namespace tool
