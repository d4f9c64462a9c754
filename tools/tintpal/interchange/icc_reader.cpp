/*
 * Turns the bytes of a named-colour profile into palette records. The raw tag table is checked
 * first; then Little CMS opens the profile in a private context, whose error handler keeps a
 * message for the refusals made here. The named-colour list gives each record its colour and inks,
 * and a plain metadata dictionary adds settings, types and full names. Whether every setting was
 * found decides if records start from those settings and if types are looked up. A failed check
 * throws, so a partly filled palette is not returned.
 */
#include <cmath>
#include <map>

#include "format_error.h"
#include "formats.h"
#include "icc_format.h"
#include "icc_tag_table.h"
#include "icc_vocabulary.h"
#include "lab_colour.h"
#include "lcms_owners.h"
#include "palette_names.h"
#include "record_numbers.h"
#include "text_encoding.h"
#include "wide_text.h"

namespace tool {
namespace {

// The first message that Little CMS gave while reading the profile.
void KeepMessage(cmsContext context, cmsUInt32Number, const char* text) {
    // The user data is the string whose address ReadIcc gave to cmsCreateContext; in another
    // context this cast would not hold.
    auto message = static_cast<std::string*>(cmsGetContextUserData(context));
    if (message->empty()) *message = text;
}

std::string Offset(size_t offset) { return ": offset " + std::to_string(offset) + ": "; }

// Little CMS's message as a part of one line.
std::string OneLine(std::string text) {
    // Without the cast, a signed char of 0x80 or more would be negative, count as below 0x20 and
    // be blanked too.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return text;
}

// The dictionary's entries by key; an empty map when the profile has none,
// or one of another program's with display names.
std::map<std::wstring, std::wstring> Entries(cmsHPROFILE profile, const icc::TagTable& table,
                                             const std::string& where) {
    std::map<std::wstring, std::wstring> entries;
    // Besides skipping an absent dictionary, this keeps cmsReadTag from one with display names,
    // whose strings CheckedTagTable did not check.
    if (table.dictionary != icc::Dictionary::plain) return entries;
    const auto dictionary = static_cast<cmsHANDLE>(cmsReadTag(profile, cmsSigMetaTag));
    // The table has already shown that the tag exists, so null here means that it could not be
    // read, not that it is missing.
    if (!dictionary) throw FormatError(where + "the metadata dictionary is damaged");
    // A std::wstring cannot be made from null, so an entry without a name or value is passed over.
    // Of two entries with the same key, emplace keeps the first met.
    for (const cmsDICTentry* entry = cmsDictGetEntryList(dictionary); entry; entry = cmsDictNextEntry(entry))
        if (entry->Name && entry->Value) entries.emplace(entry->Name, entry->Value);
    return entries;
}

// Our entries in the metadata dictionary, each number checked.
class Metadata {
public:
    Metadata(cmsHPROFILE profile, const icc::TagTable& table, const std::string& source)
        : where_(source +
                 Offset(table.Find(cmsSigMetaTag) ? table.Find(cmsSigMetaTag)->offset : icc::kTagTable)),
          entries_(Entries(profile, table, where_)) {}

    // The number under `key`, or -1 when the dictionary has no such entry.
    long Number(const std::wstring& key, std::uint32_t largest) const {
        const auto entry = entries_.find(key);
        if (entry == entries_.end()) return -1;
        const std::string text = Utf8FromWide(entry->second);
        char* end = nullptr;
        // strtoul alone would skip leading spaces and accept a sign, so the first character must
        // be a digit. Anything else becomes one more than the largest, which the next test
        // refuses: with a largest of 255, "-1" gives 256. For "12x" the value is 12, but `end`
        // stops at the x and the text is refused as well.
        const unsigned long value = text.empty() || text[0] < '0' || text[0] > '9'
                                        ? largest + 1ul
                                        : std::strtoul(text.c_str(), &end, 10);
        if (value > largest || (end && *end))
            throw FormatError(where_ + "the metadata dictionary's " + Utf8FromWide(key) + " holds \"" + text +
                              "\", not a whole number from 0 to " + std::to_string(largest));
        return static_cast<long>(value);
    }
    // The pointer leads into entries_, so it is good only as long as this object lives.
    const std::wstring* Text(const std::wstring& key) const {
        const auto entry = entries_.find(key);
        return entry == entries_.end() ? nullptr : &entry->second;
    }

private:
    // Must stay declared before entries_: members are initialised in this order, and Entries is
    // given where_ for its error message.
    std::string where_;
    std::map<std::wstring, std::wstring> entries_;
};

// The colour of a PCS value, Lab (legacy encoding) or XYZ, as sRGB.
std::array<std::uint8_t, 3> RgbOfPcs(const cmsUInt16Number pcs[3], bool xyzSpace,
                                     const LabConverter& converter) {
    cmsCIELab lab;
    if (xyzSpace) {
        cmsCIEXYZ xyz;
        cmsXYZEncoded2Float(&xyz, pcs);
        cmsXYZ2Lab(cmsD50_XYZ(), &lab, &xyz);
    } else {
        // In the legacy encoding L = 100 is 0xFF00, in the version 4 encoding 0xFFFF. The version
        // 4 decoder would read that white as about 99.6. The writer encodes with the matching V2
        // function.
        cmsLabEncoded2FloatV2(&lab, pcs);
    }
    return converter.RgbOf({lab.L, lab.a, lab.b});
}

}  // namespace

ImportedPalette ReadIcc(const std::string& bytes, const std::string& source) {
    // Declared before the context, which holds its address, so that it is still there when the
    // context is destroyed.
    std::string message;
    // A context of its own, for the messages of this profile. Declared
    // before the profile, so that the profile is closed first.
    const UniqueContext context(cmsCreateContext(nullptr, &message));
    if (!context) throw FormatError("cannot read " + source + ": Little CMS is out of memory");
    cmsSetLogErrorHandlerTHR(context.get(), KeepMessage);
    const auto because = [&message] {
        return message.empty() ? std::string() : " (" + OneLine(message) + ")";
    };

    // Little CMS reads no tag of a profile whose table did not pass.
    const icc::TagTable table = icc::CheckedTagTable(bytes, source);
    // The cast loses nothing: the table check has required the file's size to equal a 32-bit
    // number in the header.
    UniqueProfile profile(
        cmsOpenProfileFromMemTHR(context.get(), bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
    if (!profile)
        throw FormatError(source + Offset(0) + "not an ICC profile that Little CMS can read" + because());
    if (cmsGetDeviceClass(profile.get()) != cmsSigNamedColorClass)
        throw FormatError(source + Offset(12) + "the profile is not a named-colour profile");
    const icc::Tag* namedColours = table.Find(cmsSigNamedColor2Tag);
    if (!namedColours) throw FormatError(source + Offset(icc::kTagTable) + "the named-colour tag is missing");
    // Has to come before cmsReadTag below, as it proves that the tag's count and coordinates fit
    // in its bytes.
    const std::uint32_t coordinates = icc::CheckedDeviceCoordinates(bytes, *namedColours, source);
    // The list belongs to the profile, so it is not freed here and must not be used after the
    // profile is closed.
    const auto* list = static_cast<cmsNAMEDCOLORLIST*>(cmsReadTag(profile.get(), cmsSigNamedColor2Tag));
    if (!list)
        throw FormatError(source + Offset(namedColours->offset) + "the named-colour tag is damaged" +
                          because());
    const cmsUInt32Number count = cmsNamedColorCount(list);
    if (count == 0) throw FormatError(source + " holds no named colour");

    const Metadata metadata(profile.get(), table, source);
    ImportedPalette palette;
    PR_PALETTE_RECORD_V3 settings{};
    palette.carriesSettings = true;
    // One missing setting clears carriesSettings, but the loop goes on, so a malformed number in a
    // later setting still refuses the file. The zero stored for a missing one reaches no record,
    // as records then start out empty.
    for (size_t i = 0; i < kSettingsNumbers; ++i) {
        const RecordNumber& setting = RecordNumbers()[i];
        const long value = metadata.Number(icc::SettingKey(setting.name), setting.Largest());
        if (value < 0) palette.carriesSettings = false;
        setting.Set(settings, static_cast<std::uint32_t>(std::max(0l, value)));
    }

    const bool xyzSpace = cmsGetPCS(profile.get()) == cmsSigXYZData;
    if (coordinates > sizeof settings.output)
        palette.warnings.push_back("the profile has " + std::to_string(coordinates) +
                                   " colorants; a record keeps the first 8");
    const LabConverter converter;
    const RecordNumber& type = RecordNumbers()[kTypeNumber];
    for (cmsUInt32Number i = 0; i < count; ++i) {
        // The zeros matter for colorants: a CMYK profile supplies four, and the other outputs of
        // the record must come out as no ink.
        char root[cmsMAX_PATH] = {}, prefix[33] = {}, suffix[33] = {};
        cmsUInt16Number pcs[3] = {};
        cmsUInt16Number colorants[cmsMAXCHANNELS] = {};
        cmsNamedColorInfo(list, i, root, prefix, suffix, pcs, colorants);
        PR_PALETTE_RECORD_V3 record = palette.carriesSettings ? settings : PR_PALETTE_RECORD_V3{};
        // Warnings count colours from 1, dictionary keys from 0: the name under "tintpal.name.0"
        // is reported as "named colour 1".
        const auto where = [i] { return "named colour " + std::to_string(i + 1); };
        // Does not depend on carriesSettings: a full name is used even when a setting is missing.
        if (const std::wstring* name = metadata.Text(icc::NameKey(i))) {
            StoreUnicodeName(record, Utf8FromWide(*name), where, palette);
        } else {
            // The profile's own name fields, 7-bit ASCII as profiles keep them.
            StoreCp1252Name(record,
                            UpToTerminator(prefix, sizeof prefix) + UpToTerminator(root, sizeof root) +
                                UpToTerminator(suffix, sizeof suffix),
                            where, palette);
        }
        // Without the full settings the type stays zero with them, for the command to fill in.
        if (palette.carriesSettings) {
            const long value = metadata.Number(icc::TypeKey(i), type.Largest());
            type.Set(record, static_cast<std::uint32_t>(std::max(0l, value)));
        }
        const auto rgb = RgbOfPcs(pcs, xyzSpace, converter);
        record.red = rgb[0], record.green = rgb[1], record.blue = rgb[2];
        // Adding 128 rounds to the nearest step of 257. An ink of 200 is written as 51400 and
        // comes back as 51528 / 257 = 200; the highest value, 65535, gives 255, so the result fits
        // a byte.
        for (size_t k = 0; k < sizeof record.output; ++k)
            record.output[k] = static_cast<BYTE>((colorants[k] + 128) / 257);
        palette.records.push_back(record);
    }
    return palette;
}

const FormatCodec kIccCodec = {WriteIcc, ReadIcc};

}  // namespace tool
