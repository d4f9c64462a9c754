// Arbitrary bytes as a measurement file: CGATS (the .ti3 among them),
// spotread's output, or CxF3 through libxml2. What reads is written as a
// CGATS table of its samples and must read back to the very same samples.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cgats_writer.h"
#include "format_error.h"
#include "measurements.h"

namespace {

std::string Exact(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

bool Same(const tool::MeasuredSample& first, const tool::MeasuredSample& second) {
    if (first.sampleId != second.sampleId || first.sampleName != second.sampleName ||
        first.lab.has_value() != second.lab.has_value())
        return false;
    return !first.lab ||
           (first.lab->L == second.lab->L && first.lab->a == second.lab->a && first.lab->b == second.lab->b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tool::MeasurementFile file;
    try {
        file = tool::ReadMeasurements(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    } catch (const tool::FormatError&) {
        return 0;
    }
    tool::CgatsTable table;
    table.fields = {"SAMPLE_ID", "SAMPLE_NAME", "LAB_L", "LAB_A", "LAB_B"};
    for (const tool::MeasuredSample& sample : file.samples) {
        if (sample.lab.has_value() == !sample.unusable.empty()) std::abort();
        const bool lab = sample.lab.has_value();
        table.rows.push_back({sample.sampleId, sample.sampleName, lab ? Exact(sample.lab->L) : "",
                              lab ? Exact(sample.lab->a) : "", lab ? Exact(sample.lab->b) : ""});
    }
    if (table.rows.empty()) return 0;
    const tool::MeasurementFile again = tool::ReadMeasurements(tool::WriteCgats(table), "again.txt");
    if (again.samples.size() != file.samples.size()) std::abort();
    for (size_t i = 0; i < file.samples.size(); ++i)
        if (!Same(file.samples[i], again.samples[i])) std::abort();
    return 0;
}
