// Import and Export of a 100,000-line current-layout CSV file, next to
// reading and writing the same bytes line by line with plain fgets/fputs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_data.h"
#include "tintpal.h"
#include "unique_handle.h"

namespace {

const int kLines = bench::kFileRecords;

namespace fs = std::filesystem;

// A palette, its export and the export's lines, made once for the program.
class CsvBenchFiles {
public:
    // The order matters: palette.csv is exported before the types are overwritten for type1.csv,
    // and the types are mixed again only after that second export.
    CsvBenchFiles() : palette_(new CTintmatchPalette()) {
        // The random number keeps two runs of the program from sharing a folder.
        folder_ = fs::temp_directory_path() / ("tintpal-csv-bench-" + std::to_string(std::random_device()()));
        fs::create_directories(folder_);
        bench::FillCsvPalette(*palette_, kLines);
        std::string path = InPath();
        palette_->Export(&path[0], false, 7);

        // The same lines, all of type 1, for an import that skips every one.
        for (int i = 0; i < kLines; ++i) (*palette_)[i].type = 1;
        std::string skipped = SkippedPath();
        palette_->Export(&skipped[0], false, 7);
        // Record 0 gets type 1, record 1 type 2, record 2 type 1 and so on, so BM_CsvExport, which
        // writes this same palette, meets both types.
        for (int i = 0; i < kLines; ++i) (*palette_)[i].type = static_cast<BYTE>(1 + i % 2);

        // Binary mode keeps the line endings as they are in the file, so that writing these lines
        // back in binary gives the same bytes. A line over 1,023 characters would be split over
        // several entries without changing the total.
        platform::UniqueStdioFile in(std::fopen(path.c_str(), "rb"));
        char line[1024];
        while (in && std::fgets(line, sizeof line, in.get())) lines_.push_back(line);
    }
    ~CsvBenchFiles() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string InPath() const { return (folder_ / "palette.csv").string(); }
    std::string SkippedPath() const { return (folder_ / "type1.csv").string(); }
    std::string OutPath() const { return (folder_ / "out.csv").string(); }
    CTintmatchPalette& Palette() { return *palette_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    // Size of palette.csv, which every benchmark here uses for its throughput, so that their rates
    // share one base. It asks the file system on each call and is therefore called after the timed
    // loop.
    int64_t Bytes() const { return static_cast<int64_t>(fs::file_size(InPath())); }

private:
    fs::path folder_;
    std::unique_ptr<CTintmatchPalette> palette_;
    std::vector<std::string> lines_;
};

// Builds the files on the first call and removes them at program exit. Each benchmark calls this
// before its timed loop, so the setup never counts towards a measurement.
CsvBenchFiles& Files() {
    static CsvBenchFiles files;
    return files;
}

void BM_CsvImport(benchmark::State& state) {
    std::string path = Files().InPath();
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    for (auto _ : state) {
        // Checking the count in each iteration makes an import that drops lines show up as an
        // error, not as a good time.
        int added = palette->Import(&path[0], false, true, false);
        if (added != kLines) state.SkipWithError("import lost lines");
        benchmark::DoNotOptimize(added);
    }
    state.SetBytesProcessed(state.iterations() * Files().Bytes());
}
BENCHMARK(BM_CsvImport)->Unit(benchmark::kMillisecond);

// Reading, parsing and converting every line without appending: the part of
// Import that is not the record array's growth and the lookup table's build.
void BM_CsvImportEveryLineSkipped(benchmark::State& state) {
    std::string path = Files().SkippedPath();
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    for (auto _ : state) {
        // The last argument is true here and false in BM_CsvImport; with it no type 1 line may be
        // added, so the expected count is 0.
        int added = palette->Import(&path[0], false, true, true);
        if (added != 0) state.SkipWithError("type 1 lines were imported");
        benchmark::DoNotOptimize(added);
    }
    state.SetBytesProcessed(state.iterations() * Files().Bytes());
}
BENCHMARK(BM_CsvImportEveryLineSkipped)->Unit(benchmark::kMillisecond);

// The floor for BM_CsvImport: the same file split into lines with no parsing. The file is opened
// anew in each iteration, so opening is part of the time.
void BM_FgetsSameBytes(benchmark::State& state) {
    std::string path = Files().InPath();
    char line[1024];
    for (auto _ : state) {
        platform::UniqueStdioFile in(std::fopen(path.c_str(), "rb"));
        int count = 0;
        while (std::fgets(line, sizeof line, in.get())) ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * Files().Bytes());
}
BENCHMARK(BM_FgetsSameBytes)->Unit(benchmark::kMillisecond);

// Overwrites out.csv in each iteration, with the arguments that made palette.csv, whose size
// therefore serves as the byte count.
void BM_CsvExport(benchmark::State& state) {
    std::string path = Files().OutPath();
    CTintmatchPalette& palette = Files().Palette();
    for (auto _ : state) {
        bool written = palette.Export(&path[0], false, 7);
        if (!written) state.SkipWithError("export failed");
    }
    state.SetBytesProcessed(state.iterations() * Files().Bytes());
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);

// The floor for BM_CsvExport: the lines are already in memory, so no formatting is timed. The
// handle lives inside the loop body, which puts opening the file and releasing the handle into
// each iteration's time.
void BM_FputsSameBytes(benchmark::State& state) {
    std::string path = Files().OutPath();
    const std::vector<std::string>& lines = Files().Lines();
    for (auto _ : state) {
        platform::UniqueStdioFile out(std::fopen(path.c_str(), "wb"));
        for (const std::string& line : lines) std::fputs(line.c_str(), out.get());
    }
    state.SetBytesProcessed(state.iterations() * Files().Bytes());
}
BENCHMARK(BM_FputsSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
