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
        record.printer = 3, record.substrate = 4, record.mode = 5, record.resolution = 6, record.inkType = 7;
        record.paperType = 8;
        record.output[6] = record.output[7] = 0;
    }
    return selection;
}

struct NamedColour {
    std::string name;
    cmsCIELab lab;
    std::vector<cmsUInt16Number> colorants;
};

// What Little CMS itself reads from a profile's named-colour and metadata tags.
struct ProfileAsRead {
    cmsColorSpaceSignature space;
    std::vector<NamedColour> colours;
    std::map<std::wstring, std::wstring> metadata;
};

ProfileAsRead ReadWithLittleCms(const std::string& bytes) {
    UniqueProfile profile(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
    EXPECT_TRUE(profile);
    if (!profile) return {};
    EXPECT_GE(cmsGetProfileVersion(profile.get()), 4.0);
    EXPECT_EQ(cmsGetDeviceClass(profile.get()), cmsSigNamedColorClass);
    EXPECT_EQ(cmsGetPCS(profile.get()), cmsSigLabData);
    ProfileAsRead read{cmsGetColorSpace(profile.get()), {}, {}};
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
    const auto dictionary = static_cast<cmsHANDLE>(cmsReadTag(profile.get(), cmsSigMetaTag));
    EXPECT_NE(dictionary, nullptr);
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
    const Case cases[] = {{-1, cmsSigCmykData},  {3, cmsSigCmykData},   {4, cmsSig6colorData},
                          {5, cmsSig6colorData}, {6, cmsSig8colorData}, {7, cmsSig8colorData}};
    for (const Case& c : cases) {
        ExportSelection selection{"inks", {EveryField(1, "a"), EveryField(1, "b")}};
        for (PR_PALETTE_RECORD_V3& record : selection.records) std::fill(record.output, record.output + 8, 0);
        if (c.ink >= 0) selection.records[1].output[c.ink] = 200;
        EXPECT_EQ(ReadWithLittleCms(WriteIcc(selection)).space, c.space) << "ink " << c.ink;
    }
}

TEST(IccFormat, LongAndClashingNamesStayUniqueAndRecognisable) {
    const std::string hundred = "A hundred characters " + std::string(79, 'z');
    const std::string clash = "Thirty-one characters in common";
    ExportSelection selection{"names", {}};
    for (const std::string& name :
         {hundred, clash + " one", clash + " two", clash, std::string("Red"), std::string("Red")})
        selection.records.push_back(EveryField(2, name));
    const ProfileAsRead read = ReadWithLittleCms(WriteIcc(selection));
    ASSERT_EQ(read.colours.size(), 6u);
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
    EXPECT_EQ(read.metadata.at(L"tintpal.name.0"), std::wstring(hundred.begin(), hundred.end()));
}

TEST(IccFormat, OurProfileComesBackWithNamesSettingsTypesAndInks) {
    const ExportSelection selection = OneCombination();
    const ImportedPalette palette = ReadIcc(WriteIcc(selection), "out.icc");
    EXPECT_TRUE(palette.carriesSettings);
    EXPECT_TRUE(palette.warnings.empty());
    ASSERT_EQ(palette.records.size(), selection.records.size());
    for (size_t i = 0; i < selection.records.size(); ++i) {
        const PR_PALETTE_RECORD_V3& was = selection.records[i];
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
    selection.records[2].printer = 9;
    const std::string message = WriteFailure(selection);
    EXPECT_NE(message.find("holds 2 (printer 3 substrate 4 mode 5 resolution 6 ink 7 paper 8; "
                           "printer 9 substrate 4 mode 5 resolution 6 ink 7 paper 8)"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("choose one with --printer"), std::string::npos) << message;
    EXPECT_NE(WriteFailure(ExportSelection{"empty", {}}), "");
}

TEST(IccFormat, MoreNamedColoursThanLittleCmsKeepsAreRefused) {
    const ExportSelection selection{"many", std::vector<PR_PALETTE_RECORD_V3>(65537, EveryField(1, "same"))};
    EXPECT_NE(
        WriteFailure(selection).find("holds at most 65536 named colours, and the selection holds 65537"),
        std::string::npos);
}

// A named-colour profile as another program makes it: a prefix, CMYK
// colorants, no metadata of ours but one foreign name entry.
std::string OtherProgramsProfile() {
    UniqueProfile profile(cmsCreateProfilePlaceholder(nullptr));
    cmsSetProfileVersion(profile.get(), 2.4);
    cmsSetDeviceClass(profile.get(), cmsSigNamedColorClass);
    cmsSetColorSpace(profile.get(), cmsSigCmykData);
    cmsSetPCS(profile.get(), cmsSigLabData);
    UniqueNamedColorList list(cmsAllocNamedColorList(nullptr, 2, 4, "Maker ", " C"));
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
    EXPECT_FALSE(palette.carriesSettings);
    ASSERT_EQ(palette.records.size(), 2u);
    const PR_PALETTE_RECORD_V3& red = palette.records[0];
    EXPECT_EQ(NameOf(red), "Maker Red 1 C");
    EXPECT_EQ((std::array<int, 3>{red.red, red.green, red.blue}), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ((std::array<int, 5>{red.output[0], red.output[1], red.output[2], red.output[3], red.output[4]}),
              (std::array<int, 5>{0, 128, 255, 0, 0}));
    const PR_PALETTE_RECORD_V3& white = palette.records[1];
    EXPECT_EQ(NameOf(white), "Wei\xDF ?");
    EXPECT_EQ(palette.namesChanged, 1u);
    EXPECT_EQ(white.output[3], 1);  // 300 / 257, rounded
    EXPECT_EQ(white.printer + white.type, 0);
}

TEST(IccFormat, MalformedProfilesFailNamingTheFileAndOffset) {
    const std::string written = WriteIcc(OneCombination());
    UniqueProfile srgb(cmsCreate_sRGBProfile());
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(srgb.get(), nullptr, &size);
    std::string srgbBytes(size, '\0');
    cmsSaveProfileToMem(srgb.get(), srgbBytes.data(), &size);
    // A tag whose data no longer starts with its type's signature.
    const auto damaged = [&written](const char* type, size_t& at) {
        at = written.find(type, 128 + 4 + 12 * 5);
        std::string bytes = written;
        bytes.replace(at, 4, "xxxx");
        return bytes;
    };
    size_t namedColours = 0, metadata = 0;
    const std::string badNamedColours = damaged("ncl2", namedColours),
                      badMetadata = damaged("dict", metadata);
    // A dictionary record whose name lies beyond the tag: Little CMS is
    // never given it.
    std::string nameBeyondTheTag = written;
    nameBeyondTheTag.replace(metadata + 16, 4, "\x7f\xff\xff\x00", 4);
    struct Case {
        std::string bytes, message;
    };
    const Case cases[] = {
        {nameBeyondTheTag,
         "in.icc: offset " + std::to_string(metadata) + ": the metadata dictionary is damaged"},
        {badNamedColours,
         "in.icc: offset " + std::to_string(namedColours) + ": the named-colour tag is missing or damaged"},
        {badMetadata, "in.icc: offset " + std::to_string(metadata) + ": the metadata dictionary is damaged"},
        {"", "in.icc: offset 0: not an ICC profile that Little CMS can read"},
        {written.substr(0, 100), "in.icc: offset 100: the profile is cut short: its header gives"},
        {written.substr(0, written.size() / 2), "in.icc: offset " + std::to_string(written.size() / 2)},
        {srgbBytes, "in.icc: offset 12: the profile is not a named-colour profile"},
    };
    for (const Case& c : cases) {
        const std::string message = ReadFailure(c.bytes);
        EXPECT_NE(message.find(c.message), std::string::npos) << "got: " << message;
    }
}

}  // namespace
}  // namespace tool
