#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "cxf_format.h"
#include "cxf_vocabulary.h"
#include "format_error.h"
#include "formats.h"
#include "lab_colour.h"
#include "record_numbers.h"
#include "text_encoding.h"
#include "xml_owners.h"

namespace tool {
namespace {

// Where the parser met the first entity declaration, 0 for none.
struct EntityRefusal {
    long line = 0;
};

// Stops the parse at the first entity declaration: CxF3 needs none, and
// refusing them all leaves no expansion that could exhaust time or memory.
void RefuseEntity(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    auto parser = static_cast<xmlParserCtxtPtr>(context);
    auto refusal = static_cast<EntityRefusal*>(parser->_private);
    if (refusal->line == 0) refusal->line = parser->input ? parser->input->line : 1;
    xmlStopParser(parser);
}

void RefuseUnparsedEntity(void* context, const xmlChar* name, const xmlChar* publicId,
                          const xmlChar* systemId, const xmlChar*) {
    RefuseEntity(context, name, 0, publicId, systemId, nullptr);
}

UniqueXmlDocument Parse(const std::string& bytes, const std::string& source) {
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        throw FormatError(source + " is too large for a CxF3 file");
    UniqueXmlParser parser(xmlNewParserCtxt());
    if (!parser) throw FormatError("cannot read " + source + ": libxml2 is out of memory");
    EntityRefusal refusal;
    parser.get()->_private = &refusal;
    parser.get()->sax->entityDecl = RefuseEntity;
    parser.get()->sax->unparsedEntityDecl = RefuseUnparsedEntity;
    // No network, no DTD loaded, entities never substituted, and libxml2's
    // messages kept for the one sentence below rather than printed; lines
    // counted beyond 65535 for large palettes.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;
    UniqueXmlDocument document(xmlCtxtReadMemory(parser.get(), bytes.data(), static_cast<int>(bytes.size()),
                                                 nullptr, nullptr, options));
    if (refusal.line != 0)
        throw FormatError(source + ": line " + std::to_string(refusal.line) +
                          ": the file declares an entity, which a CxF3 file needs not and which is refused");
    if (!document || !parser.get()->wellFormed) {
        const xmlError* error = xmlCtxtGetLastError(parser.get());
        std::string message = error && error->message ? error->message : "not well-formed XML";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        const int line = error && error->line > 0 ? error->line : 1;
        throw FormatError(source + ": line " + std::to_string(line) + ": " + message);
    }
    return document;
}

bool Is(const xmlNode* node, const char* name) {
    return node && node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), cxf::kNamespace) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The first child element of that name, or nullptr.
xmlNode* Child(const xmlNode* node, const char* name) {
    for (xmlNode* child = node ? node->children : nullptr; child; child = child->next)
        if (Is(child, name)) return child;
    return nullptr;
}

std::string Trimmed(std::string text) {
    const char* blanks = " \t\r\n";
    text.erase(0, std::min(text.size(), text.find_first_not_of(blanks)));
    text.erase(text.find_last_not_of(blanks) + 1);
    return text;
}

// libxml2's xmlFree is a pointer that its configuration sets, not a function.
void FreeXmlText(xmlChar* text) { xmlFree(text); }
using XmlText = platform::UniqueHandle<xmlChar*, FreeXmlText>;

std::string TextOf(const xmlNode* node) {
    XmlText text(xmlNodeGetContent(node));
    return text ? Trimmed(reinterpret_cast<const char*>(text.get())) : std::string();
}

std::string AttributeOf(const xmlNode* node, const char* name) {
    XmlText value(xmlGetNoNsProp(node, BAD_CAST name));
    return value ? reinterpret_cast<const char*>(value.get()) : std::string();
}

// Says where in the file a node is, for messages.
class Locator {
public:
    explicit Locator(const std::string& source) : source_(source) {}
    std::string At(const xmlNode* node) const {
        return source_ + ": line " + std::to_string(xmlGetLineNo(node));
    }
    [[noreturn]] void Fail(const xmlNode* node, const std::string& cause) const {
        throw FormatError(At(node) + ": " + cause);
    }

private:
    const std::string& source_;
};

std::uint32_t Whole(const std::string& text, std::uint32_t largest, const xmlNode* node,
                    const Locator& where) {
    std::uint32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        value > largest)
        where.Fail(node, "\"" + text + "\" is not a whole number from 0 to " + std::to_string(largest));
    return value;
}

double Real(const xmlNode* element, const Locator& where) {
    const std::string text = TextOf(element);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value))
        where.Fail(element, "\"" + text + "\" is not a number");
    return value;
}

const xmlNode* Required(const xmlNode* parent, const char* name, const Locator& where) {
    const xmlNode* child = Child(parent, name);
    if (!child) where.Fail(parent, std::string("the element has no ") + name);
    return child;
}

std::array<std::uint8_t, 3> RgbOfSrgb(const xmlNode* srgb, const Locator& where) {
    std::uint32_t range = 255;
    if (const xmlNode* maxRange = Child(srgb, "MaxRange"))
        range = Whole(TextOf(maxRange), 0x7FFF, maxRange, where);
    if (range == 0) where.Fail(srgb, "MaxRange is 0");
    std::array<std::uint8_t, 3> rgb{};
    const char* channels[] = {"R", "G", "B"};
    for (size_t i = 0; i < 3; ++i) {
        const xmlNode* channel = Required(srgb, channels[i], where);
        const std::uint32_t value = Whole(TextOf(channel), range, channel, where);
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
    std::snprintf(text, sizeof text, "(%g, %g, %g)", lab.L, lab.a, lab.b);
    return text;
}

// The illuminant of each ColorSpecification element (a set of colour
// conditions) that names one, by its Id.
std::map<std::string, std::string> Illuminants(const xmlNode* resources) {
    std::map<std::string, std::string> illuminants;
    const xmlNode* collection = Child(resources, "ColorSpecificationCollection");
    for (const xmlNode* conditions = collection ? collection->children : nullptr; conditions;
         conditions = conditions->next) {
        if (!Is(conditions, "ColorSpecification")) continue;
        if (const xmlNode* illuminant = Child(Child(conditions, "TristimulusSpec"), "Illuminant"))
            illuminants[AttributeOf(conditions, "Id")] = TextOf(illuminant);
    }
    return illuminants;
}

// An object's name in a message, on one line.
std::string Quoted(const std::string& utf8) {
    int replaced = 0;
    return QuotedName(Cp1252FromUtf8(utf8, replaced));
}

int HexDigit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

std::string NameBytes(const std::string& hex, const xmlNode* tag, const Locator& where) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) break;
        bytes += static_cast<char>(high * 16 + low);
    }
    if (hex.size() % 2 != 0 || bytes.size() * 2 != hex.size() ||
        bytes.size() > sizeof(PR_PALETTE_RECORD_V3::name) || bytes.find('\0') != std::string::npos)
        where.Fail(tag, std::string("tag ") + cxf::kNameBytesTag + " is not a name's bytes in hexadecimal");
    return bytes;
}

// The inks' index for a tag named output1..output8, or -1.
int OutputIndex(const std::string& tagName) {
    const std::string prefix = cxf::kOutputTagPrefix;
    if (tagName.size() != prefix.size() + 1 || tagName.compare(0, prefix.size(), prefix) != 0) return -1;
    const char digit = tagName.back();
    return digit >= '1' && digit <= '8' ? digit - '1' : -1;
}

// Reads our own tags into the record; true when they gave its settings and
// type. Returns the exact name bytes in `nameBytes` when a tag keeps them.
bool ReadRecordTags(const xmlNode* object, PR_PALETTE_RECORD_V3& record, std::string& nameBytes,
                    const Locator& where) {
    const auto& numbers = RecordNumbers();
    std::vector<bool> given(numbers.size(), false);
    for (const xmlNode* collection = object->children; collection; collection = collection->next) {
        if (!Is(collection, "TagCollection") || AttributeOf(collection, "Name") != cxf::kRecordTags) continue;
        for (const xmlNode* tag = collection->children; tag; tag = tag->next) {
            if (!Is(tag, "Tag")) continue;
            const std::string name = AttributeOf(tag, "Name"), value = AttributeOf(tag, "Value");
            if (name == cxf::kNameBytesTag) nameBytes = NameBytes(value, tag, where);
            const int ink = OutputIndex(name);
            if (ink >= 0) record.output[ink] = static_cast<BYTE>(Whole(value, 0xFF, tag, where));
            for (size_t i = 0; i < numbers.size(); ++i) {
                if (name != numbers[i].name) continue;
                numbers[i].Set(record, Whole(value, numbers[i].Largest(), tag, where));
                given[i] = true;
            }
        }
    }
    return std::all_of(given.begin(), given.begin() + kTypeNumber + 1, [](bool g) { return g; });
}

}  // namespace

ImportedPalette ReadCxf(const std::string& bytes, const std::string& source) {
    const UniqueXmlDocument document = Parse(bytes, source);
    const Locator where(source);
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (!Is(root, "CxF")) where.Fail(root, "the root element is not CxF3's CxF");
    const xmlNode* resources = Child(root, "Resources");
    const xmlNode* collection = Child(resources, "ObjectCollection");
    const std::map<std::string, std::string> illuminants = Illuminants(resources);
    const LabConverter converter;

    ImportedPalette palette;
    size_t withSettings = 0;
    for (const xmlNode* object = collection ? collection->children : nullptr; object; object = object->next) {
        if (!Is(object, "Object")) continue;
        const std::string name = AttributeOf(object, "Name");
        const xmlNode* values = Child(object, "ColorValues");
        const xmlNode* srgb = Child(values, "ColorSRGB");
        const xmlNode* lab = Child(values, "ColorCIELab");
        PR_PALETTE_RECORD_V3 record{};
        if (srgb) {
            const auto rgb = RgbOfSrgb(srgb, where);
            record.red = rgb[0], record.green = rgb[1], record.blue = rgb[2];
        } else if (lab) {
            const auto illuminant = illuminants.find(AttributeOf(lab, "ColorSpecification"));
            if (illuminant != illuminants.end() && illuminant->second != "D50") {
                palette.warnings.push_back(where.At(object) + ": " + Quoted(name) + " has CIELAB under " +
                                           illuminant->second + " only, not D50, and is skipped");
                continue;
            }
            Lab colour = LabOfElement(lab, where);
            const std::string given = LabText(colour);
            // Within CIELAB's usual range, so that Little CMS meets no absurd value.
            if (ClampLab(colour))
                palette.warnings.push_back(where.At(lab) + ": " + Quoted(name) + " has the Lab " + given +
                                           ", outside " + kLabRange + ", taken as " + LabText(colour));
            const auto rgb = converter.RgbOf(colour);
            record.red = rgb[0], record.green = rgb[1], record.blue = rgb[2];
        } else {
            palette.warnings.push_back(where.At(object) + ": " + Quoted(name) +
                                       " has neither ColorSRGB nor ColorCIELab and is skipped");
            continue;
        }
        std::string nameBytes;
        withSettings += ReadRecordTags(object, record, nameBytes, where) ? 1 : 0;
        const auto place = [&where, object] { return where.At(object); };
        if (nameBytes.empty()) {
            StoreUnicodeName(record, name, place, palette);
        } else {
            StoreCp1252Name(record, nameBytes, place, palette);
        }
        palette.records.push_back(record);
    }
    if (palette.records.empty()) throw FormatError(source + " holds no colour that can be imported");

    palette.carriesSettings = withSettings == palette.records.size();
    if (!palette.carriesSettings) {
        // The settings options give every record its settings and type.
        for (PR_PALETTE_RECORD_V3& record : palette.records)
            for (size_t i = 0; i <= kTypeNumber; ++i) RecordNumbers()[i].Set(record, 0);
        if (withSettings > 0)
            palette.warnings.push_back(
                source + ": " + std::to_string(palette.records.size() - withSettings) +
                " of its colours have no settings, so the settings of all come from the "
                "command line");
    }
    return palette;
}

const FormatCodec kCxfCodec = {WriteCxf, ReadCxf};

}  // namespace tool
