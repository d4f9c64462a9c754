#include <algorithm>
#include <set>
#include <tuple>

#include "format_error.h"
#include "icc_format.h"
#include "icc_vocabulary.h"
#include "lab_colour.h"
#include "lcms_owners.h"
#include "one_device.h"
#include "palette_names.h"
#include "record_numbers.h"
#include "text_encoding.h"
#include "wide_text.h"

namespace tool {
namespace {

// The longest name the named-colour tag holds: 32 bytes with the terminator.
const size_t kLongestProfileName = 31;
// The most named colours that Little CMS keeps in one list (it doubles the
// list from 64 and stops short of 131,072).
const size_t kMostNamedColours = 65536;

void Check(bool made) {
    if (!made) throw FormatError("cannot make the ICC profile: Little CMS is out of memory");
}

// Expects one of InkCount's results; anything but 4 or 6 is taken as 8.
cmsColorSpaceSignature SpaceOf(cmsUInt32Number inks) {
    return inks == 4 ? cmsSigCmykData : inks == 6 ? cmsSig6colorData : cmsSig8colorData;
}

// The name as the named-colour tag holds it: ASCII, each other byte as '?'.
std::string Ascii(const std::string& cp1252) {
    // One byte in gives one byte out, so the length stays the same. Names that differ only in
    // replaced bytes become equal here, which ProfileNames has to resolve.
    std::string ascii = cp1252;
    for (char& c : ascii)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    return ascii;
}

// Unique names of at most 31 characters: a name that fits and comes first
// stays as it is; one cut short or met before keeps its beginning and ends in
// " #N", N its place in the selection, so that each is recognisable and the
// profile's users can tell them apart.
std::vector<std::string> ProfileNames(const std::vector<PR_PALETTE_RECORD_V3>& records) {
    std::vector<std::string> names(records.size());
    std::set<std::string> taken;
    std::vector<size_t> renamed;
    // Every name that can stay is claimed before any is made up, so an invented name cannot
    // displace one that a later record has by right.
    for (size_t i = 0; i < records.size(); ++i) {
        names[i] = Ascii(NameOf(records[i]));
        if (names[i].size() <= kLongestProfileName && taken.insert(names[i]).second) continue;
        renamed.push_back(i);
    }
    for (size_t i : renamed) {
        // Stepping by the number of records keeps the numbers of different records apart and still
        // finds a free name. For "Red", "Red", "Red #2", the second record tries "Red #2", finds
        // it taken, and becomes "Red #5".
        for (size_t place = i + 1;; place += records.size()) {
            const std::string suffix = " #" + std::to_string(place);
            // The cut makes room for the suffix: " #12" leaves 27 characters of the name, 31 in
            // all.
            const std::string name = names[i].substr(0, kLongestProfileName - suffix.size()) + suffix;
            if (taken.insert(name).second) {
                names[i] = name;
                break;
            }
        }
    }
    return names;
}

// Makes a text with a single en-US translation. Little CMS copies the wide string, so the
// temporary may end with the statement.
UniqueMlu Text(const std::string& utf8) {
    UniqueMlu text(cmsMLUalloc(nullptr, 1));
    Check(text && cmsMLUsetWide(text.get(), "en", "US", WideFromUtf8(utf8).c_str()));
    return text;
}

// Appends the colours in the records' order, because Metadata's indices refer to positions in this
// list.
UniqueNamedColorList NamedColours(const std::vector<PR_PALETTE_RECORD_V3>& records, cmsUInt32Number inks) {
    const LabConverter converter;
    const std::vector<std::string> names = ProfileNames(records);
    UniqueNamedColorList list(
        cmsAllocNamedColorList(nullptr, static_cast<cmsUInt32Number>(records.size()), inks, "", ""));
    Check(bool(list));
    for (size_t i = 0; i < records.size(); ++i) {
        const PR_PALETTE_RECORD_V3& record = records[i];
        const Lab lab = converter.LabOf(record.red, record.green, record.blue);
        const cmsCIELab pcsLab = {lab.L, lab.a, lab.b};
        // The named-colour tag keeps the legacy 16-bit Lab encoding, in
        // version 4 profiles too.
        cmsUInt16Number pcs[3];
        // In this encoding an L of 100 is 0xFF00, where the version 4 encoding would have 0xFFFF.
        cmsFloat2LabEncodedV2(pcs, &pcsLab);
        cmsUInt16Number colorants[cmsMAXCHANNELS] = {};
        // Multiplying by 257 spreads 0..255 exactly over 0..65535: 128 becomes 0x8080 and 255
        // becomes 0xFFFF. The list keeps only its first `inks` values, and InkCount has made sure
        // that the rest are 0 in every record.
        for (size_t k = 0; k < sizeof record.output; ++k)
            colorants[k] = static_cast<cmsUInt16Number>(record.output[k] * 257);
        Check(cmsAppendNamedColor(list.get(), names[i].c_str(), pcs, colorants));
    }
    return list;
}

// Keeps what the colour list cannot: the names uncut and as Unicode, and each colour's type.
UniqueDict Metadata(const std::vector<PR_PALETTE_RECORD_V3>& records) {
    UniqueDict dictionary(cmsDictAlloc(nullptr));
    Check(bool(dictionary));
    // The dictionary keeps its own copies of key and value, so both may be temporaries.
    const auto add = [&dictionary](const std::wstring& key, const std::string& utf8) {
        Check(cmsDictAddEntry(dictionary.get(), key.c_str(), WideFromUtf8(utf8).c_str(), nullptr, nullptr));
    };
    for (size_t i = 0; i < kSettingsNumbers; ++i) {
        const RecordNumber& setting = RecordNumbers()[i];
        // The first record speaks for all, since RequireOneCombination has found their settings
        // equal.
        add(icc::SettingKey(setting.name), std::to_string(setting.Get(records.front())));
    }
    const RecordNumber& type = RecordNumbers()[kTypeNumber];
    for (size_t i = 0; i < records.size(); ++i) {
        add(icc::NameKey(i), Utf8FromCp1252(NameOf(records[i])));
        add(icc::TypeKey(i), std::to_string(type.Get(records[i])));
    }
    return dictionary;
}

}  // namespace

std::string WriteIcc(const ExportSelection& selection) {
    const std::vector<PR_PALETTE_RECORD_V3>& records = selection.records;
    if (records.empty()) throw FormatError("an ICC profile needs at least one colour, and none is selected");
    if (records.size() > kMostNamedColours)
        throw FormatError("an ICC profile made with Little CMS holds at most " +
                          std::to_string(kMostNamedColours) + " named colours, and the selection holds " +
                          std::to_string(records.size()) + ": choose fewer with the settings filters");
    if (selection.iccVersion != 4 && selection.iccVersion != 2)
        throw FormatError("an ICC profile is written in version 4 or 2, not " +
                          std::to_string(selection.iccVersion));
    RequireOneCombination(records, "an ICC profile");
    const auto inks = static_cast<cmsUInt32Number>(InkCount(records));

    UniqueProfile profile(cmsCreateProfilePlaceholder(nullptr));
    Check(bool(profile));
    // Little CMS writes the text tags in the types of the version: a
    // multi-localised description in version 4, a text description in 2.
    const bool version4 = selection.iccVersion == 4;
    cmsSetProfileVersion(profile.get(), version4 ? 4.3 : 2.4);
    cmsSetDeviceClass(profile.get(), cmsSigNamedColorClass);
    cmsSetColorSpace(profile.get(), SpaceOf(inks));
    cmsSetPCS(profile.get(), cmsSigLabData);
    cmsSetHeaderRenderingIntent(profile.get(), INTENT_RELATIVE_COLORIMETRIC);

    const UniqueMlu description = Text(selection.title);
    const UniqueMlu copyright = Text("No copyright, use freely");
    const UniqueNamedColorList colours = NamedColours(records, inks);
    Check(cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, description.get()));
    Check(cmsWriteTag(profile.get(), cmsSigCopyrightTag, copyright.get()));
    Check(cmsWriteTag(profile.get(), cmsSigMediaWhitePointTag, cmsD50_XYZ()));
    Check(cmsWriteTag(profile.get(), cmsSigNamedColor2Tag, colours.get()));
    // The metadata dictionary is a version 4 tag: a version 2 profile keeps
    // the names of the named-colour tag only, and no settings or types.
    if (version4) {
        const UniqueDict metadata = Metadata(records);
        Check(cmsWriteTag(profile.get(), cmsSigMetaTag, metadata.get()));
    }

    cmsUInt32Number size = 0;
    Check(cmsSaveProfileToMem(profile.get(), nullptr, &size));
    std::string bytes(size, '\0');
    Check(cmsSaveProfileToMem(profile.get(), bytes.data(), &size));
    bytes.resize(size);
    return bytes;
}

}  // namespace tool
