/*
 * Reads a CxF3 file into palette records, taking a colour from each Object's values and the
 * record's other fields from the tool's own tags. ReadCxf parses the file, gathers the colour
 * conditions once, then takes Object after Object through ColourOf, ReadRecordTags and the storing
 * of its name. An Object without a usable colour is skipped with a warning, but a malformed number
 * in an sRGB, Lab or spectrum value that is read, or in one of the known tags, throws a
 * FormatError and ends the import. Counts kept in the loop become notes after it, and settings are
 * kept only if every record brought them.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "counted.h"
#include "cxf_document.h"
#include "cxf_format.h"
#include "cxf_vocabulary.h"
#include "format_error.h"
#include "formats.h"
#include "lab_colour.h"
#include "measured_colour.h"
#include "record_numbers.h"
#include "text_encoding.h"
#include "xml_owners.h"

namespace tool {
namespace {

using cxf::AllConditions;
using cxf::AttributeOf;
using cxf::Child;
using cxf::Conditions;
using cxf::DeclaresEncoding;
using cxf::Described;
using cxf::Is;
using cxf::LabOfSpectrum;
using cxf::LabUnder;
using cxf::Locator;
using cxf::Parse;
using cxf::SpectrumValues;
using cxf::TextOf;

// The text must be digits from end to end: from_chars for an unsigned type takes no sign and no
// blanks, and a number too large for 32 bits comes back as an error. With `largest` 255, "255"
// passes and "256", "-1" and "" fail the file.
std::uint32_t Whole(const std::string& text, std::uint32_t largest, const xmlNode* node,
                    const Locator& where) {
    std::uint32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        value > largest)
        where.Fail(node, "\"" + text + "\" is not a whole number from 0 to " + std::to_string(largest));
    return value;
}

// Unlike NumberAttribute this gives no empty result: a number that cannot be read ends the import
// with the element's line. Blanks around it are allowed, since TextOf removes them.
double Real(const xmlNode* element, const Locator& where) {
    const std::string text = TextOf(element);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value))
        where.Fail(element, "\"" + text + "\" is not a number");
    return value;
}

// Never returns null, as Fail throws, so callers use the result without a test. The line in the
// message is the parent's, there being no child to point to.
const xmlNode* Required(const xmlNode* parent, const char* name, const Locator& where) {
    const xmlNode* child = Child(parent, name);
    if (!child) where.Fail(parent, std::string("the element has no ") + name);
    return child;
}

std::array<std::uint8_t, 3> RgbOfSrgb(const xmlNode* srgb, const Locator& where) {
    std::uint32_t range = 255;
    // The upper limit keeps the sum below within 32 bits: 32767 * 255 + 16383 is 8371968.
    if (const xmlNode* maxRange = Child(srgb, "MaxRange"))
        range = Whole(TextOf(maxRange), 0x7FFF, maxRange, where);
    // Has to come before the loop, which divides by the range.
    if (range == 0) where.Fail(srgb, "MaxRange is 0");
    std::array<std::uint8_t, 3> rgb{};
    const char* channels[] = {"R", "G", "B"};
    for (size_t i = 0; i < 3; ++i) {
        const xmlNode* channel = Required(srgb, channels[i], where);
        const std::uint32_t value = Whole(TextOf(channel), range, channel, where);
        // Scales to 0..255 and rounds to the nearest by adding half the range first. With MaxRange
        // 1023, 512 gives (130560 + 511) / 1023 = 128. Whole has held the value to the range, so
        // the result is at most 255, and with a range of 255 it is the value itself.
        rgb[i] = static_cast<std::uint8_t>((value * 255 + range / 2) / range);
    }
    return rgb;
}

Lab LabOfElement(const xmlNode* lab, const Locator& where) {
    return {Real(Required(lab, "L", where), where), Real(Required(lab, "A", where), where),
            Real(Required(lab, "B", where), where)};
}

// "(50, -20, 30)": a Lab colour as a warning shows it.
std::string LabText(const Lab& lab) {
    char text[96];
    // %g gives six significant digits, so even the largest doubles fit the buffer.
    std::snprintf(text, sizeof text, "(%g, %g, %g)", lab.L, lab.a, lab.b);
    return text;
}

// An object's name in a message, on one line.
std::string Quoted(const std::string& utf8) {
    // The count of replaced characters is dropped: the converted name is used for the message
    // alone.
    int replaced = 0;
    return QuotedName(Cp1252FromUtf8(utf8, replaced));
}

int HexDigit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

// Turns pairs of hexadecimal digits into bytes: "41E9" gives 41 and E9. An empty value gives no
// bytes, which ReadCxf treats as if the tag were absent.
std::string NameBytes(const std::string& hex, const xmlNode* tag, const Locator& where) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
        // Leaving early makes `bytes` shorter than half of `hex`, and the length test below then
        // fails the tag.
        if (high < 0 || low < 0) break;
        bytes += static_cast<char>(high * 16 + low);
    }
    // Also refused are an odd number of digits, more bytes than the record's name field holds, and
    // a zero byte within the name.
    if (hex.size() % 2 != 0 || bytes.size() * 2 != hex.size() ||
        bytes.size() > sizeof(PR_PALETTE_RECORD_V3::name) || bytes.find('\0') != std::string::npos)
        where.Fail(tag, std::string("tag ") + cxf::kNameBytesTag + " is not a name's bytes in hexadecimal");
    return bytes;
}

// The inks' index for a tag named output1..output8, or -1.
int OutputIndex(const std::string& tagName) {
    const std::string prefix = cxf::kOutputTagPrefix;
    // The length is tested first, so a name with two digits after the prefix is not taken for one
    // with a single digit.
    if (tagName.size() != prefix.size() + 1 || tagName.compare(0, prefix.size(), prefix) != 0) return -1;
    const char digit = tagName.back();
    return digit >= '1' && digit <= '8' ? digit - '1' : -1;
}

// Reads our own tags into the record; true when they gave its settings and
// type. Returns the exact name bytes in `nameBytes` when a tag keeps them.
bool ReadRecordTags(const xmlNode* object, PR_PALETTE_RECORD_V3& record, std::string& nameBytes,
                    const Locator& where) {
    const auto& numbers = RecordNumbers();
    // One flag for each entry of RecordNumbers, set when its tag is met, so that the end can tell
    // a missing tag from one whose value is 0.
    std::vector<bool> given(numbers.size(), false);
    for (const xmlNode* collection = object->children; collection; collection = collection->next) {
        // Only the tool's own collection counts; tags that other programs add under another name
        // are left alone.
        if (!Is(collection, "TagCollection") || AttributeOf(collection, "Name") != cxf::kRecordTags) continue;
        for (const xmlNode* tag = collection->children; tag; tag = tag->next) {
            if (!Is(tag, "Tag")) continue;
            const std::string name = AttributeOf(tag, "Name"), value = AttributeOf(tag, "Value");
            if (name == cxf::kNameBytesTag) nameBytes = NameBytes(value, tag, where);
            const int ink = OutputIndex(name);
            // The inks are stored but have no flag, so a missing one does not affect the result.
            if (ink >= 0) record.output[ink] = static_cast<BYTE>(Whole(value, 0xFF, tag, where));
            for (size_t i = 0; i < numbers.size(); ++i) {
                if (name != numbers[i].name) continue;
                // Each number has its own largest value, and one beyond it fails the file instead
                // of being cut to the field's width. A tag that occurs twice leaves the later
                // value.
                numbers[i].Set(record, Whole(value, numbers[i].Largest(), tag, where));
                given[i] = true;
            }
        }
    }
    // Only the entries up to and including `kTypeNumber` decide; those after it may be missing and
    // the settings still count as given.
    return std::all_of(given.begin(), given.begin() + kTypeNumber + 1, [](bool g) { return g; });
}

// The colour of one Object, and how it was had.
struct ObjectColour {
    std::array<std::uint8_t, 3> rgb{};
    std::string adaptedFrom;  // the conditions its CIELAB was adapted from, if it was
    int spectrumTable = 0;    // the E308 table's interval when a spectrum gave it
};

// A Lab value of the file within CIELAB's usual range, so that Little CMS
// meets no absurd value; the warning that says so in `warning` when it lay
// outside (`what` says whose value it is).
Lab WithinRange(Lab lab, const std::string& what, std::string& warning) {
    // The text is made before ClampLab changes `lab`, so that the warning can show both values.
    const std::string given = LabText(lab);
    if (ClampLab(lab)) warning = what + " " + given + ", outside " + kLabRange + ", taken as " + LabText(lab);
    return lab;
}

// An Object's colour: its ColorSRGB, else its CIELAB (adapted to D50 when it
// is under another white), else its reflectance spectrum. Nothing, with the
// reasons, when none of these gives one. A Lab value outside CIELAB's usual
// range is taken as the nearest within it, with a warning in `warnings`.
std::optional<ObjectColour> ColourOf(const xmlNode* object, const std::string& name,
                                     const std::map<std::string, Conditions>& all,
                                     const LabConverter& converter, const Locator& where,
                                     std::vector<std::string>& warnings, std::string& whyNot) {
    const xmlNode* values = Child(object, "ColorValues");
    // An Id that the map does not hold, as when a value names no ColorSpecification, gives the
    // default conditions: D50 and 2°.
    const auto conditionsOf = [&all](const xmlNode* value) {
        const auto found = all.find(AttributeOf(value, "ColorSpecification"));
        return found != all.end() ? found->second : Conditions();
    };
    ObjectColour colour;
    // sRGB settles the matter: any Lab or spectrum beside it is not read, and a malformed sRGB
    // fails the file instead of falling back on them.
    if (const xmlNode* srgb = Child(values, "ColorSRGB")) {
        colour.rgb = RgbOfSrgb(srgb, where);
        return colour;
    }
    std::vector<std::string> reasons;
    std::optional<Lab> adaptedLab;
    std::string adaptedFrom, adaptedWarning;
    for (const xmlNode* value = values ? values->children : nullptr; value; value = value->next) {
        if (!Is(value, "ColorCIELab")) continue;
        const Conditions conditions = conditionsOf(value);
        bool adapted = false;
        std::string reason, warning;
        // The range is applied to the numbers as the file gives them, before any adaptation. The
        // warning waits in a local until it is clear that this value is the one used.
        const Lab given = WithinRange(LabOfElement(value, where),
                                      where.At(value) + ": " + Quoted(name) + " has the Lab", warning);
        const std::optional<Lab> lab = LabUnder(conditions, given, adapted, reason);
        if (!lab) {
            reasons.push_back(reason);
        } else if (!adapted) {
            if (!warning.empty()) warnings.push_back(warning);
            colour.rgb = converter.RgbOf(*lab);
            return colour;
        } else if (!adaptedLab) {
            // The first adapted value is kept while the search goes on, since a later one in D50
            // and 2° is preferred. With D65 first and D50 second, the D50 value is returned from
            // the branch above.
            adaptedLab = lab, adaptedFrom = Described(conditions), adaptedWarning = warning;
        }
    }
    if (adaptedLab) {
        if (!adaptedWarning.empty()) warnings.push_back(adaptedWarning);
        colour.rgb = converter.RgbOf(*adaptedLab);
        colour.adaptedFrom = adaptedFrom;
        return colour;
    }
    for (const xmlNode* value = values ? values->children : nullptr; value; value = value->next) {
        if (!Is(value, "ReflectanceSpectrum")) continue;
        const Conditions conditions = conditionsOf(value);
        std::string reason;
        // SpectrumValues throws for a word that is not a number, while missing or unsuitable
        // wavelengths only add a reason and let the next spectrum be tried.
        const std::optional<SpectralLab> lab =
            LabOfSpectrum(value, SpectrumValues(value, where), conditions, reason);
        if (!lab) {
            reasons.push_back(reason);
            continue;
        }
        std::string warning;
        const Lab computed = WithinRange(
            lab->lab, where.At(value) + ": " + Quoted(name) + "'s reflectance spectrum gives the Lab",
            warning);
        if (!warning.empty()) warnings.push_back(warning);
        colour.rgb = converter.RgbOf(computed);
        // Tells ReadCxf which table to name in its note; it stays 0 for a colour had in another
        // way.
        colour.spectrumTable = lab->tableInterval;
        return colour;
    }
    if (reasons.empty()) reasons.push_back("it has no ColorSRGB, ColorCIELab or ReflectanceSpectrum");
    // `whyNot` should be empty on entry, as the reasons are appended to it with "; " between them.
    for (const std::string& reason : reasons) whyNot += (whyNot.empty() ? "" : "; ") + reason;
    return std::nullopt;
}

}  // namespace

ImportedPalette ReadCxf(const std::string& bytes, const std::string& source) {
    // A file that declares no encoding is UTF-8; one that is not, as older
    // programs write them, is read as Windows-1252, converted here so that
    // every build reads it alike (libxml2 for Windows has no such encoding).
    const bool cp1252 = !DeclaresEncoding(bytes) && !IsUtf8(bytes);
    const UniqueXmlDocument document = Parse(cp1252 ? Utf8FromCp1252(bytes) : bytes, source);
    // Locator keeps a reference to `source` and not a copy, so it must not outlive this call.
    const Locator where(source);
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (!Is(root, "CxF")) where.Fail(root, "the root element is not CxF3's CxF");
    const xmlNode* resources = Child(root, "Resources");
    const xmlNode* collection = Child(resources, "ObjectCollection");
    const std::map<std::string, Conditions> conditions = AllConditions(resources);
    // One converter serves all the Objects.
    const LabConverter converter;

    ImportedPalette palette;
    if (cp1252)
        palette.notes.push_back("it is not UTF-8 and declares no encoding: it is read as Windows-1252");
    size_t withSettings = 0, skipped = 0;
    std::string firstSkipped;
    std::map<std::string, size_t> adaptedFrom;
    std::map<int, size_t> fromSpectra;
    for (const xmlNode* object = collection ? collection->children : nullptr; object; object = object->next) {
        if (!Is(object, "Object")) continue;
        const std::string name = AttributeOf(object, "Name");
        std::string whyNot;
        const std::optional<ObjectColour> colour =
            ColourOf(object, name, conditions, converter, where, palette.warnings, whyNot);
        if (!colour) {
            palette.warnings.push_back(where.At(object) + ": " + Quoted(name) + " is skipped: " + whyNot);
            // The first reason is copied because the warnings are lost with `palette` if the
            // function ends by throwing.
            if (skipped++ == 0) firstSkipped = palette.warnings.back();
            continue;
        }
        if (!colour->adaptedFrom.empty()) ++adaptedFrom[colour->adaptedFrom];
        if (colour->spectrumTable) ++fromSpectra[colour->spectrumTable];
        // Starts with all fields 0, so a field without a tag is 0 and not left undefined.
        PR_PALETTE_RECORD_V3 record{};
        record.red = colour->rgb[0], record.green = colour->rgb[1], record.blue = colour->rgb[2];
        std::string nameBytes;
        withSettings += ReadRecordTags(object, record, nameBytes, where) ? 1 : 0;
        const auto place = [&where, object] { return where.At(object); };
        // The exact bytes from the tag go before the Name attribute, which is used when there are
        // none.
        if (nameBytes.empty()) {
            StoreUnicodeName(record, name, place, palette);
        } else {
            StoreCp1252Name(record, nameBytes, place, palette);
        }
        palette.records.push_back(record);
    }
    // Skipped Objects are tolerated as long as one colour is left. With three skipped and none
    // read, the message gives the first reason and counts the 2 others.
    if (palette.records.empty()) {
        if (skipped == 0)
            throw FormatError(source + " holds no colour that can be imported: it has no Object");
        throw FormatError(source + " holds no colour that can be imported: " + firstSkipped +
                          (skipped > 1 ? "; so are " + Counted(skipped - 1, "other colour") : std::string()));
    }
    for (const auto& conditionsAndCount : adaptedFrom)
        palette.notes.push_back(Counted(conditionsAndCount.second, "colour") +
                                (conditionsAndCount.second == 1 ? " has" : " have") + " CIELAB under " +
                                conditionsAndCount.first +
                                ", adapted to D50, 2\xC2\xB0 with the Bradford transform");
    for (const auto& tableAndCount : fromSpectra)
        palette.notes.push_back(Counted(tableAndCount.second, "colour") +
                                (tableAndCount.second == 1 ? " has" : " have") +
                                " a reflectance spectrum and no colorimetric value: CIELAB D50, 2\xC2\xB0 is "
                                "computed with ASTM E308's table 5 at " +
                                std::to_string(tableAndCount.first) + " nm");

    // All or nothing: one record without a full set of settings makes the whole palette count as
    // having none.
    palette.carriesSettings = withSettings == palette.records.size();
    if (!palette.carriesSettings) {
        // The settings options give every record its settings and type.
        for (PR_PALETTE_RECORD_V3& record : palette.records)
            for (size_t i = 0; i <= kTypeNumber; ++i) RecordNumbers()[i].Set(record, 0);
        // A file in which no record has settings gets no warning; it is given when some had them
        // and these were just set to 0.
        if (withSettings > 0) {
            const size_t without = palette.records.size() - withSettings;
            palette.warnings.push_back(std::to_string(without) + " of its colours " +
                                       (without == 1 ? "has" : "have") +
                                       " no settings, so the settings of all come from the command line");
        }
    }
    return palette;
}

// Pairs the writer with this reader, in that order.
const FormatCodec kCxfCodec = {WriteCxf, ReadCxf};

}  // namespace tool
