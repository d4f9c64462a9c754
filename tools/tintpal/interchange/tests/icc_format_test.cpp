#include "icc_format.h"

#include <gtest/gtest.h>

#include <map>

#include "format_error.h"
#include "interchange_fixtures.h"
#include "lab_colour.h"
#include "lcms_owners.h"
#include "palette_names.h"

namespace tool {
namespace {

// One settings combination of the test names, inks up to the sixth.
ExportSelection OneCombination() {
    ExportSelection selection = TestSelection();
    for (PR_PALETTE_RECORD_V3& record : selection.records) {
        // TestSelection gives each record settings of its own, which WriteIcc refuses, so they are
        // made equal here. The expected metadata and the refusal message further down repeat these
        // numbers.
        record.printer = 3, record.substrate = 4, record.mode = 5, record.resolution = 6, record.inkType = 7;
        record.paperType = 8;
        // The last two inks must be zero, or the profile would become an 8-colour one and the
        // tests that expect six colorants would fail.
        record.output[6] = record.output[7] = 0;
    }
    return selection;
}

struct NamedColour {
    std::string name;
    cmsCIELab lab;
    // Holds as many values as the profile's colour space has channels, at 16 bits each.
    std::vector<cmsUInt16Number> colorants;
};

// What Little CMS itself reads from a profile's named-colour and metadata tags.
struct ProfileAsRead {
    cmsColorSpaceSignature space;
    cmsUInt32Number version;  // as the header encodes it
    std::vector<NamedColour> colours;
    std::map<std::wstring, std::wstring> metadata;
    bool hasMetadata;
};

ProfileAsRead ReadWithLittleCms(const std::string& bytes) {
    UniqueProfile profile(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
    EXPECT_TRUE(profile);
    if (!profile) return {};
    EXPECT_EQ(cmsGetDeviceClass(profile.get()), cmsSigNamedColorClass);
    EXPECT_EQ(cmsGetPCS(profile.get()), cmsSigLabData);
    ProfileAsRead read{cmsGetColorSpace(profile.get()),
                       cmsGetEncodedICCversion(profile.get()),
                       {},
                       {},
                       bool(cmsIsTag(profile.get(), cmsSigMetaTag))};
    const auto* list = static_cast<cmsNAMEDCOLORLIST*>(cmsReadTag(profile.get(), cmsSigNamedColor2Tag));
    EXPECT_NE(list, nullptr);
    for (cmsUInt32Number i = 0; list && i < cmsNamedColorCount(list); ++i) {
        char name[cmsMAX_PATH];
        cmsUInt16Number pcs[3], colorants[cmsMAXCHANNELS];
        EXPECT_TRUE(cmsNamedColorInfo(list, i, name, nullptr, nullptr, pcs, colorants));
        NamedColour colour{name, {}, {}};
        cmsLabEncoded2FloatV2(&colour.lab, pcs);
        colour.colorants.assign(colorants, colorants + cmsChannelsOf(read.space));
        read.colours.push_back(colour);
    }
    const auto dictionary =
        read.hasMetadata ? static_cast<cmsHANDLE>(cmsReadTag(profile.get(), cmsSigMetaTag)) : nullptr;
    EXPECT_EQ(dictionary != nullptr, read.hasMetadata);
    for (const cmsDICTentry* e = dictionary ? cmsDictGetEntryList(dictionary) : nullptr; e;
         e = cmsDictNextEntry(e))
        read.metadata[e->Name] = e->Value;
    return read;
}

std::string WriteFailure(const ExportSelection& selection) {
    try {
        WriteIcc(selection);
    } catch (const FormatError& failure) {
        return failure.what();
    }
    return "";
}

std::string ReadFailure(const std::string& bytes) {
    try {
        ReadIcc(bytes, "in.icc");
    } catch (const FormatError& failure) {
        return failure.what();
    }
    return "";
}

TEST(IccFormat, LittleCmsReadsNamesPcsColorantsAndMetadata) {
    const ExportSelection selection = OneCombination();
    const ProfileAsRead read = ReadWithLittleCms(WriteIcc(selection));
    EXPECT_EQ(read.space, cmsSig6colorData);
    EXPECT_EQ(read.version, 0x04300000u);
    ASSERT_EQ(read.colours.size(), selection.records.size());
    const LabConverter converter;
    for (size_t i = 0; i < selection.records.size(); ++i) {
        const PR_PALETTE_RECORD_V3& record = selection.records[i];
        const NamedColour& colour = read.colours[i];
        const Lab lab = converter.LabOf(record.red, record.green, record.blue);
        EXPECT_NEAR(colour.lab.L, lab.L, 0.01) << i;
        EXPECT_NEAR(colour.lab.a, lab.a, 0.01) << i;
        EXPECT_NEAR(colour.lab.b, lab.b, 0.01) << i;
        ASSERT_EQ(colour.colorants.size(), 6u);
        for (size_t k = 0; k < 6; ++k)
            EXPECT_EQ(colour.colorants[k], record.output[k] * 257) << i << " ink " << k;
        EXPECT_EQ(read.metadata.at(L"tintpal.type." + std::to_wstring(i)), std::to_wstring(record.type));
    }
    EXPECT_EQ(read.colours[0].name, "Plain 100");
    // 8-bit characters are ASCII in the tag, Unicode in the dictionary.
    EXPECT_EQ(read.colours[1].name, "R?tlich Caf? ? ??");
    EXPECT_EQ(read.metadata.at(L"tintpal.name.1"), L"R\u00F6tlich Caf\u00E9 \u20AC \u00AB\u00BB");
    EXPECT_EQ(read.colours[2].name, "Tab?here??");
    EXPECT_EQ(read.colours[4].name, "");
    const std::map<std::wstring, std::wstring> settings = {
        {L"tintpal.printer", L"3"},    {L"tintpal.substrate", L"4"}, {L"tintpal.mode", L"5"},
        {L"tintpal.resolution", L"6"}, {L"tintpal.ink", L"7"},       {L"tintpal.paper", L"8"}};
    for (const auto& [key, value] : settings) EXPECT_EQ(read.metadata.at(key), value);
}

TEST(IccFormat, ColourSpaceFollowsTheHighestInkInUse) {
    struct Case {
        int ink;  // the one non-zero ink, -1 for none
        cmsColorSpaceSignature space;
    };
    // Ink indexes start at 0, so index 3 is the fourth ink and still fits CMYK. Index 4 already
    // needs the 6-colour space and index 6 the 8-colour one; a selection without ink falls back to
    // CMYK.
    const Case cases[] = {{-1, cmsSigCmykData},  {3, cmsSigCmykData},   {4, cmsSig6colorData},
                          {5, cmsSig6colorData}, {6, cmsSig8colorData}, {7, cmsSig8colorData}};
    for (const Case& c : cases) {
        ExportSelection selection{"inks", {EveryField(1, "a"), EveryField(1, "b")}};
        // EveryField puts values in the inks, so they are cleared first to leave `c.ink` as the
        // highest one in use.
        for (PR_PALETTE_RECORD_V3& record : selection.records) std::fill(record.output, record.output + 8, 0);
        // The ink is set in the second record, so a writer that looked at the first record alone
        // would choose the wrong space.
        if (c.ink >= 0) selection.records[1].output[c.ink] = 200;
        EXPECT_EQ(ReadWithLittleCms(WriteIcc(selection)).space, c.space) << "ink " << c.ink;
    }
}

TEST(IccFormat, LongAndClashingNamesStayUniqueAndRecognisable) {
    // 21 characters and 79 more make 100. `clash` has exactly 31, the longest name that the tag
    // can hold.
    const std::string hundred = "A hundred characters " + std::string(79, 'z');
    const std::string clash = "Thirty-one characters in common";
    ExportSelection selection{"names", {}};
    for (const std::string& name :
         {hundred, clash + " one", clash + " two", clash, std::string("Red"), std::string("Red")})
        selection.records.push_back(EveryField(2, name));
    const ProfileAsRead read = ReadWithLittleCms(WriteIcc(selection));
    ASSERT_EQ(read.colours.size(), 6u);
    // A name that is too long or already taken gets " #" and its position counted from 1, and is
    // cut so that the total stays within 31: 28 characters and " #2" make 31. The fourth name fits
    // as it is and is kept whole, as is the first "Red"; the second "Red" is the sixth colour and
    // becomes "Red #6".
    const std::vector<std::string> expected = {"A hundred characters zzzzzzz #1",
                                               "Thirty-one characters in com #2",
                                               "Thirty-one characters in com #3",
                                               "Thirty-one characters in common",
                                               "Red",
                                               "Red #6"};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(read.colours[i].name, expected[i]);
        EXPECT_LE(read.colours[i].name.size(), 31u);
    }
    // The dictionary keeps the full name. Widening character by character is correct here because
    // the name is plain ASCII.
    EXPECT_EQ(read.metadata.at(L"tintpal.name.0"), std::wstring(hundred.begin(), hundred.end()));
}

TEST(IccFormat, OurProfileComesBackWithNamesSettingsTypesAndInks) {
    const ExportSelection selection = OneCombination();
    const ImportedPalette palette = ReadIcc(WriteIcc(selection), "out.icc");
    EXPECT_TRUE(palette.carriesSettings);
    // The name that fills its field is cut to what an import stores, and
    // that with control characters has spaces for them.
    ASSERT_EQ(palette.warnings.size(), 1u);
    EXPECT_NE(palette.warnings[0].find("named colour 6: the name is longer than 100 characters"),
              std::string::npos)
        << palette.warnings[0];
    EXPECT_EQ(palette.namesChanged, 1);
    ASSERT_EQ(palette.records.size(), selection.records.size());
    for (size_t i = 0; i < selection.records.size(); ++i) {
        const PR_PALETTE_RECORD_V3 was = AsImported(selection.records[i]);
        const PR_PALETTE_RECORD_V3& is = palette.records[i];
        // The dictionary has Unicode only: bytes that the code page leaves
        // undefined come back as '?'.
        if (i != 3) {
            EXPECT_EQ(NameOf(is), NameOf(was)) << i;
        }
        EXPECT_EQ((std::array<int, 7>{is.printer, is.substrate, is.mode, is.resolution, is.inkType,
                                      is.paperType, is.type}),
                  (std::array<int, 7>{was.printer, was.substrate, was.mode, was.resolution, was.inkType,
                                      was.paperType, was.type}))
            << i;
        EXPECT_EQ((std::array<int, 3>{is.red, is.green, is.blue}),
                  (std::array<int, 3>{was.red, was.green, was.blue}))
            << i;
        EXPECT_TRUE(std::equal(is.output, is.output + 8, was.output)) << i;
    }
    EXPECT_EQ(NameOf(palette.records[3]), "Undefined ?????");
}

TEST(IccFormat, SeveralSettingsCombinationsAreRefusedNamingThem) {
    ExportSelection selection = OneCombination();
    // One differing field in one record is enough to make a second combination. The message lists
    // each combination once, however many records share it.
    selection.records[2].printer = 9;
    const std::string message = WriteFailure(selection);
    EXPECT_NE(message.find("holds 2 (printer 3 substrate 4 mode 5 resolution 6 ink 7 paper 8; "
                           "printer 9 substrate 4 mode 5 resolution 6 ink 7 paper 8)"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("choose one with --printer"), std::string::npos) << message;
    // An empty selection has no settings at all and must be refused too.
    EXPECT_NE(WriteFailure(ExportSelection{"empty", {}}), "");
}

TEST(IccFormat, MoreNamedColoursThanLittleCmsKeepsAreRefused) {
    // 65537 is one more than the limit. The records are identical, so their settings agree and the
    // refusal can only be about the count.
    const ExportSelection selection{"many", std::vector<PR_PALETTE_RECORD_V3>(65537, EveryField(1, "same"))};
    EXPECT_NE(
        WriteFailure(selection).find("holds at most 65536 named colours, and the selection holds 65537"),
        std::string::npos);
}

// A named-colour profile as another program makes it: a prefix, CMYK
// colorants (or `coordinates` of them), no metadata of ours but one foreign
// name entry.
std::string OtherProgramsProfile(cmsUInt32Number coordinates = 4) {
    UniqueProfile profile(cmsCreateProfilePlaceholder(nullptr));
    cmsSetProfileVersion(profile.get(), 2.4);
    cmsSetDeviceClass(profile.get(), cmsSigNamedColorClass);
    cmsSetColorSpace(profile.get(), cmsSigCmykData);
    cmsSetPCS(profile.get(), cmsSigLabData);
    UniqueNamedColorList list(cmsAllocNamedColorList(nullptr, 2, coordinates, "Maker ", " C"));
    const cmsCIELab labs[] = {{54.29, 80.81, 69.89}, {100, 0, 0}};
    const char* names[] = {"Red 1", "White"};
    for (int i = 0; i < 2; ++i) {
        cmsUInt16Number pcs[3],
            colorants[cmsMAXCHANNELS] = {0, 32896, 65535, static_cast<cmsUInt16Number>(i * 300)};
        cmsFloat2LabEncodedV2(pcs, &labs[i]);
        cmsAppendNamedColor(list.get(), names[i], pcs, colorants);
    }
    cmsWriteTag(profile.get(), cmsSigNamedColor2Tag, list.get());
    UniqueDict dictionary(cmsDictAlloc(nullptr));
    cmsDictAddEntry(dictionary.get(), L"tintpal.name.1", L"Wei\u00DF \u2603", nullptr, nullptr);
    cmsWriteTag(profile.get(), cmsSigMetaTag, dictionary.get());
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile.get(), nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(profile.get(), bytes.data(), &size);
    return bytes;
}

TEST(IccFormat, OtherProgramsProfilesGiveNamesColoursAndInks) {
    const ImportedPalette palette = ReadIcc(OtherProgramsProfile(), "other.icc");
    // A name entry under our prefix is not enough to count as carrying settings.
    EXPECT_FALSE(palette.carriesSettings);
    ASSERT_EQ(palette.records.size(), 2u);
    const PR_PALETTE_RECORD_V3& red = palette.records[0];
    EXPECT_EQ(NameOf(red), "Maker Red 1 C");
    EXPECT_EQ((std::array<int, 3>{red.red, red.green, red.blue}), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ((std::array<int, 5>{red.output[0], red.output[1], red.output[2], red.output[3], red.output[4]}),
              (std::array<int, 5>{0, 128, 255, 0, 0}));
    const PR_PALETTE_RECORD_V3& white = palette.records[1];
    // The dictionary entry takes precedence over the tag's "Maker White C".
    EXPECT_EQ(NameOf(white), "Wei\xDF ?");
    EXPECT_EQ(palette.namesChanged, 1);
    EXPECT_EQ(white.output[3], 1);  // 300 / 257, rounded
    EXPECT_EQ(white.printer + white.type, 0);
}

TEST(IccFormat, AProfileWithoutDeviceCoordinatesGivesNoInks) {
    const ImportedPalette palette = ReadIcc(OtherProgramsProfile(0), "other.icc");
    ASSERT_EQ(palette.records.size(), 2u);
    for (const PR_PALETTE_RECORD_V3& record : palette.records)
        EXPECT_TRUE(std::all_of(record.output, record.output + 8, [](BYTE ink) { return ink == 0; }));
    EXPECT_EQ(NameOf(palette.records[0]), "Maker Red 1 C");
}

// Warnings name where in the profile, not the file, which the command names.
TEST(IccFormat, WarningsSayWhatWasLeftOutOnce) {
    UniqueProfile profile(cmsCreateProfilePlaceholder(nullptr));
    cmsSetProfileVersion(profile.get(), 4.3);
    cmsSetDeviceClass(profile.get(), cmsSigNamedColorClass);
    cmsSetColorSpace(profile.get(), cmsSig10colorData);
    cmsSetPCS(profile.get(), cmsSigLabData);
    UniqueNamedColorList list(cmsAllocNamedColorList(nullptr, 1, 10, "", ""));
    cmsUInt16Number pcs[3] = {0x8000, 0x8000, 0x8000}, colorants[cmsMAXCHANNELS] = {};
    for (int k = 0; k < 10; ++k) colorants[k] = static_cast<cmsUInt16Number>(257 * (k + 1));
    cmsAppendNamedColor(list.get(), "Ten", pcs, colorants);
    cmsWriteTag(profile.get(), cmsSigNamedColor2Tag, list.get());
    UniqueDict dictionary(cmsDictAlloc(nullptr));
    cmsDictAddEntry(dictionary.get(), L"tintpal.name.0",
                    std::wstring(kLongestImportedName + 10, L'x').c_str(), nullptr, nullptr);
    cmsWriteTag(profile.get(), cmsSigMetaTag, dictionary.get());
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile.get(), nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(profile.get(), bytes.data(), &size);

    const ImportedPalette palette = ReadIcc(bytes, "ten.icc");
    ASSERT_EQ(palette.records.size(), 1u);
    EXPECT_EQ(std::vector<int>(palette.records[0].output, palette.records[0].output + 8),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    const std::vector<std::string> warnings = {
        "the profile has 10 colorants; a record keeps the first 8",
        "named colour 1: the name is longer than " + std::to_string(kLongestImportedName) +
            " characters and was cut to \"" + std::string(kLongestImportedName, 'x') + "\""};
    EXPECT_EQ(palette.warnings, warnings);
}

std::string BigEndian(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

// A profile's bytes to damage in place: its numbers, and its tag entries and
// their data by signature.
class ProfileBytes {
public:
    explicit ProfileBytes(std::string bytes) : bytes_(std::move(bytes)) {}

    std::uint32_t Get(size_t at) const {
        std::uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes_.at(at + i));
        return value;
    }
    ProfileBytes& Set(size_t at, std::uint32_t value) { return Put(at, BigEndian(value)); }
    ProfileBytes& Put(size_t at, const std::string& bytes) {
        bytes_.replace(at, bytes.size(), bytes);
        return *this;
    }
    // Where the first entry of `signature` lies in the tag table.
    size_t Entry(const char* signature) const {
        for (size_t i = 0, count = Get(128); i < count; ++i)
            if (bytes_.compare(132 + 12 * i, 4, signature) == 0) return 132 + 12 * i;
        ADD_FAILURE() << "no tag " << signature;
        return 0;
    }
    std::uint32_t DataOf(const char* signature) const { return Get(Entry(signature) + 4); }
    std::uint32_t SizeOf(const char* signature) const { return Get(Entry(signature) + 8); }
    std::vector<std::string> Signatures() const {
        std::vector<std::string> signatures;
        for (size_t i = 0, count = Get(128); i < count; ++i)
            signatures.push_back(bytes_.substr(132 + 12 * i, 4));
        return signatures;
    }
    const std::string& Bytes() const { return bytes_; }
    size_t Size() const { return bytes_.size(); }

private:
    std::string bytes_;
};

// A metadata dictionary of one record, its name `nameLength` bytes long.
std::string DictionaryOfOneRecord(std::uint32_t nameLength) {
    return "dict" + BigEndian(0) + BigEndian(1) + BigEndian(16) + BigEndian(32) + BigEndian(nameLength) +
           BigEndian(32) + BigEndian(2);
}

// Our profile made hostile: the copyright's entry renamed 'meta' points at
// the metadata dictionary, and the dictionary's own entry at a damaged one
// written where the copyright was, whose name is 0x7FFFFFFE bytes long.
// With the header's size cut to where the dictionary starts, Little CMS
// 2.14 skips the first 'meta' entry as running past the profile and reads
// the second, writing past its own block.
ProfileBytes Hostile(const std::string& written, bool cutHeaderSize) {
    ProfileBytes profile(written);
    const size_t copyright = profile.Entry("cprt"), metadata = profile.Entry("meta");
    const std::uint32_t dictionaryAt = profile.Get(metadata + 4), dictionarySize = profile.Get(metadata + 8);
    const std::uint32_t copyrightAt = profile.Get(copyright + 4), copyrightSize = profile.Get(copyright + 8);
    profile.Put(copyright, "meta").Set(copyright + 4, dictionaryAt).Set(copyright + 8, dictionarySize);
    profile.Set(metadata + 4, copyrightAt).Set(metadata + 8, copyrightSize);
    profile.Put(copyrightAt, DictionaryOfOneRecord(0x7FFFFFFE));
    if (cutHeaderSize) profile.Set(0, dictionaryAt);
    return profile;
}

TEST(IccFormat, MalformedProfilesFailNamingTheFileAndOffset) {
    const ProfileBytes written(WriteIcc(OneCombination()));
    const std::string size = std::to_string(written.Size());
    UniqueProfile srgb(cmsCreate_sRGBProfile());
    cmsUInt32Number srgbSize = 0;
    cmsSaveProfileToMem(srgb.get(), nullptr, &srgbSize);
    std::string srgbBytes(srgbSize, '\0');
    cmsSaveProfileToMem(srgb.get(), srgbBytes.data(), &srgbSize);

    const size_t copyrightEntry = written.Entry("cprt"), metadataEntry = written.Entry("meta");
    const std::uint32_t namedColours = written.DataOf("ncl2"), metadata = written.DataOf("meta");
    const size_t copyright = written.DataOf("cprt"), tableEnd = 132 + 12 * written.Get(128);
    const auto changed = [&written] { return ProfileBytes(written); };
    const auto at = [](size_t offset) { return "in.icc: offset " + std::to_string(offset) + ": "; };
    // Two entries of one tag, each pointing at the one dictionary.
    ProfileBytes twice = changed();
    twice.Put(copyrightEntry, "meta")
        .Set(copyrightEntry + 4, metadata)
        .Set(copyrightEntry + 8, written.SizeOf("meta"));
    struct Case {
        const char* what;
        std::string bytes, message;
    };
    const Case cases[] = {
        {"hostile", Hostile(written.Bytes(), true).Bytes(),
         at(0) + "the header gives the profile's size as " + std::to_string(metadata) +
             " bytes, and the file has " + size},
        {"hostile, the header's size as written", Hostile(written.Bytes(), false).Bytes(),
         at(copyright) +
             "the metadata dictionary is damaged: record 1's name (2147483646 bytes at 32) lies " +
             "beyond the tag's " + std::to_string(written.SizeOf("cprt")) + " bytes"},
        {"a tag listed twice", twice.Bytes(),
         at(metadataEntry) + "the tag table lists 'meta' twice, in entries 2 and 5"},
        {"a byte after the profile", written.Bytes() + "x",
         at(0) + "the header gives the profile's size as " + size + " bytes, and the file has " +
             std::to_string(written.Size() + 1)},
        {"too many tags", changed().Set(128, 0x10000000).Bytes(),
         at(128) + "the tag table lists 268435456 tags, and the file has room for " +
             std::to_string((written.Size() - 132) / 12)},
        {"a tag past the end",
         changed().Set(written.Entry("ncl2") + 8, static_cast<std::uint32_t>(written.Size())).Bytes(),
         at(written.Entry("ncl2")) + "tag 'ncl2' (entry 4) runs to byte " +
             std::to_string(namedColours + written.Size()) + ", past the end of the file at byte " + size},
        {"a tag in the header", changed().Set(written.Entry("desc") + 4, 100).Bytes(),
         at(written.Entry("desc")) +
             "tag 'desc' (entry 1) starts at byte 100, inside the header and tag table, " +
             "which end at byte " + std::to_string(tableEnd)},
        {"a tag too short for its type", changed().Set(written.Entry("wtpt") + 8, 4).Bytes(),
         at(written.Entry("wtpt")) + "tag 'wtpt' (entry 3) has 4 bytes, too few for its type"},
        {"a dictionary of another type", changed().Put(metadata, "xxxx").Bytes(),
         at(metadata) + "the metadata dictionary is damaged: its type is 'xxxx', not 'dict'"},
        {"a dictionary name beyond the tag", changed().Set(metadata + 16, 0x7fffff00).Bytes(),
         at(metadata) + "the metadata dictionary is damaged: record 1's name (" +
             std::to_string(written.Get(metadata + 20)) + " bytes at 2147483392) lies beyond the tag's " +
             std::to_string(written.SizeOf("meta")) + " bytes"},
        {"a dictionary value of odd length", changed().Set(metadata + 16 + 12, 3).Bytes(),
         at(metadata) + "the metadata dictionary is damaged: record 1's value has an odd length, 3 bytes"},
        {"dictionary records of an unknown length", changed().Set(metadata + 12, 20).Bytes(),
         at(metadata) +
             "the metadata dictionary is damaged: its records have 20 bytes each, not 16, 24 or 32"},
        {"more dictionary records than the tag holds", changed().Set(metadata + 8, 0x01000000).Bytes(),
         at(metadata) +
             "the metadata dictionary is damaged: its 16777216 records of 16 bytes do not fit in " +
             "the tag's " + std::to_string(written.SizeOf("meta")) + " bytes"},
        {"16 device coordinates in a 6-colour space", changed().Set(namedColours + 16, 16).Bytes(),
         at(namedColours + 16) + "the named-colour tag gives each colour 16 device coordinates, and the " +
             "profile's colour space '6CLR' has 6"},
        {"a colour space that Little CMS does not know", changed().Put(16, "abcd").Bytes(),
         at(namedColours + 16) + "the named-colour tag gives each colour 6 device coordinates, and the " +
             "profile's colour space 'abcd' is not one that Little CMS knows"},
        {"more named colours than the tag holds", changed().Set(namedColours + 12, 7).Bytes(),
         at(namedColours + 12) + "the named-colour tag lists 7 colours, and its " +
             std::to_string(written.SizeOf("ncl2")) + " bytes hold 6"},
        {"a named-colour tag of another type", changed().Put(namedColours, "xxxx").Bytes(),
         at(namedColours) + "the named-colour tag is damaged: its type is 'xxxx', not 'ncl2'"},
        {"no named-colour tag", changed().Put(written.Entry("ncl2"), "ncl3").Bytes(),
         at(128) + "the named-colour tag is missing"},
        {"a version that Little CMS does not read", changed().Set(8, 0x06000000).Bytes(),
         at(0) + "not an ICC profile that Little CMS can read (Unsupported profile version '0x6000000')"},
        {"no profile signature", changed().Put(36, "ACSP").Bytes(),
         at(36) + "not an ICC profile: it lacks the profile signature 'acsp'"},
        {"text", std::string(200, 'x'), at(36) + "not an ICC profile: it lacks the profile signature 'acsp'"},
        {"empty", "", at(0) + "not an ICC profile: its 0 bytes are too few for a header and a tag table"},
        {"a header of 128 bytes", changed().Set(0, 128).Bytes().substr(0, 128),
         at(0) + "not an ICC profile: its 128 bytes are too few for a header and a tag table"},
        {"the header's first 100 bytes", written.Bytes().substr(0, 100),
         at(100) + "the profile is cut short: its header gives " + size + " bytes"},
        {"half", written.Bytes().substr(0, written.Size() / 2),
         at(written.Size() / 2) + "the profile is cut short: its header gives " + size + " bytes"},
        {"an sRGB profile", srgbBytes, at(12) + "the profile is not a named-colour profile"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadFailure(c.bytes), c.message) << c.what;
}

TEST(IccFormat, Version2HasTheSameNamedColoursInItsOwnTypesAndNoDictionary) {
    ExportSelection selection = OneCombination();
    const ProfileBytes version4(WriteIcc(selection));
    selection.iccVersion = 2;
    const ProfileBytes version2(WriteIcc(selection));
    const ProfileAsRead read = ReadWithLittleCms(version2.Bytes());
    EXPECT_EQ(read.version, 0x02400000u);
    EXPECT_FALSE(read.hasMetadata);
    // Text tags in the types of version 2; the named colours, their PCS in
    // the legacy 16-bit Lab encoding, in the same bytes as version 4's.
    const std::map<std::string, std::string> types = {
        {"desc", "desc"}, {"cprt", "text"}, {"wtpt", "XYZ "}, {"ncl2", "ncl2"}};
    std::vector<std::string> signatures;
    for (const auto& tag : types) signatures.push_back(tag.first);
    std::vector<std::string> listed = version2.Signatures();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, signatures);
    for (const auto& [signature, type] : types)
        EXPECT_EQ(version2.Bytes().substr(version2.DataOf(signature.c_str()), 4), type) << signature;
    EXPECT_EQ(version2.Bytes().substr(version2.DataOf("ncl2"), version2.SizeOf("ncl2")),
              version4.Bytes().substr(version4.DataOf("ncl2"), version4.SizeOf("ncl2")));

    // It comes back as another program's profile: the names of the
    // named-colour tag, the colours and inks, no settings or types.
    const ImportedPalette palette = ReadIcc(version2.Bytes(), "v2.icc");
    EXPECT_FALSE(palette.carriesSettings);
    ASSERT_EQ(palette.records.size(), selection.records.size());
    for (size_t i = 0; i < palette.records.size(); ++i) {
        const PR_PALETTE_RECORD_V3& was = selection.records[i];
        const PR_PALETTE_RECORD_V3& is = palette.records[i];
        EXPECT_EQ(NameOf(is), read.colours[i].name) << i;
        EXPECT_EQ((std::array<int, 3>{is.red, is.green, is.blue}),
                  (std::array<int, 3>{was.red, was.green, was.blue}))
            << i;
        EXPECT_TRUE(std::equal(is.output, is.output + 8, was.output)) << i;
        EXPECT_EQ(is.printer + is.substrate + is.mode + is.resolution + is.inkType + is.paperType + is.type,
                  0)
            << i;
    }
    selection.iccVersion = 3;
    EXPECT_EQ(WriteFailure(selection), "an ICC profile is written in version 4 or 2, not 3");
}

}  // namespace
}  // namespace tool
