#include <algorithm>
#include <charconv>
#include <ctime>

#include "cxf_format.h"
#include "cxf_vocabulary.h"
#include "format_error.h"
#include "lab_colour.h"
#include "palette_names.h"
#include "record_numbers.h"
#include "text_encoding.h"
#include "utc_time.h"
#include "xml_messages.h"
#include "xml_owners.h"

namespace tool {
namespace {

// libxml2's text writer with every call checked: a call fails only when
// memory runs out, and the export fails with it rather than write less.
class XmlOut {
public:
    // The writer appends to the buffer without owning it, so the buffer must outlive this object.
    // A null writer is passed on as -1 so that it fails through Check like the other calls.
    explicit XmlOut(xmlBufferPtr buffer) : writer_(xmlNewTextWriterMemory(buffer, 0)) {
        Check(writer_ ? 0 : -1);
        Check(xmlTextWriterSetIndent(writer_.get(), 1));
        Check(xmlTextWriterSetIndentString(writer_.get(), BAD_CAST " "));
        Check(xmlTextWriterStartDocument(writer_.get(), "1.0", "UTF-8", nullptr));
    }
    void Start(const char* element) { Check(xmlTextWriterStartElement(writer_.get(), BAD_CAST element)); }
    void Attribute(const char* name, const std::string& value) {
        Check(xmlTextWriterWriteAttribute(writer_.get(), BAD_CAST name, BAD_CAST value.c_str()));
    }
    void Element(const char* element, const std::string& text) {
        Check(xmlTextWriterWriteElement(writer_.get(), BAD_CAST element, BAD_CAST text.c_str()));
    }
    void End() { Check(xmlTextWriterEndElement(writer_.get())); }
    // Closes every open element and flushes all of it into the buffer.
    void Finish() {
        Check(xmlTextWriterEndDocument(writer_.get()));
        // Nothing else may be called after this, since writer_ is then null.
        writer_.reset();
    }

private:
    static void Check(int result) {
        if (result < 0) throw FormatError("cannot make the CxF3 document: libxml2 is out of memory");
    }
    UniqueXmlWriter writer_;
};

// xs:dateTime of now, in UTC.
std::string CreationDate() {
    const std::tm utc = UtcTime(std::time(nullptr));
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Four decimals, with a point whatever the locale: 53.23288 gives "53.2329". to_chars writes no
// terminator, so the string is cut at result.ptr.
std::string Fixed(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    return std::string(text, result.ptr);
}

// A byte that XML cannot carry (0x01-0x1F), or that Windows-1252 leaves
// undefined and so has no Unicode character.
bool NotCarried(unsigned char byte) {
    return (byte >= 0x01 && byte <= 0x1F) || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 ||
           byte == 0x9D;
}

// Text with each control character, which XML cannot carry, as '?'.
std::string WithoutControls(std::string text) {
    // The lambda takes an unsigned char because bytes from 0x80 up would be negative as signed
    // ones and be replaced too. Accented letters and UTF-8 sequences therefore stay whole.
    std::replace_if(
        text.begin(), text.end(), [](unsigned char byte) { return byte < 0x20; }, '?');
    return text;
}

// Two digits a byte, high half first: "A" followed by 0x01 gives "4101". The bytes are read as
// unsigned so that the shifted value stays a valid index, 0 to 15.
std::string Hexadecimal(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

// The two sets of colour conditions. Neither colour was measured: both are
// colorimetric values (Colorimetric_Reflectance), with the geometry saying
// where they come from. The sRGB value is the record's own, which no
// illuminant or observer derives, so its conditions have no TristimulusSpec.
// Our CIELAB is sRGB through Little CMS's sRGB profile to the ICC connection
// space: D50 and the CIE 1931 2° observer, from the CIE's own functions
// rather than a weighting table for measured spectra, which is E308_1nm of
// CxF3's methods ("unknown" is refused by some importers).
void WriteColourConditions(XmlOut& out) {
    const auto measurement = [&out](const char* origin) {
        out.Start("cc:MeasurementSpec");
        out.Element("cc:MeasurementType", "Colorimetric_Reflectance");
        out.Start("cc:GeometryChoice");
        out.Element("cc:UnknownGeometry", origin);
        out.End();
        out.End();
    };
    out.Start("cc:ColorSpecificationCollection");
    out.Start("cc:ColorSpecification");
    out.Attribute("Id", cxf::kSrgbConditions);
    measurement("not measured: the palette's RGB value, as sRGB");
    out.End();
    out.Start("cc:ColorSpecification");
    out.Attribute("Id", cxf::kLabConditions);
    out.Start("cc:TristimulusSpec");
    out.Element("cc:Illuminant", "D50");
    out.Element("cc:Observer", "2_Degree");
    out.Element("cc:Method", "E308_1nm");
    out.End();
    measurement(
        "not measured: computed from the palette's sRGB value with the sRGB profile of Little CMS, relative "
        "colorimetric, in the ICC connection space (D50)");
    out.End();
    out.End();
}

void WriteObject(XmlOut& out, const PR_PALETTE_RECORD_V3& record, size_t index, const std::string& date,
                 const LabConverter& converter) {
    const std::string name = NameOf(record);
    out.Start("cc:Object");
    out.Attribute("ObjectType", "Standard");
    // Lossy for some names: the bytes 41 01 42 appear here as "A?B", and the nameBytes tag below
    // keeps them as 410142.
    out.Attribute("Name", Utf8FromCp1252(WithoutControls(name)));
    // Numbered from 1, so index 0 gives "c1". The letter is needed because an XML identifier
    // cannot begin with a digit.
    out.Attribute("Id", "c" + std::to_string(index + 1));
    out.Element("cc:CreationDate", date);

    out.Start("cc:ColorValues");
    out.Start("cc:ColorSRGB");
    out.Attribute("ColorSpecification", cxf::kSrgbConditions);
    // to_string takes the byte as a number, so a channel of 200 is written as "200" and not as a
    // character.
    out.Element("cc:R", std::to_string(record.red));
    out.Element("cc:G", std::to_string(record.green));
    out.Element("cc:B", std::to_string(record.blue));
    out.End();
    const Lab lab = converter.LabOf(record.red, record.green, record.blue);
    out.Start("cc:ColorCIELab");
    out.Attribute("ColorSpecification", cxf::kLabConditions);
    // Lightness cannot be below 0. If the conversion gives a tiny negative such as -0.00001, this
    // writes "0.0000" where Fixed alone would give "-0.0000".
    out.Element("cc:L", Fixed(std::max(0.0, lab.L)));
    out.Element("cc:A", Fixed(lab.a));
    out.Element("cc:B", Fixed(lab.b));
    out.End();
    out.End();

    out.Start("cc:TagCollection");
    out.Attribute("Name", cxf::kRecordTags);
    const auto tag = [&out](const char* tagName, const std::string& value) {
        out.Start("cc:Tag");
        out.Attribute("Name", tagName);
        out.Attribute("Value", value);
        out.End();
    };
    for (const RecordNumber& number : RecordNumbers()) tag(number.name, std::to_string(number.Get(record)));
    // The inks are single bytes, so sizeof is also their count. Tags count from 1: output[0]
    // becomes "output1".
    for (size_t i = 0; i < sizeof record.output; ++i)
        tag((cxf::kOutputTagPrefix + std::to_string(i + 1)).c_str(), std::to_string(record.output[i]));
    // Written only for names that the Name attribute cannot reproduce; other Objects have no such
    // tag.
    if (std::any_of(name.begin(), name.end(), [](unsigned char byte) { return NotCarried(byte); }))
        tag(cxf::kNameBytesTag, Hexadecimal(name));
    out.End();
    out.End();
}

}  // namespace

std::string WriteCxf(const ExportSelection& selection) {
    // The schema wants at least one Object in the collection.
    if (selection.records.empty())
        throw FormatError("a CxF3 file needs at least one colour, and none is selected");
    const LabConverter converter;
    const std::string date = CreationDate();
    // libxml2 reports the writer's failures without a context: never printed.
    const XmlMessages messages;
    UniqueXmlBuffer buffer(xmlBufferCreate());
    if (!buffer) throw FormatError("cannot make the CxF3 document: libxml2 is out of memory");
    // Doubling, so that a large palette is not copied again at every flush.
    xmlBufferSetAllocationScheme(buffer.get(), XML_BUFFER_ALLOC_DOUBLEIT);
    XmlOut out(buffer.get());
    out.Start("cc:CxF");
    out.Attribute("xmlns:cc", cxf::kNamespace);
    out.Start("cc:FileInformation");
    out.Element("cc:Creator", "tintpal");
    out.Element("cc:CreationDate", date);
    out.Element("cc:Description", WithoutControls(selection.title));
    out.End();
    out.Start("cc:Resources");
    out.Start("cc:ObjectCollection");
    for (size_t i = 0; i < selection.records.size(); ++i)
        WriteObject(out, selection.records[i], i, date, converter);
    out.End();
    WriteColourConditions(out);
    out.End();
    out.Finish();
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                       static_cast<size_t>(xmlBufferLength(buffer.get())));
}

}  // namespace tool
