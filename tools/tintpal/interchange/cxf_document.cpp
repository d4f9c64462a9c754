/*
 * Turns the bytes of a CxF3 file into a libxml2 tree and answers questions about it: which element
 * is where, what number it holds, and under which white a CIELAB value or a spectrum stands. A
 * reader calls Parse first, gathers the conditions by Id from the Resources element, then hands
 * the conditions that a value names to LabUnder or LabOfSpectrum. Is and Child accept a null node,
 * so lookups can be chained. Trouble leaves in one of two ways: as a FormatError that ends the
 * reading, or as an empty result with a reason, which leaves the decision to the caller.
 */
#include "cxf_document.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "cxf_vocabulary.h"
#include "format_error.h"
#include "measured_colour.h"
#include "xml_messages.h"

namespace tool {
namespace cxf {
namespace {

// Where the parser met the first entity declaration, 0 for none.
struct EntityRefusal {
    // Any value but 0 means that an entity was refused, so the handler stores 1 when the parser
    // has no input to take a position from.
    long line = 0;
};

// Stops the parse at the first entity declaration: CxF3 needs none, and
// refusing them all leaves no expansion that could exhaust time or memory.
void RefuseEntity(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    // libxml2 hands its parser context to the callback, and Parse has put the address of its
    // EntityRefusal in `_private`; that has to happen before the parse starts.
    auto parser = static_cast<xmlParserCtxtPtr>(context);
    auto refusal = static_cast<EntityRefusal*>(parser->_private);
    // The first position is kept should the callback run again.
    if (refusal->line == 0) refusal->line = parser->input ? parser->input->line : 1;
    xmlStopParser(parser);
}

// libxml2 reports entities declared with NDATA through a callback of their own with another
// signature; without this one they would not be refused.
void RefuseUnparsedEntity(void* context, const xmlChar* name, const xmlChar* publicId,
                          const xmlChar* systemId, const xmlChar*) {
    RefuseEntity(context, name, 0, publicId, systemId, nullptr);
}

// For blanks alone the first search gives npos, which min cuts to the text's size, so everything
// is erased; the second search then gives npos again, and npos + 1 is 0, a valid position in the
// empty text.
std::string Trimmed(std::string text) {
    const char* blanks = " \t\r\n";
    text.erase(0, std::min(text.size(), text.find_first_not_of(blanks)));
    text.erase(text.find_last_not_of(blanks) + 1);
    return text;
}

// libxml2's xmlFree is a pointer that its configuration sets, not a function.
void FreeXmlText(xmlChar* text) { xmlFree(text); }
using XmlText = platform::UniqueHandle<xmlChar*, FreeXmlText>;

}  // namespace

// Whether the file says what its encoding is: a byte order mark, the zero
// bytes of UTF-16 or UTF-32, or encoding= in its XML declaration.
bool DeclaresEncoding(const std::string& bytes) {
    for (const char* mark : {"\xEF\xBB\xBF", "\xFE\xFF", "\xFF\xFE"})
        if (bytes.compare(0, std::strlen(mark), mark) == 0) return true;
    // Without a mark, the '<' that opens an XML file is 3C 00 or 00 3C in UTF-16, so a zero in the
    // first two bytes shows a wide encoding.
    if (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0')) return true;
    if (bytes.compare(0, 5, "<?xml") != 0) return false;
    // The search ends with the declaration, so the word "encoding" further on in the file does not
    // count.
    return bytes.substr(0, bytes.find("?>")).find("encoding") != std::string::npos;
}

UniqueXmlDocument Parse(const std::string& bytes, const std::string& source) {
    // xmlCtxtReadMemory takes the length as an int, so this test has to come before the cast
    // below.
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        throw FormatError(source + " is too large for a CxF3 file");
    const XmlMessages messages;
    UniqueXmlParser parser(xmlNewParserCtxt());
    if (!parser) throw FormatError("cannot read " + source + ": libxml2 is out of memory");
    EntityRefusal refusal;
    parser.get()->_private = &refusal;
    // The handlers are set on this context's own table, before the reading, and so do not touch
    // other parsers in the program.
    parser.get()->sax->entityDecl = RefuseEntity;
    parser.get()->sax->unparsedEntityDecl = RefuseUnparsedEntity;
    // No network, no DTD loaded, entities never substituted, and libxml2's
    // messages kept for the one sentence below rather than printed; lines
    // counted beyond 65535 for large palettes.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;
    UniqueXmlDocument document(xmlCtxtReadMemory(parser.get(), bytes.data(), static_cast<int>(bytes.size()),
                                                 nullptr, nullptr, options));
    // Tested before well-formedness: a stopped parse may also leave an error or a partial tree,
    // and the message has to name the entity as the cause.
    if (refusal.line != 0)
        throw FormatError(source + ": line " + std::to_string(refusal.line) +
                          ": the file declares an entity, which a CxF3 file needs not and which is refused");
    if (!document || !parser.get()->wellFormed) {
        std::string message = messages.FirstError();
        int line = messages.FirstErrorLine();
        // When no message was collected, the context's last error stands in. The error and its
        // text may both be null, and a line of 0 is given as 1.
        if (message.empty()) {
            const xmlError* error = xmlCtxtGetLastError(parser.get());
            message = OneLineXmlMessage(error && error->message ? error->message : "");
            line = error ? error->line : 0;
        }
        throw FormatError(source + ": line " + std::to_string(line > 0 ? line : 1) + ": " + message);
    }
    return document;
}

// The namespace is compared by its URI and not by its prefix, so a file may choose any prefix. A
// null node, text, a comment or an element outside the namespace is simply not a match.
bool Is(const xmlNode* node, const char* name) {
    return node && node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), cxf::kNamespace) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The first child element of that name, or nullptr.
xmlNode* Child(const xmlNode* node, const char* name) {
    // Looks at direct children only; the text nodes between elements are passed over because Is
    // turns them down.
    for (xmlNode* child = node ? node->children : nullptr; child; child = child->next)
        if (Is(child, name)) return child;
    return nullptr;
}

std::string TextOf(const xmlNode* node) {
    // xmlNodeGetContent returns an allocated copy of the text of the element and all its
    // descendants, which XmlText frees after the std::string is made.
    XmlText text(xmlNodeGetContent(node));
    return text ? Trimmed(reinterpret_cast<const char*>(text.get())) : std::string();
}

std::string AttributeOf(const xmlNode* node, const char* name) {
    // Finds an attribute that has no namespace. A missing attribute and an empty one both come
    // back as "".
    XmlText value(xmlGetNoNsProp(node, BAD_CAST name));
    return value ? reinterpret_cast<const char*>(value.get()) : std::string();
}

std::optional<double> NumberAttribute(const xmlNode* node, const char* name) {
    const std::string text = AttributeOf(node, name);
    double value = 0;
    // from_chars ignores the locale and skips no blanks, so "400 " fails the test that the whole
    // text was used. It does accept "inf" and "nan", which isfinite then turns down.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

Conditions ConditionsOf(const xmlNode* element) {
    // A missing element or an unusable number leaves the default in place; nothing here fails the
    // file.
    Conditions conditions;
    const xmlNode* tristimulus = Child(element, "TristimulusSpec");
    if (const xmlNode* illuminant = Child(tristimulus, "Illuminant")) {
        conditions.illuminant = TextOf(illuminant);
        const auto x = NumberAttribute(illuminant, "X"), y = NumberAttribute(illuminant, "Y"),
                   z = NumberAttribute(illuminant, "Z");
        // Dividing by Y removes the scale that the file uses: 96.42, 100, 82.49 becomes 0.9642, 1,
        // 0.8249. Unless all three are above 0 the white counts as not given.
        if (x && y && z && *x > 0 && *y > 0 && *z > 0)
            conditions.givenWhite = WhitePoint{*x / *y, 1, *z / *y};
    }
    conditions.customIlluminant = Child(tristimulus, "CustomIlluminant") != nullptr;
    if (const xmlNode* observer = Child(tristimulus, "Observer")) conditions.observer = TextOf(observer);
    if (const xmlNode* range = Child(Child(element, "MeasurementSpec"), "WavelengthRange")) {
        const auto start = NumberAttribute(range, "StartWL"), increment = NumberAttribute(range, "Increment");
        // The range is tested before the cast because converting a double that an int cannot hold
        // is undefined. Fractions are cut off: an increment of 0.5 becomes 0, which LabOfSpectrum
        // takes as not given.
        if (start && *start >= 0 && *start <= 10000) conditions.start = static_cast<int>(*start);
        if (increment && *increment > 0 && *increment <= 1000)
            conditions.increment = static_cast<int>(*increment);
    }
    return conditions;
}

// The colour conditions of each ColorSpecification element, by its Id.
std::map<std::string, Conditions> AllConditions(const xmlNode* resources) {
    // An Id that occurs twice keeps the conditions of the later element; without Resources or a
    // collection the map is empty.
    std::map<std::string, Conditions> all;
    const xmlNode* collection = Child(resources, "ColorSpecificationCollection");
    for (const xmlNode* element = collection ? collection->children : nullptr; element;
         element = element->next)
        if (Is(element, "ColorSpecification")) all[AttributeOf(element, "Id")] = ConditionsOf(element);
    return all;
}

// The observer's field in degrees: 2 when none is named, 0 for a custom one.
int ObserverDegrees(const Conditions& conditions) {
    // Any name other than these two counts as custom, so LabUnder refuses an unknown observer
    // instead of assuming a white for it.
    if (conditions.observer.empty() || conditions.observer == "2_Degree") return 2;
    return conditions.observer == "10_Degree" ? 10 : 0;
}

// "D65, 2°" for a message.
std::string Described(const Conditions& conditions) {
    const std::string illuminant = conditions.customIlluminant     ? "a custom illuminant"
                                   : conditions.illuminant.empty() ? "D50"
                                                                   : conditions.illuminant;
    const int degrees = ObserverDegrees(conditions);
    return illuminant + ", " + (degrees ? std::to_string(degrees) + "\xC2\xB0" : "a custom observer");
}

// CIELAB under these conditions as the tool's CIELAB (D50, 2°): as it is
// when they are D50 and 2°, else adapted; nothing, with the reason, when the
// white it is relative to is not known.
std::optional<Lab> LabUnder(const Conditions& conditions, const Lab& lab, bool& adapted,
                            std::string& whyNot) {
    // It stays false when nothing is returned as well, so a caller has to look at the result
    // before this flag.
    adapted = false;
    const int degrees = ObserverDegrees(conditions);
    // Comes before any search for a white: CIELAB for a custom observer is refused even when the
    // file gives X, Y and Z.
    if (degrees == 0) {
        whyNot =
            "its CIELAB is for a custom observer (" + conditions.observer + "), which no white is known for";
        return std::nullopt;
    }
    // D50 and 2° are the tool's own, whatever white point the file gives them.
    const std::string illuminant = conditions.illuminant.empty() ? "D50" : conditions.illuminant;
    if (!conditions.customIlluminant && illuminant == "D50" && degrees == 2) return lab;
    // The file's own white goes before the standard one. For D65 and 10° without X, Y and Z,
    // StandardWhite is asked for "D65" and 10; a custom illuminant without a white is refused
    // before that.
    std::optional<WhitePoint> white = conditions.givenWhite;
    if (!white && conditions.customIlluminant) {
        whyNot = "its CIELAB is under a custom illuminant whose white point (X, Y, Z) the file does not give";
        return std::nullopt;
    }
    if (!white) white = StandardWhite(illuminant, degrees);
    if (!white) {
        whyNot = "its CIELAB is under " + Described(conditions) +
                 ", whose white point (X, Y, Z) is not known here and not given by the file";
        return std::nullopt;
    }
    adapted = true;
    return AdaptedToD50(lab, *white);
}

std::optional<std::vector<double>> SpectrumNumbers(const xmlNode* spectrum, std::string& notANumber) {
    const std::string text = TextOf(spectrum);
    std::vector<double> values;
    const char* blanks = " \t\r\n";
    // Goes from word to word: in "0.12 0.15 x" `at` stops at 0, 5 and 10, and the third word ends
    // the reading with "x" in `notANumber`. Text without any word gives an empty list, not a
    // failure.
    for (size_t at = text.find_first_not_of(blanks); at != std::string::npos;
         at = text.find_first_not_of(blanks, at)) {
        size_t end = text.find_first_of(blanks, at);
        if (end == std::string::npos) end = text.size();
        double value = 0;
        const auto result = std::from_chars(text.data() + at, text.data() + end, value);
        if (result.ec != std::errc() || result.ptr != text.data() + end || !std::isfinite(value)) {
            notANumber = text.substr(at, end - at);
            return std::nullopt;
        }
        values.push_back(value);
        at = end;
    }
    return values;
}

std::optional<SpectralLab> LabOfSpectrum(const xmlNode* element, std::vector<double> values,
                                         const Conditions& conditions, std::string& whyNot) {
    ReflectanceSpectrum spectrum;
    spectrum.values = std::move(values);
    // The spectrum's own StartWL goes before that of its conditions, while the increment comes
    // from the conditions alone.
    const auto start = NumberAttribute(element, "StartWL");
    spectrum.start = start && *start >= 0 && *start <= 10000 ? static_cast<int>(*start) : conditions.start;
    spectrum.increment = conditions.increment;
    // 0 stands for not given. Both are needed to place the values: with start 400 and increment
    // 10, the third value belongs to 420 nm.
    if (spectrum.increment == 0 || spectrum.start == 0) {
        whyNot =
            "its reflectance spectrum's wavelengths are not given (no WavelengthRange in its "
            "ColorSpecification)";
        return std::nullopt;
    }
    return LabOfReflectance(spectrum, whyNot);
}

std::vector<double> SpectrumValues(const xmlNode* spectrum, const Locator& where) {
    std::string notANumber;
    std::optional<std::vector<double>> values = SpectrumNumbers(spectrum, notANumber);
    if (!values) where.Fail(spectrum, "\"" + notANumber + "\" in the spectrum is not a number");
    // Fail throws, so the optional holds a value once this line is reached.
    return std::move(*values);
}

}  // namespace cxf
}  // namespace tool
