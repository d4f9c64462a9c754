#include "measurements.h"

#include <charconv>
#include <cmath>

#include "counted.h"
#include "measurement_readers.h"
#include "text_encoding.h"

namespace tool {

std::optional<double> NumberOf(const std::string& text) {
    double value = 0;
    // from_chars takes no '+', which CGATS writers may put before a number.
    const bool plus = !text.empty() && text[0] == '+';
    if (plus && text.size() > 1 && text[1] == '-') return std::nullopt;
    const char* begin = text.data() + (plus ? 1 : 0);
    const auto result = std::from_chars(begin, text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string OneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

std::string SamplesHave(size_t count) { return Counted(count, "sample") + (count == 1 ? " has" : " have"); }

namespace {

// XML: its first character '<' after a byte order mark and blanks, or the
// zero bytes or byte order mark of UTF-16 or UTF-32.
bool IsXml(const std::string& bytes) {
    if (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0' || bytes.compare(0, 2, "\xFE\xFF") == 0 ||
                              bytes.compare(0, 2, "\xFF\xFE") == 0))
        return true;
    const size_t first = bytes.find_first_not_of(" \t\r\n", bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0);
    return first != std::string::npos && bytes[first] == '<';
}

// Values far out of range (XYZ of 1e300) can compute to an infinite CIELAB:
// such a sample is named unusable.
MeasurementFile WithFiniteColours(MeasurementFile file) {
    for (MeasuredSample& sample : file.samples) {
        if (sample.lab && std::isfinite(sample.lab->L) && std::isfinite(sample.lab->a) &&
            std::isfinite(sample.lab->b))
            continue;
        if (sample.lab) sample.unusable = "its colour gives no finite CIELAB";
        sample.lab.reset();
    }
    return file;
}

}  // namespace

MeasurementFile ReadMeasurements(const std::string& bytes, const std::string& name) {
    if (IsXml(bytes)) return WithFiniteColours(ReadCxfMeasurements(bytes, name));
    // Text that is not UTF-8 is Windows-1252, as older programs write it; a
    // byte order mark is no part of the first line.
    const bool utf8 = IsUtf8(bytes);
    const std::string text = !utf8                                      ? Utf8FromCp1252(bytes)
                             : bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3)
                                                                        : bytes;
    MeasurementFile file =
        IsSpotreadOutput(text) ? ReadSpotreadLog(text, name) : ReadCgatsMeasurements(text, name);
    if (!utf8) file.notes.insert(file.notes.begin(), "it is not UTF-8: it is read as Windows-1252");
    return WithFiniteColours(std::move(file));
}

}  // namespace tool
