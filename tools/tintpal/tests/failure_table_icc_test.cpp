// The failure table's rows for ICC profiles: the built tool imports
// profiles made hostile or damaged from its own export, each refused in one
// line that names the file once and the offset, with nothing of Little
// CMS's own on standard error and the palette it would have written as it
// was; export's version option refused where it has no meaning; and the
// version 2 profile, as the tool reads it back and as ArgyllCMS reads it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

std::uint32_t Get(const std::string& bytes, size_t at) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

void Set(std::string& bytes, size_t at, std::uint32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

// Where the first entry of `signature` lies in the profile's tag table.
size_t Entry(const std::string& bytes, const char* signature) {
    for (size_t i = 0, count = Get(bytes, 128); i < count; ++i)
        if (bytes.compare(132 + 12 * i, 4, signature) == 0) return 132 + 12 * i;
    ADD_FAILURE() << "no tag " << signature;
    return 0;
}

std::string NameOf(const PR_PALETTE_RECORD_V3& record) {
    return std::string(record.name, strnlen(record.name, sizeof record.name));
}

class IccFailures : public ToolOnSample {
protected:
    void SetUp() override {
        ToolOnSample::SetUp();
        for (int i = 0; i < sample_.GetSize(); ++i)
            if (sample_.GetAt(i).inkType == 4) ink4_.push_back(sample_.GetAt(i));
    }

    // The sample's records of ink type 4 as the tool exports them.
    std::string Exported(const std::string& name, const std::vector<std::string>& options = {}) {
        std::vector<std::string> arguments = {"export", palette_, dir_.File(name), "--ink", "4"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ToolRun run = Tool(dir_, arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return dir_.File(name);
    }

    // The settings options that give the records of ink type 4 theirs.
    std::vector<std::string> Ink4Settings() const {
        const PR_PALETTE_RECORD_V3& first = ink4_.at(0);
        return {"--printer",    std::to_string(first.printer),
                "--substrate",  std::to_string(first.substrate),
                "--mode",       std::to_string(first.mode),
                "--resolution", std::to_string(first.resolution),
                "--ink",        "4",
                "--paper",      std::to_string(first.paperType)};
    }

    std::vector<PR_PALETTE_RECORD_V3> ink4_;
};

// Our profile made hostile as testing found it: the copyright's entry
// renamed 'meta' points at the metadata dictionary, the dictionary's own
// entry at a damaged one written where the copyright was (a name of
// 0x7FFFFFFE bytes), and, when `cutHeaderSize`, the header's size ends the
// profile where the real dictionary starts. Little CMS 2.14 then skips the
// first 'meta' entry, which runs past that size, reads the second and writes
// past the block it allocated.
std::string Hostile(std::string bytes, bool cutHeaderSize) {
    const size_t copyright = Entry(bytes, "cprt"), metadata = Entry(bytes, "meta");
    const std::uint32_t dictionaryAt = Get(bytes, metadata + 4), dictionarySize = Get(bytes, metadata + 8);
    const std::uint32_t copyrightAt = Get(bytes, copyright + 4), copyrightSize = Get(bytes, copyright + 8);
    bytes.replace(copyright, 4, "meta");
    Set(bytes, copyright + 4, dictionaryAt);
    Set(bytes, copyright + 8, dictionarySize);
    Set(bytes, metadata + 4, copyrightAt);
    Set(bytes, metadata + 8, copyrightSize);
    // A dictionary of one record, its name 0x7FFFFFFE bytes at offset 32.
    const std::uint32_t damaged[] = {0x64696374 /* dict */, 0, 1, 16, 32, 0x7FFFFFFE, 32, 2};
    for (size_t i = 0; i < 8; ++i) Set(bytes, copyrightAt + 4 * i, damaged[i]);
    if (cutHeaderSize) Set(bytes, 0, dictionaryAt);
    return bytes;
}

TEST_F(IccFailures, HostileAndDamagedProfilesAreRefusedInOneLineAndOutStaysAsItWas) {
    const std::string written = ReadFileBytes(Exported("ink4.icc"));
    const std::string size = std::to_string(written.size());
    const std::uint32_t dictionaryAt = Get(written, Entry(written, "meta") + 4);
    const std::uint32_t copyrightAt = Get(written, Entry(written, "cprt") + 4);
    const std::uint32_t copyrightSize = Get(written, Entry(written, "cprt") + 8);
    const std::uint32_t namedColours = Get(written, Entry(written, "ncl2") + 4);
    std::string coordinates = written, version = written;
    Set(coordinates, namedColours + 16, 16);
    Set(version, 8, 0x06000000);
    const struct {
        const char* name;
        std::string bytes;
        size_t offset;
        std::string reason;
    } rows[] = {
        {"hostile.icc", Hostile(written, true), 0,
         "the header gives the profile's size as " + std::to_string(dictionaryAt) +
             " bytes, and the file has " + size},
        {"hostile-whole.icc", Hostile(written, false), copyrightAt,
         "the metadata dictionary is damaged: record 1's name (2147483646 bytes at 32) lies beyond the "
         "tag's " +
             std::to_string(copyrightSize) + " bytes"},
        {"coordinates.icc", coordinates, namedColours + 16,
         "the named-colour tag gives each colour 16 device coordinates, and the profile's colour space "
         "'6CLR' "
         "has 6"},
        {"version.icc", version, 0,
         "not an ICC profile that Little CMS can read (Unsupported profile version '0x6000000')"},
        {"half.icc", written.substr(0, written.size() / 2), written.size() / 2,
         "the profile is cut short: its header gives " + size + " bytes"},
        {"text.icc", ReadFileBytes(TINTPAL_SAMPLE_CSV), 36,
         "not an ICC profile: it lacks the profile signature 'acsp'"},
    };
    const std::string absent = dir_.File("absent.pal"), kept = dir_.File("kept.pal");
    WriteFileBytes(kept, "old bytes");
    for (const auto& row : rows) {
        const std::string path = dir_.File(row.name);
        WriteFileBytes(path, row.bytes);
        for (const std::string& out : {absent, kept}) {
            const ToolRun run = Tool(dir_, {"import", path, out});
            EXPECT_EQ(run.exitCode, 1) << row.name;
            EXPECT_EQ(run.err, "tintpal: " + path + ": offset " + std::to_string(row.offset) + ": " +
                                   row.reason + "\n");
            EXPECT_EQ(run.out, "") << row.name;
        }
        EXPECT_FALSE(FileExists(absent)) << row.name;
        EXPECT_EQ(ReadFileBytes(kept), "old bytes") << row.name;
        EXPECT_EQ(LeftOver(dir_.Path()), std::vector<std::string>()) << row.name;
    }
}

TEST_F(IccFailures, TheVersionOptionIsForIccProfilesOnly) {
    const std::string more = " (tintpal --help tells more)";
    const struct {
        std::string out, version, sentence;  // the whole of standard error after "tintpal: ", or its start
    } cases[] = {
        {"x.icc", "3", "--icc-version: "},
        {"x.icc", "04x", "--icc-version: '04x' is not a decimal number" + more},
        {"x.csv", "2", "--icc-version chooses an ICC profile's version: it does not apply to the csv format"},
        {"x.gpl", "4", "--icc-version chooses an ICC profile's version: it does not apply to the gpl format"},
    };
    for (const auto& c : cases) {
        const std::string out = dir_.File(c.out);
        const ToolRun run = Tool(dir_, {"export", palette_, out, "--ink", "4", "--icc-version", c.version});
        EXPECT_EQ(run.exitCode, 2) << c.out << " " << c.version;
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.err.rfind("tintpal: " + c.sentence, 0), 0u) << run.err;
        EXPECT_FALSE(FileExists(out)) << c.out;
    }
    // Version 4 asked for is the default.
    EXPECT_EQ(ReadFileBytes(Exported("asked.icc", {"--icc-version", "04"})).substr(40),
              ReadFileBytes(Exported("default.icc")).substr(40));
}

TEST_F(IccFailures, AVersion2ProfileComesBackWithTheSettingsGiven) {
    const std::string profile = Exported("v2.icc", {"--icc-version", "2"});
    EXPECT_EQ(Get(ReadFileBytes(profile), 8), 0x02400000u);
    const std::string out = dir_.File("from-v2.pal");
    // Version 2 has no metadata dictionary: the settings and type are the
    // options'.
    ToolRun run = Tool(dir_, {"import", profile, out});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.rfind("tintpal: --printer is needed: " + profile + " carries no device settings", 0),
              0u)
        << run.err;
    EXPECT_FALSE(FileExists(out));

    std::vector<std::string> arguments = {"import", profile, out};
    const std::vector<std::string> settings = Ink4Settings();
    arguments.insert(arguments.end(), settings.begin(), settings.end());
    run = Tool(dir_, arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    CTintmatchPalette imported;
    std::string path = out;
    ASSERT_EQ(imported.Open(&path[0]), static_cast<int>(ink4_.size()));
    for (size_t i = 0; i < ink4_.size(); ++i) {
        const PR_PALETTE_RECORD_V3& was = ink4_[i];
        const PR_PALETTE_RECORD_V3& is = imported.GetAt(static_cast<int>(i));
        // The sample's names are ASCII and short: the named-colour tag keeps them.
        EXPECT_EQ(NameOf(is), NameOf(was));
        EXPECT_EQ((std::vector<int>{is.red, is.green, is.blue, is.printer, is.substrate, is.mode,
                                    is.resolution, is.inkType, is.paperType, is.type}),
                  (std::vector<int>{was.red, was.green, was.blue, was.printer, was.substrate, was.mode,
                                    was.resolution, was.inkType, was.paperType, 2}))
            << NameOf(was);
        EXPECT_EQ(std::vector<int>(is.output, is.output + 8), std::vector<int>(was.output, was.output + 8))
            << NameOf(was);
    }
}

// ArgyllCMS 2.3.1 reads no version 4 profile ("ICC V4 not supported!"):
// its iccdump must list every colour of the version 2 one.
TEST_F(IccFailures, ArgyllCmsListsTheColoursOfAVersion2Profile) {
#ifdef _WIN32
    GTEST_SKIP() << "iccdump is run natively";
#else
    if (RunCommand(dir_, "command -v iccdump").exitCode != 0) GTEST_SKIP() << "no iccdump (Debian's argyll)";
    const std::string profile = Exported("v2.icc", {"--icc-version", "2"});
    const ToolRun dump = RunCommand(dir_, "iccdump -v 3 \"" + profile + "\"");
    ASSERT_EQ(dump.exitCode, 0) << dump.out << dump.err;
    EXPECT_NE(dump.out.find("Version      = 2.4.0"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("Device Class = Named Color"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("No. colors  = " + std::to_string(ink4_.size())), std::string::npos) << dump.out;
    std::vector<std::string> names;
    size_t coordinates = 0;
    for (const std::string& line : Lines(dump.out)) {
        const std::string root = "      Name root = '";
        if (line.rfind(root, 0) == 0 && line.back() == '\'')
            names.push_back(line.substr(root.size(), line.size() - root.size() - 1));
        if (line.rfind("      Device Coords = ", 0) == 0) ++coordinates;
    }
    std::vector<std::string> expected;
    for (const PR_PALETTE_RECORD_V3& record : ink4_) expected.push_back(NameOf(record));
    EXPECT_EQ(names, expected);
    EXPECT_EQ(coordinates, ink4_.size());
#endif
}

}  // namespace
