// Export of 100,000 records as CxF3 and of 65,536 (the most that Little CMS
// keeps in a profile) as an ICC named-colour profile, each beside fwrite of
// the same bytes to a file.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "cxf_format.h"
#include "icc_format.h"
#include "unique_handle.h"

namespace tool {
namespace {

const size_t kRecords = 100000;
const size_t kProfileRecords = 65536;

// One settings combination (a profile's), varied colours, inks and names.
const ExportSelection& Selection() {
    static const ExportSelection selection = [] {
        ExportSelection made{"bench.pal", {}};
        for (size_t i = 0; i < kRecords; ++i) {
            PR_PALETTE_RECORD_V3 record{};
            record.printer = 1, record.type = 2, record.sequence = static_cast<DWORD>(i);
            record.red = static_cast<BYTE>(i), record.green = static_cast<BYTE>(i >> 8);
            record.blue = static_cast<BYTE>(i * 7);
            for (size_t k = 0; k < 6; ++k) record.output[k] = static_cast<BYTE>(i + k);
            SetRecordName(record, "Spot colour number " + std::to_string(i) + " \xE9");
            made.records.push_back(record);
        }
        return made;
    }();
    return selection;
}

// The first `count` records of the selection.
ExportSelection First(size_t count) {
    const ExportSelection& all = Selection();
    return {all.title, {all.records.begin(), all.records.begin() + static_cast<std::ptrdiff_t>(count)}};
}

void Export(benchmark::State& state, std::string (*write)(const ExportSelection&), size_t count) {
    const ExportSelection selection = First(count);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string file = write(selection);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The reference: the same bytes, written with fwrite and flushed.
void Fwrite(benchmark::State& state, std::string (*write)(const ExportSelection&), size_t count) {
    const std::string bytes = write(First(count));
    platform::UniqueStdioFile file(std::tmpfile());
    if (!file) {
        state.SkipWithError("no temporary file");
        return;
    }
    for (auto _ : state) {
        std::rewind(file.get());
        if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
            std::fflush(file.get()) != 0)
            state.SkipWithError("fwrite failed");
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK_CAPTURE(Export, Cxf100k, WriteCxf, kRecords)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fwrite, Cxf100kBytes, WriteCxf, kRecords)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, Icc65536, WriteIcc, kProfileRecords)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fwrite, Icc65536Bytes, WriteIcc, kProfileRecords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tool
