#include <cmath>
#include <map>

#include "format_error.h"
#include "formats.h"
#include "icc_format.h"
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
    auto message = static_cast<std::string*>(cmsGetContextUserData(context));
    if (message->empty()) *message = text;
}

std::uint32_t BigEndian32(const std::string& bytes, size_t at) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Where a tag's data starts in the profile, from the tag table after the
// 128-byte header; the table's own offset when the tag is not listed.
size_t TagOffset(const std::string& bytes, cmsTagSignature signature) {
    const size_t table = 128;
    if (bytes.size() < table + 4) return table;
    const std::uint32_t count = BigEndian32(bytes, table);
    for (size_t i = 0; i < count && table + 4 + 12 * (i + 1) <= bytes.size(); ++i) {
        const size_t entry = table + 4 + 12 * i;
        if (BigEndian32(bytes, entry) == signature) return BigEndian32(bytes, entry + 4);
    }
    return table;
}

std::string Offset(size_t offset) { return ": offset " + std::to_string(offset) + ": "; }

// What a metadata dictionary in the profile's bytes is, before Little CMS
// reads it: Little CMS 2.14 writes past its own blocks on some damaged
// dictionaries, so only one whose every record lies within the tag is given
// to it. Ours, with names and values only, has records of 16 bytes; one
// with display names (longer records) is another program's and not read.
enum class Dictionary { none, plain, withDisplayNames, damaged };

Dictionary DictionaryIn(const std::string& bytes) {
    const size_t table = 128;
    if (bytes.size() < table + 4) return Dictionary::none;
    const std::uint64_t tags = BigEndian32(bytes, table);
    for (std::uint64_t i = 0; i < tags && table + 4 + 12 * (i + 1) <= bytes.size(); ++i) {
        const size_t entry = table + 4 + 12 * static_cast<size_t>(i);
        if (BigEndian32(bytes, entry) != cmsSigMetaTag) continue;
        const std::uint64_t start = BigEndian32(bytes, entry + 4), size = BigEndian32(bytes, entry + 8);
        if (size < 16 || start + size > bytes.size()) return Dictionary::damaged;
        const std::uint64_t records = BigEndian32(bytes, start + 8), length = BigEndian32(bytes, start + 12);
        if (length != 16)
            return length == 24 || length == 32 ? Dictionary::withDisplayNames : Dictionary::damaged;
        if (16 + records * 16 > size) return Dictionary::damaged;
        for (std::uint64_t r = 0; r < records; ++r) {
            for (size_t field = 0; field < 2; ++field) {
                const size_t at = static_cast<size_t>(start + 16 + r * 16 + field * 8);
                const std::uint64_t offset = BigEndian32(bytes, at), length16 = BigEndian32(bytes, at + 4);
                if (offset + length16 > size || length16 % 2 != 0) return Dictionary::damaged;
            }
        }
        return Dictionary::plain;
    }
    return Dictionary::none;
}

// The dictionary's entries by key; an empty map when the profile has none,
// or one of another program's with display names.
std::map<std::wstring, std::wstring> Entries(cmsHPROFILE profile, const std::string& bytes,
                                             const std::string& where) {
    std::map<std::wstring, std::wstring> entries;
    const Dictionary kind = DictionaryIn(bytes);
    if (kind == Dictionary::damaged) throw FormatError(where + "the metadata dictionary is damaged");
    if (kind != Dictionary::plain || !cmsIsTag(profile, cmsSigMetaTag)) return entries;
    const auto dictionary = static_cast<cmsHANDLE>(cmsReadTag(profile, cmsSigMetaTag));
    if (!dictionary) throw FormatError(where + "the metadata dictionary is damaged");
    for (const cmsDICTentry* entry = cmsDictGetEntryList(dictionary); entry; entry = cmsDictNextEntry(entry))
        if (entry->Name && entry->Value) entries.emplace(entry->Name, entry->Value);
    return entries;
}

// Our entries in the metadata dictionary, each number checked.
class Metadata {
public:
    Metadata(cmsHPROFILE profile, const std::string& bytes, const std::string& source)
        : where_(source + Offset(TagOffset(bytes, cmsSigMetaTag))),
          entries_(Entries(profile, bytes, where_)) {}

    // The number under `key`, or -1 when the dictionary has no such entry.
    long Number(const std::wstring& key, std::uint32_t largest) const {
        const auto entry = entries_.find(key);
        if (entry == entries_.end()) return -1;
        const std::string text = Utf8FromWide(entry->second);
        char* end = nullptr;
        const unsigned long value = text.empty() || text[0] < '0' || text[0] > '9'
                                        ? largest + 1ul
                                        : std::strtoul(text.c_str(), &end, 10);
        if (value > largest || (end && *end))
            throw FormatError(where_ + "the metadata dictionary's " + Utf8FromWide(key) + " holds \"" + text +
                              "\", not a whole number from 0 to " + std::to_string(largest));
        return static_cast<long>(value);
    }
    const std::wstring* Text(const std::wstring& key) const {
        const auto entry = entries_.find(key);
        return entry == entries_.end() ? nullptr : &entry->second;
    }

private:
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
        cmsLabEncoded2FloatV2(&lab, pcs);
    }
    return converter.RgbOf({lab.L, lab.a, lab.b});
}

}  // namespace

ImportedPalette ReadIcc(const std::string& bytes, const std::string& source) {
    std::string message;
    // A context of its own, for the messages of this profile. Declared
    // before the profile, so that the profile is closed first.
    const UniqueContext context(cmsCreateContext(nullptr, &message));
    if (!context) throw FormatError("cannot read " + source + ": Little CMS is out of memory");
    cmsSetLogErrorHandlerTHR(context.get(), KeepMessage);
    const auto because = [&message] { return message.empty() ? std::string() : " (" + message + ")"; };

    // Little CMS reads a profile cut short as if it ended there.
    if (bytes.size() >= 4 && BigEndian32(bytes, 0) > bytes.size())
        throw FormatError(source + Offset(bytes.size()) + "the profile is cut short: its header gives " +
                          std::to_string(BigEndian32(bytes, 0)) + " bytes");
    UniqueProfile profile(bytes.size() > 0xFFFFFFFFu
                              ? nullptr
                              : cmsOpenProfileFromMemTHR(context.get(), bytes.data(),
                                                         static_cast<cmsUInt32Number>(bytes.size())));
    if (!profile)
        throw FormatError(source + Offset(0) + "not an ICC profile that Little CMS can read" + because());
    if (cmsGetDeviceClass(profile.get()) != cmsSigNamedColorClass)
        throw FormatError(source + Offset(12) + "the profile is not a named-colour profile");
    const auto* list = static_cast<cmsNAMEDCOLORLIST*>(cmsReadTag(profile.get(), cmsSigNamedColor2Tag));
    if (!list)
        throw FormatError(source + Offset(TagOffset(bytes, cmsSigNamedColor2Tag)) +
                          "the named-colour tag is missing or damaged" + because());
    const cmsUInt32Number count = cmsNamedColorCount(list);
    if (count == 0) throw FormatError(source + " holds no named colour");

    const Metadata metadata(profile.get(), bytes, source);
    ImportedPalette palette;
    PR_PALETTE_RECORD_V3 settings{};
    palette.carriesSettings = true;
    for (size_t i = 0; i < kSettingsNumbers; ++i) {
        const RecordNumber& setting = RecordNumbers()[i];
        const long value = metadata.Number(icc::SettingKey(setting.name), setting.Largest());
        if (value < 0) palette.carriesSettings = false;
        setting.Set(settings, static_cast<std::uint32_t>(std::max(0l, value)));
    }

    const bool xyzSpace = cmsGetPCS(profile.get()) == cmsSigXYZData;
    const cmsUInt32Number inks = cmsChannelsOf(cmsGetColorSpace(profile.get()));
    if (inks > sizeof settings.output)
        palette.warnings.push_back("the profile has " + std::to_string(inks) +
                                   " colorants; a record keeps the first 8");
    const LabConverter converter;
    const RecordNumber& type = RecordNumbers()[kTypeNumber];
    for (cmsUInt32Number i = 0; i < count; ++i) {
        char root[cmsMAX_PATH] = {}, prefix[33] = {}, suffix[33] = {};
        cmsUInt16Number pcs[3] = {};
        cmsUInt16Number colorants[cmsMAXCHANNELS] = {};
        cmsNamedColorInfo(list, i, root, prefix, suffix, pcs, colorants);
        PR_PALETTE_RECORD_V3 record = palette.carriesSettings ? settings : PR_PALETTE_RECORD_V3{};
        const std::string where = "named colour " + std::to_string(i + 1);
        if (const std::wstring* name = metadata.Text(icc::NameKey(i)))
            SetRecordName(record, RecordNameFromUnicode(Utf8FromWide(*name), where, palette));
        else
            SetRecordName(record, UpToTerminator(prefix, sizeof prefix) + UpToTerminator(root, sizeof root) +
                                      UpToTerminator(suffix, sizeof suffix));
        if (palette.carriesSettings) {
            const long value = metadata.Number(icc::TypeKey(i), type.Largest());
            type.Set(record, static_cast<std::uint32_t>(std::max(0l, value)));
        }
        const auto rgb = RgbOfPcs(pcs, xyzSpace, converter);
        record.red = rgb[0], record.green = rgb[1], record.blue = rgb[2];
        for (size_t k = 0; k < sizeof record.output; ++k)
            record.output[k] = static_cast<BYTE>((colorants[k] + 128) / 257);
        palette.records.push_back(record);
    }
    return palette;
}

const FormatCodec kIccCodec = {WriteIcc, ReadIcc};

}  // namespace tool
