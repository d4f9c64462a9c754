// What the CxF3 readers share: the parse of a file (no network, no DTD, no
// entity), the elements of CxF3's namespace, where a node is for messages,
// and the colour conditions (illuminant, observer, wavelengths) that a
// ColorSpecification gives CIELAB and spectra.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "format_error.h"
#include "lab_colour.h"
#include "measured_colour.h"
#include "xml_owners.h"

namespace tool {
namespace cxf {

// Whether the file says what its encoding is: a byte order mark, the zero
// bytes of UTF-16 or UTF-32, or encoding= in its XML declaration.
bool DeclaresEncoding(const std::string& bytes);

// The document, or a FormatError naming `source` and the line; refuses a
// file that declares an entity.
UniqueXmlDocument Parse(const std::string& bytes, const std::string& source);

// Whether the node is the CxF3 element of that name.
bool Is(const xmlNode* node, const char* name);

// The first child element of that name, or nullptr.
xmlNode* Child(const xmlNode* node, const char* name);

// An element's text without surrounding blanks, and an attribute's value.
std::string TextOf(const xmlNode* node);
std::string AttributeOf(const xmlNode* node, const char* name);

// Says where in the file a node is, for messages.
class Locator {
public:
    explicit Locator(const std::string& source) : source_(source) {}
    // "line N", for warnings, which the command prefixes with the file.
    std::string At(const xmlNode* node) const { return "line " + std::to_string(xmlGetLineNo(node)); }
    [[noreturn]] void Fail(const xmlNode* node, const std::string& cause) const {
        throw FormatError(source_ + ": " + At(node) + ": " + cause);
    }

private:
    const std::string& source_;
};

// What a ColorSpecification element (a set of colour conditions) says of
// the white that CIELAB is relative to and of a spectrum's wavelengths.
struct Conditions {
    std::string illuminant;  // Illuminant's name, "" when none is named
    bool customIlluminant = false;
    std::optional<WhitePoint> givenWhite;  // Illuminant's X, Y and Z
    std::string observer;                  // "2_Degree", "10_Degree", "Custom_CMF", ""
    int start = 0, increment = 0;          // WavelengthRange's, 0 when none
};

// An attribute's value as a finite number, or nothing.
std::optional<double> NumberAttribute(const xmlNode* node, const char* name);

Conditions ConditionsOf(const xmlNode* element);

// The colour conditions of each ColorSpecification element, by its Id.
std::map<std::string, Conditions> AllConditions(const xmlNode* resources);

// The observer's field in degrees: 2 when none is named, 0 for a custom one.
int ObserverDegrees(const Conditions& conditions);

// "D65, 2°" for a message.
std::string Described(const Conditions& conditions);

// CIELAB under these conditions as the tool's CIELAB (D50, 2°): as it is
// when they are D50 and 2°, else adapted; nothing, with the reason, when the
// white it is relative to is not known.
std::optional<Lab> LabUnder(const Conditions& conditions, const Lab& lab, bool& adapted, std::string& whyNot);

// A ReflectanceSpectrum's numbers, or nothing with the first word that is
// not a number in `notANumber`.
std::optional<std::vector<double>> SpectrumNumbers(const xmlNode* spectrum, std::string& notANumber);

// A ReflectanceSpectrum's numbers; a FormatError for one that is not a number.
std::vector<double> SpectrumValues(const xmlNode* spectrum, const Locator& where);

// CIELAB (D50, 2°) of a ReflectanceSpectrum element's values, at the
// wavelengths of its StartWL and its conditions' WavelengthRange; nothing,
// with the reason, when they are not given or fall on no E308 table.
std::optional<SpectralLab> LabOfSpectrum(const xmlNode* element, std::vector<double> values,
                                         const Conditions& conditions, std::string& whyNot);

}  // namespace cxf
}  // namespace tool
