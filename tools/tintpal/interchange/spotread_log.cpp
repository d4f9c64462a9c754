// Readings of ArgyllCMS's spotread: the log file that it writes when given
// one (a header "Reading X Y Z L* a* b*", then one reading a line, apart by
// tabs, with the spectral values after them when it reads spectra), and the
// text that it prints, one " Result is XYZ: ..." line a reading. Its CIELAB
// is under the illuminant of its -i option, D50 unless changed; the log does
// not say which, so it is taken as D50.
#include <algorithm>

#include "format_error.h"
#include "measured_colour.h"
#include "measurement_readers.h"

namespace tool {
namespace {

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = line.find_first_not_of(" \t\r", at)) != std::string::npos) {
        const size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

std::vector<std::pair<int, std::string>> Lines(const std::string& text) {
    std::vector<std::pair<int, std::string>> lines;
    int number = 0;
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(++number, text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

[[noreturn]] void Fail(const std::string& name, int line, const std::string& cause) {
    throw FormatError(name + ": line " + std::to_string(line) + ": " + cause);
}

const char kLabNote[] =
    "spotread's CIELAB is taken as D50, 2\xC2\xB0, its default: its output does not name the illuminant";

MeasurementFile ReadLog(const std::vector<std::pair<int, std::string>>& lines, size_t header,
                        const std::string& name) {
    const std::vector<std::string> fields = Words(lines[header].second);
    const auto column = [&fields](const char* field) {
        return static_cast<size_t>(std::find(fields.begin(), fields.end(), field) - fields.begin());
    };
    const size_t reading = column("Reading"), labColumns[] = {column("L*"), column("a*"), column("b*")};
    if (std::any_of(std::begin(labColumns), std::end(labColumns),
                    [&fields](size_t c) { return c == fields.size(); }))
        Fail(name, lines[header].first, "the header of the spotread log has no L*, a* and b*");
    MeasurementFile file;
    file.kind = "spotread";
    file.notes.push_back(kLabNote);
    for (size_t i = header + 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = Words(lines[i].second);
        if (cells.empty()) continue;
        if (cells.size() != fields.size())
            Fail(name, lines[i].first,
                 "the reading has " + std::to_string(cells.size()) + " values for the log's " +
                     std::to_string(fields.size()) + " columns");
        MeasuredSample sample;
        sample.line = lines[i].first;
        sample.sampleId = OneLine(cells[reading]);
        Lab lab;
        double* values[] = {&lab.L, &lab.a, &lab.b};
        for (size_t k = 0; k < 3 && sample.unusable.empty(); ++k) {
            const std::optional<double> value = NumberOf(cells[labColumns[k]]);
            if (value)
                *values[k] = *value;
            else
                sample.unusable =
                    fields[labColumns[k]] + " is \"" + OneLine(cells[labColumns[k]]) + "\", not a number";
        }
        if (sample.unusable.empty()) sample.lab = lab;
        file.samples.push_back(std::move(sample));
    }
    return file;
}

// The numbers after `label` on the line, up to the first that is not one.
std::vector<double> NumbersAfter(const std::string& line, const std::string& label) {
    std::vector<double> numbers;
    const size_t at = line.find(label);
    if (at == std::string::npos) return numbers;
    std::string rest = line.substr(at + label.size());
    std::replace(rest.begin(), rest.end(), ',', ' ');
    for (const std::string& word : Words(rest)) {
        const std::optional<double> number = NumberOf(word);
        if (!number) break;
        numbers.push_back(*number);
    }
    return numbers;
}

// A line of spotread's results: " Result is XYZ: ..." or " Result is Y: ...".
bool IsResult(const std::string& line) {
    const size_t at = line.find_first_not_of(" \t");
    return at != std::string::npos && line.compare(at, 10, "Result is ") == 0 &&
           (line.compare(at + 10, 4, "XYZ:") == 0 || line.compare(at + 10, 2, "Y:") == 0);
}

MeasurementFile ReadTranscript(const std::vector<std::pair<int, std::string>>& lines) {
    MeasurementFile file;
    file.kind = "spotread";
    file.notes.push_back(kLabNote);
    size_t fromXyz = 0;
    for (const auto& [number, line] : lines) {
        if (!IsResult(line)) continue;
        MeasuredSample sample;
        sample.line = number;
        sample.sampleId = std::to_string(file.samples.size() + 1);
        const std::vector<double> lab = NumbersAfter(line, " Lab:"),
                                  xyz = NumbersAfter(line, "Result is XYZ:");
        if (lab.size() >= 3) {
            sample.lab = Lab{lab[0], lab[1], lab[2]};
        } else if (xyz.size() >= 3) {
            // With -x, -h or -u spotread prints Yxy, LCh or Yuv in place of
            // CIELAB; its XYZ (Y = 100 for the white) gives it.
            sample.lab = LabOfXyz({xyz[0] / 100, xyz[1] / 100, xyz[2] / 100}, *StandardWhite("D50", 2));
            ++fromXyz;
        } else {
            sample.unusable = "the reading gives no XYZ and no CIELAB";
        }
        file.samples.push_back(std::move(sample));
    }
    if (fromXyz)
        file.notes.push_back(SamplesHave(fromXyz) +
                             " XYZ and no CIELAB: CIELAB D50, 2\xC2\xB0 is computed from it");
    return file;
}

}  // namespace

bool IsSpotreadOutput(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text.compare(first, 8, "Reading\t") == 0) return true;
    const std::vector<std::pair<int, std::string>> lines = Lines(text);
    return std::any_of(lines.begin(), lines.end(), [](const auto& line) { return IsResult(line.second); });
}

MeasurementFile ReadSpotreadLog(const std::string& text, const std::string& name) {
    const std::vector<std::pair<int, std::string>> lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Words(lines[i].second).empty()) continue;
        if (lines[i].second.compare(0, 8, "Reading\t") == 0) return ReadLog(lines, i, name);
        break;
    }
    return ReadTranscript(lines);
}

}  // namespace tool
