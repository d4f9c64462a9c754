// Measurements from a CxF3 file: one sample an Object, named by its Name,
// its colour from its ColorCIELab (D50, 2° first; else adapted from the
// conditions that its ColorSpecification names), else its ColorCIEXYZ,
// else its ReflectanceSpectrum weighted with ASTM E308. sRGB is no
// measurement: an Object with nothing else is named unusable.
#include <map>

#include "counted.h"
#include "cxf_document.h"
#include "measurement_readers.h"
#include "text_encoding.h"

namespace tool {
namespace {

using cxf::Child;
using cxf::Conditions;
using cxf::Is;

// The three numbers of an element's children (L A B or X Y Z), or nothing
// with the reason.
std::optional<std::array<double, 3>> Triple(const xmlNode* element, const char* const (&names)[3],
                                            std::string& whyNot) {
    // The first child that is missing or not a number ends the reading, and `whyNot` names it, as
    // in "its ColorCIELab's B is missing"; a partial triple is not returned.
    std::array<double, 3> values{};
    for (size_t i = 0; i < 3; ++i) {
        const xmlNode* child = Child(element, names[i]);
        const std::string text = child ? cxf::TextOf(child) : "";
        const std::optional<double> value = NumberOf(text);
        if (!value) {
            whyNot = std::string("its ") + reinterpret_cast<const char*>(element->name) + "'s " + names[i] +
                     (child ? " is \"" + OneLine(text) + "\", not a number" : " is missing");
            return std::nullopt;
        }
        values[i] = *value;
    }
    return values;
}

// Picks one colour for an Object and counts the ways of getting it that need a note. One instance
// serves the whole file: it is built from Resources, Of is called for one Object after another,
// and AddNotes comes last, when the counts are complete.
class ObjectColours {
public:
    // A null Resources gives an empty map, and values are then read under the default conditions,
    // D50 and 2°.
    explicit ObjectColours(const xmlNode* resources) : conditions_(cxf::AllConditions(resources)) {}

    // `whyNot` should be empty on entry, since the reasons are appended to it; it is left alone
    // when a colour is found.
    std::optional<Lab> Of(const xmlNode* object, std::string& whyNot) {
        const xmlNode* values = Child(object, "ColorValues");
        std::vector<std::string> reasons;
        std::optional<Lab> adapted;
        std::string adaptedFrom;
        // D50 first, then the first other white that is known.
        for (const xmlNode* value = values ? values->children : nullptr; value; value = value->next) {
            if (!Is(value, "ColorCIELab")) continue;
            std::string reason;
            const auto lab = Triple(value, {"L", "A", "B"}, reason);
            bool wasAdapted = false;
            const Conditions& conditions = ConditionsOf(value);
            // `reason` is filled by Triple when the numbers fail and by LabUnder when the white
            // does, so an empty result comes with one of the two.
            const std::optional<Lab> d50 =
                lab ? cxf::LabUnder(conditions, {(*lab)[0], (*lab)[1], (*lab)[2]}, wasAdapted, reason)
                    : std::nullopt;
            if (!d50) {
                reasons.push_back(reason);
            } else if (!wasAdapted) {
                return d50;
            } else if (!adapted) {
                // Kept and not returned, because a later value may be D50 and 2°. Of D65, A and
                // D50 in that order the D50 value is taken; without it, the D65 one.
                adapted = d50, adaptedFrom = cxf::Described(conditions);
            }
        }
        if (adapted) {
            // Counted after the loop, so that an adapted value displaced by a D50 one does not
            // appear in the notes.
            ++adaptedFrom_[adaptedFrom];
            return adapted;
        }
        // One pass serves both kinds, in the order of the file. The first value that gives a
        // CIELAB ends the search, and the reasons of those that fail join the ones from the Lab
        // values.
        for (const xmlNode* value = values ? values->children : nullptr; value; value = value->next) {
            std::string reason;
            std::optional<Lab> lab;
            if (Is(value, "ColorCIEXYZ")) {
                lab = LabOfXyzElement(value, reason);
            } else if (Is(value, "ReflectanceSpectrum")) {
                lab = LabOfSpectrumElement(value, reason);
            } else {
                continue;
            }
            if (lab) return lab;
            reasons.push_back(reason);
        }
        // No reason so far means that the Object has no value of these kinds at all.
        if (reasons.empty()) reasons.push_back("it has no ColorCIELab, ColorCIEXYZ or ReflectanceSpectrum");
        for (const std::string& reason : reasons) whyNot += (whyNot.empty() ? "" : "; ") + reason;
        return std::nullopt;
    }

    // The maps are sorted by key, so the notes come in the same order however the Objects are
    // arranged.
    void AddNotes(std::vector<std::string>& notes) const {
        for (const auto& [from, count] : adaptedFrom_)
            notes.push_back(SamplesHave(count) + " CIELAB under " + from +
                            ", adapted to D50, 2\xC2\xB0 with the Bradford transform");
        for (const auto& [from, count] : xyzFrom_)
            notes.push_back(SamplesHave(count) + " XYZ (Y = 100 for the white) under " + from +
                            ", turned into CIELAB D50, 2\xC2\xB0");
        for (const auto& [interval, count] : spectraAt_)
            notes.push_back(SamplesHave(count) +
                            " a reflectance spectrum and no colorimetric value: CIELAB D50, 2\xC2\xB0 is "
                            "computed with ASTM E308's table 5 at " +
                            std::to_string(interval) + " nm");
    }

private:
    // The reference points into `conditions_`, which does not change after construction, or to the
    // static default, so it stays valid while the caller works. An Id that the map lacks gets the
    // defaults.
    const Conditions& ConditionsOf(const xmlNode* value) const {
        static const Conditions none;
        const auto found = conditions_.find(cxf::AttributeOf(value, "ColorSpecification"));
        return found != conditions_.end() ? found->second : none;
    }

    std::optional<Lab> LabOfXyzElement(const xmlNode* value, std::string& whyNot) {
        const auto xyz = Triple(value, {"X", "Y", "Z"}, whyNot);
        if (!xyz) return std::nullopt;
        const Conditions& conditions = ConditionsOf(value);
        const int degrees = cxf::ObserverDegrees(conditions);
        // The file's own white goes first; the standard one is looked up by name only when the
        // illuminant is not a custom one.
        std::optional<WhitePoint> white = conditions.givenWhite;
        if (!white && !conditions.customIlluminant)
            white = StandardWhite(conditions.illuminant.empty() ? "D50" : conditions.illuminant, degrees);
        if (!white) {
            whyNot = "its ColorCIEXYZ is under " + cxf::Described(conditions) +
                     ", whose white point (X, Y, Z) is not known here and not given by the file";
            return std::nullopt;
        }
        // Counted for D50 and 2° too, since XYZ has to be converted under any conditions.
        ++xyzFrom_[cxf::Described(conditions)];
        // The file's XYZ has Y = 100 for the white, while `givenWhite` is scaled to Y = 1, hence
        // the division: a Y of 18 becomes 0.18.
        return LabOfXyz({(*xyz)[0] / 100, (*xyz)[1] / 100, (*xyz)[2] / 100}, *white);
    }

    std::optional<Lab> LabOfSpectrumElement(const xmlNode* value, std::string& whyNot) {
        std::string notANumber;
        // SpectrumNumbers is used here and not SpectrumValues, which would throw: a bad word makes
        // this spectrum unusable and leaves the rest of the file readable.
        std::optional<std::vector<double>> values = cxf::SpectrumNumbers(value, notANumber);
        if (!values) {
            whyNot = "\"" + OneLine(notANumber) + "\" in its reflectance spectrum is not a number";
            return std::nullopt;
        }
        const std::optional<SpectralLab> lab =
            cxf::LabOfSpectrum(value, std::move(*values), ConditionsOf(value), whyNot);
        if (!lab) return std::nullopt;
        // Reached on success alone, so a refused spectrum is not counted.
        ++spectraAt_[lab->tableInterval];
        return lab->lab;
    }

    std::map<std::string, Conditions> conditions_;
    // Samples counted by the text of Described, such as "D65, 2°".
    std::map<std::string, size_t> adaptedFrom_, xyzFrom_;
    // Samples counted by the interval in nm of the E308 table that was used.
    std::map<int, size_t> spectraAt_;
};

}  // namespace

MeasurementFile ReadCxfMeasurements(const std::string& bytes, const std::string& name) {
    // As the palette reader: a file that declares no encoding and is not
    // UTF-8 is Windows-1252.
    const bool cp1252 = !cxf::DeclaresEncoding(bytes) && !IsUtf8(bytes);
    // The converted text is UTF-8, which XML assumes when no encoding is declared. The nodes used
    // below belong to `document`, so it has to stay alive until the end.
    const UniqueXmlDocument document = cxf::Parse(cp1252 ? Utf8FromCp1252(bytes) : bytes, name);
    const cxf::Locator where(name);
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (!Is(root, "CxF")) where.Fail(root, "the root element is not CxF3's CxF");
    const xmlNode* resources = Child(root, "Resources");
    const xmlNode* collection = Child(resources, "ObjectCollection");
    MeasurementFile file;
    file.kind = "CxF3";
    if (cp1252) file.notes.push_back("it is not UTF-8 and declares no encoding: it is read as Windows-1252");
    // Made once, outside the loop, because its counts run over all the Objects.
    ObjectColours colours(resources);
    for (const xmlNode* object = collection ? collection->children : nullptr; object; object = object->next) {
        if (!Is(object, "Object")) continue;
        MeasuredSample sample;
        sample.line = static_cast<int>(xmlGetLineNo(object));
        sample.sampleId = OneLine(cxf::AttributeOf(object, "Id"));
        sample.sampleName = OneLine(cxf::AttributeOf(object, "Name"));
        // An Object without a colour still becomes a sample, with the reason in `unusable`, so it
        // does not stop the rest.
        sample.lab = colours.Of(object, sample.unusable);
        file.samples.push_back(std::move(sample));
    }
    // Fails only for want of Objects; a file whose samples are all unusable is still returned.
    if (file.samples.empty()) where.Fail(root, "the file has no Object to read as a measurement");
    colours.AddNotes(file.notes);
    return file;
}

}  // namespace tool
