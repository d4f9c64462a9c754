// match's query on 100,000 records next to a plain loop of Little CMS's
// CIEDE2000 over the same Lab values, and the ASE and GPL export of 100,000
// records next to writing the same bytes with fwrite.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ase_format.h"
#include "bench_data.h"
#include "gpl_format.h"
#include "lab_colour.h"
#include "nearest_colours.h"
#include "unique_handle.h"

namespace {

namespace fs = std::filesystem;

// The records, their Lab values and the queries, made once for the program.
struct MatchData {
    std::vector<tool::Lab> labs;
    std::vector<cmsCIELab> lcmsLabs;
    std::vector<tool::Lab> queries;
    tool::ExportSelection selection;

    // One loop fills selection.records, labs and lcmsLabs, so index i means the same record in all
    // three. Both match benchmarks therefore work on equal Lab values, and both exports write the
    // records behind them.
    MatchData() {
        CTintmatchPalette palette;
        bench::FillFilePalette(palette, bench::kFileRecords);
        tool::LabConverter converter;
        selection.title = "bench.pal";
        for (int i = 0; i < palette.GetSize(); ++i) {
            const PR_PALETTE_RECORD_V3& record = palette.GetData()[i];
            selection.records.push_back(record);
            labs.push_back(converter.LabOf(record.red, record.green, record.blue));
            lcmsLabs.push_back({labs.back().L, labs.back().a, labs.back().b});
        }
        // The fixed seed repeats the same 64 query colours on each run of one build. C++ leaves
        // the order in which the three arguments draw open, so another compiler may give a draw to
        // a different channel.
        std::mt19937 random(7);
        for (int i = 0; i < 64; ++i)
            queries.push_back(converter.LabOf(static_cast<std::uint8_t>(random()),
                                              static_cast<std::uint8_t>(random()),
                                              static_cast<std::uint8_t>(random())));
    }
};

MatchData& Data() {
    // The first benchmark that asks builds the data. Each caller fetches it ahead of its timing
    // loop, so this cost stays out of the figures.
    static MatchData data;
    return data;
}

void MatchQuery(benchmark::State& state) {
    const MatchData& data = Data();
    size_t next = 0;
    for (auto _ : state) {
        // The queries are taken in turn and start over after the 64th, so the result does not hang
        // on one colour. DoNotOptimize keeps the compiler from dropping the unused result.
        std::vector<tool::NearColour> nearest =
            tool::NearestColours(data.labs, data.queries[next++ % data.queries.size()], 5);
        benchmark::DoNotOptimize(nearest.data());
    }
    // An item is one record compared, not one query, which makes the rate directly comparable with
    // the reference loop's.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(data.labs.size()));
}
BENCHMARK(MatchQuery)->Unit(benchmark::kMillisecond);

// The floor: one cmsCIE2000DeltaE per record and the least of them.
void MatchReferenceDeltaELoop(benchmark::State& state) {
    const MatchData& data = Data();
    size_t next = 0;
    for (auto _ : state) {
        const tool::Lab& query = data.queries[next++ % data.queries.size()];
        const cmsCIELab lab = {query.L, query.a, query.b};
        double least = 1e9;
        for (const cmsCIELab& record : data.lcmsLabs) {
            double difference = cmsCIE2000DeltaE(&record, &lab, 1.0, 1.0, 1.0);
            if (difference < least) least = difference;
        }
        benchmark::DoNotOptimize(least);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(data.lcmsLabs.size()));
}
BENCHMARK(MatchReferenceDeltaELoop)->Unit(benchmark::kMillisecond);

std::string OutPath() {
    // The random suffix is drawn once per process: each write then goes to the same file, and the
    // final remove finds it.
    static const fs::path path =
        fs::temp_directory_path() / ("tintpal-interchange-bench-" + std::to_string(std::random_device()()));
    return path.string();
}

void WriteBytes(const std::string& bytes) {
    platform::UniqueStdioFile file(std::fopen(OutPath().c_str(), "wb"));
    // Mode "wb" empties the file at each open, so iterations do not add up on disk. A failed open
    // or a short write ends the program, so no timing is reported for it.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) std::abort();
}

// The format's writer and the file written.
void Export(benchmark::State& state, std::string (*write)(const tool::ExportSelection&)) {
    const tool::ExportSelection& selection = Data().selection;
    for (auto _ : state) WriteBytes(write(selection));
    // The extra call to the writer only gives the size. It runs after the loop and is not timed.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(write(selection).size()));
    fs::remove(OutPath());
}

// The same bytes, made before, written with fwrite.
void ReferenceFwrite(benchmark::State& state, std::string (*write)(const tool::ExportSelection&)) {
    // Formatting happens here, outside the timing, so the gap between this benchmark and Export is
    // the cost of the writer itself.
    const std::string bytes = write(Data().selection);
    for (auto _ : state) WriteBytes(bytes);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    fs::remove(OutPath());
}

BENCHMARK_CAPTURE(Export, Ase, tool::WriteAse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReferenceFwrite, AseBytes, tool::WriteAse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, Gpl, tool::WriteGpl)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReferenceFwrite, GplBytes, tool::WriteGpl)->Unit(benchmark::kMillisecond);

}  // namespace
