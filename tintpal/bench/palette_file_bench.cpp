// Open and Save of a 100,000-record palette file in the current layout and
// in 2K7, next to a plain fread and fwrite of the same bytes as the floor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_data.h"
#include "testsupport/lookup_access.h"
#include "tintpal.h"
#include "unique_handle.h"

namespace {

const int kRecords = bench::kFileRecords;
const int k2K7 = 6;
const int kCurrent = 7;

namespace fs = std::filesystem;

// One file per layout in a folder of its own, made once for the program.
class BenchFiles {
public:
    BenchFiles() {
        folder_ = fs::temp_directory_path() / ("tintpal-bench-" + std::to_string(std::random_device()()));
        fs::create_directories(folder_);
        bench::FillFilePalette(palette_, kRecords);
        for (int version : {k2K7, kCurrent}) {
            palette_.SetVersion(version);
            std::string path = Path(version);
            palette_.Save(&path[0]);
        }
    }
    ~BenchFiles() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string Path(int version) const {
        return (folder_ / ("palette" + std::to_string(version) + ".pal")).string();
    }
    std::string OutPath() const { return (folder_ / "out.pal").string(); }
    CTintmatchPalette& Palette() { return palette_; }

private:
    fs::path folder_;
    CTintmatchPalette palette_;
};

BenchFiles& Files() {
    static BenchFiles* files = new BenchFiles();  // outlives every benchmark
    return *files;
}

size_t FileSize(const std::string& path) { return static_cast<size_t>(fs::file_size(path)); }

void SetBytes(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// The floor: the file's bytes read into a new buffer in one fread.
void BM_PlainRead(benchmark::State& state) {
    std::string path = Files().Path(static_cast<int>(state.range(0)));
    size_t bytes = FileSize(path);
    for (auto _ : state) {
        std::unique_ptr<char[]> buffer(new char[bytes]);
        platform::UniqueStdioFile file(std::fopen(path.c_str(), "rb"));
        size_t got = std::fread(buffer.get(), 1, bytes, file.get());
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(buffer.get());
    }
    SetBytes(state, bytes);
}

void BM_Open(benchmark::State& state) {
    std::string path = Files().Path(static_cast<int>(state.range(0)));
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    for (auto _ : state) {
        int count = palette->Open(&path[0]);
        if (count != kRecords) state.SkipWithError("Open did not read every record");
        benchmark::DoNotOptimize(count);
    }
    SetBytes(state, FileSize(path));
}

// The reading share of Open: OpenPart with settings that no record has reads
// and tests every record but keeps none, so the lookup rebuild has nothing
// to enter.
void BM_OpenPartNoneKept(benchmark::State& state) {
    std::string path = Files().Path(static_cast<int>(state.range(0)));
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    for (auto _ : state) {
        int count = palette->OpenPart(&path[0], 125, 99, 1, 2, 1);
        benchmark::DoNotOptimize(count);
    }
    SetBytes(state, FileSize(path));
}

// The lookup rebuild that ends every Open, on its own for the same records:
// one heap entry per record beyond the first of its bucket, each holding a
// copy of the record. What Open costs beyond this is the reading.
void BM_RebuildLookup(benchmark::State& state) {
    std::string path = Files().Path(static_cast<int>(state.range(0)));
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    palette->Open(&path[0]);
    for (auto _ : state) {
        LookupAccess::Rebuild(*palette);
        benchmark::DoNotOptimize(palette->hashTableBuilt);
    }
}

// The floor for saving: the same number of bytes in one fwrite.
void BM_PlainWrite(benchmark::State& state) {
    std::string source = Files().Path(static_cast<int>(state.range(0)));
    size_t bytes = FileSize(source);
    std::vector<char> buffer(bytes, 'x');
    std::string path = Files().OutPath();
    for (auto _ : state) {
        platform::UniqueStdioFile file(std::fopen(path.c_str(), "wb"));
        size_t put = std::fwrite(buffer.data(), 1, bytes, file.get());
        benchmark::DoNotOptimize(put);
    }
    SetBytes(state, bytes);
}

void BM_Save(benchmark::State& state) {
    int version = static_cast<int>(state.range(0));
    CTintmatchPalette& palette = Files().Palette();
    palette.SetVersion(version);
    std::string path = Files().OutPath();
    for (auto _ : state) {
        if (!palette.Save(&path[0])) state.SkipWithError("Save failed");
    }
    SetBytes(state, FileSize(Files().Path(version)));
}

BENCHMARK(BM_PlainRead)->Arg(kCurrent)->Arg(k2K7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Arg(kCurrent)->Arg(k2K7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPartNoneKept)->Arg(kCurrent)->Arg(k2K7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildLookup)->Arg(kCurrent)->Arg(k2K7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Arg(kCurrent)->Arg(k2K7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(kCurrent)->Arg(k2K7)->Unit(benchmark::kMillisecond);

}  // namespace
