// The colour lookup, Open and Import timed with a plain clock, each next to
// its reference measured in the same run, for the Windows build (where no
// benchmark library is at hand) and natively alike: the product's heap on
// Windows is the system's, not the C library's.
// Usage: tintpal_timing [SAMPLES]   (median of SAMPLES, default 7)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include "bench_data.h"
#include "testsupport/lookup_access.h"
#include "tintpal.h"
#include "unique_handle.h"

namespace {

namespace fs = std::filesystem;

const int kLookupColours = 10000;
const int kLookupsPerSample = 1000000;

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Median seconds of one call of `work`, over `samples` samples of `calls`
// calls each, after one call that is not counted.
double MedianSeconds(int samples, int calls, const std::function<void()>& work) {
    work();
    std::vector<double> times;
    for (int i = 0; i < samples; ++i) {
        auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < calls; ++k) work();
        times.push_back(SecondsSince(start) / calls);
    }
    return Median(times);
}

void Row(const char* operation, double seconds, const char* reference, double referenceSeconds, double scale,
         const char* unit) {
    std::printf("%-34s %9.2f %-2s  %-32s %9.2f %-2s  %6.2fx\n", operation, seconds * scale, unit, reference,
                referenceSeconds * scale, unit, seconds / referenceSeconds);
}

// Lookups of `queries` in turn by `lookUp`; the sum of the answers keeps
// them from being left out.
template <class LookUp>
void LookUpAll(const LookUp& lookUp, const std::vector<COLORREF>& queries, unsigned long& sum) {
    size_t next = 0;
    for (int i = 0; i < kLookupsPerSample; ++i) {
        DWORD out = 0;
        sum += static_cast<unsigned long>(lookUp(queries[next], &out)) + out;
        if (++next == queries.size()) next = 0;
    }
}

// The lookup beside two references: its own chains copied into one array
// (the same walk, with the entries contiguous) and each bucket scanned as an
// array (no pointers: the floor).
void TimeLookups(int samples, int colourCount) {
    bench::ColourSet colours = bench::MakeColours(colourCount);
    std::unique_ptr<CTintmatchPalette> palette = bench::MakeLookupPalette(colours.present);
    const bench::BucketArrays scan(*palette);
    unsigned long sum = 0;
    auto table = [&](COLORREF colour, DWORD* out) { return palette->IsColorInPalette(colour, out); };
    auto floor = [&](COLORREF colour, DWORD* out) { return scan.LookUp(colour, out); };
    for (int miss = 0; miss < 2; ++miss) {
        const std::vector<COLORREF>& queries = miss ? colours.absent : colours.present;
        const double lookup = MedianSeconds(samples, 1, [&] { LookUpAll(table, queries, sum); });
        double contiguous = 0;
        {
            bench::ContiguousChains chains(*palette);
            contiguous = MedianSeconds(samples, 1, [&] { LookUpAll(table, queries, sum); });
        }
        const double scanned = MedianSeconds(samples, 1, [&] { LookUpAll(floor, queries, sum); });
        const std::string operation =
            std::string(miss ? "lookup miss, " : "lookup hit, ") + std::to_string(colourCount) + " colours";
        Row(operation.c_str(), lookup / kLookupsPerSample, "same chains in one array",
            contiguous / kLookupsPerSample, 1e9, "ns");
        Row("", lookup / kLookupsPerSample, "each bucket as an array, scanned", scanned / kLookupsPerSample,
            1e9, "ns");
    }
    if (sum == 1) std::printf("\n");  // uses the answers
}

// Memory straight from the system, which supplies and clears each page as
// it is first touched. The C library may hand back memory that it kept.
void* TakePages(size_t bytes) {
#ifdef _WIN32
    void* pages = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
#else
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) pages = nullptr;
#endif
    if (!pages) std::abort();
    return pages;
}

void GiveBackPages(void* pages, size_t bytes) {
#ifdef _WIN32
    (void)bytes;
    VirtualFree(pages, 0, MEM_RELEASE);
#else
    munmap(pages, bytes);
#endif
}

// Seconds to write `bytes` of memory fresh from the system, as a new
// palette's records and lookup entries come to it.
double WriteFreshPages(size_t bytes) {
    auto start = std::chrono::steady_clock::now();
    void* pages = TakePages(bytes);
    std::memset(pages, 1, bytes);
    double seconds = SecondsSince(start);
    GiveBackPages(pages, bytes);
    return seconds;
}

void TimeOpen(int samples, const fs::path& folder) {
    CTintmatchPalette source;
    bench::FillFilePalette(source, bench::kFileRecords);
    std::string path = (folder / "palette.pal").string();
    source.Save(&path[0]);
    const size_t bytes = static_cast<size_t>(fs::file_size(path));

    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    double open = MedianSeconds(samples, 1, [&] {
        if (palette->Open(&path[0]) != bench::kFileRecords) std::abort();
    });
    double rebuild = MedianSeconds(samples, 1, [&] { LookupAccess::Rebuild(*palette); });
    double read = MedianSeconds(samples, 1, [&] {
        std::unique_ptr<char[]> buffer(new char[bytes]);
        platform::UniqueStdioFile file(std::fopen(path.c_str(), "rb"));
        if (!file || std::fread(buffer.get(), 1, bytes, file.get()) != bytes) std::abort();
    });
    Row("Open, 100,000 records", open, "fread + lookup rebuild", read + rebuild, 1e3, "ms");
    std::printf("%-34s %12s  fread %.2f ms, lookup rebuild %.2f ms\n", "", "", read * 1e3, rebuild * 1e3);
}

void TimeImport(int samples, const fs::path& folder) {
    CTintmatchPalette source;
    bench::FillCsvPalette(source, bench::kFileRecords);
    std::string path = (folder / "palette.csv").string();
    source.Export(&path[0], false, 7);
    // The same lines all of type 1, for an Import that skips every one:
    // the reading and parsing without the records' storage and lookup.
    for (int i = 0; i < bench::kFileRecords; ++i) source[i].type = 1;
    std::string typeOne = (folder / "type1.csv").string();
    source.Export(&typeOne[0], false, 7);

    // Over a palette of as many records, replaced: their lookup is released
    // before the new one is built.
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    double import = MedianSeconds(samples, 1, [&] {
        if (palette->Import(&path[0], false, true, false) != bench::kFileRecords) std::abort();
    });
    // What the tool's import does: a new palette, with no lookup of its own to
    // release. Made and released outside the clock.
    std::vector<double> times;
    for (int i = 0; i < samples; ++i) {
        std::unique_ptr<CTintmatchPalette> empty(new CTintmatchPalette());
        auto start = std::chrono::steady_clock::now();
        if (empty->Import(&path[0], false, true, false) != bench::kFileRecords) std::abort();
        times.push_back(SecondsSince(start));
    }
    double intoNew = Median(times);
    // What a new palette of these records holds: the records and an entry
    // of the lookup for each.
    const size_t held = bench::kFileRecords * (sizeof(PR_PALETTE_RECORD_V3) + sizeof(COLOR_HASH_ENTRY));
    times.clear();
    for (int i = 0; i < samples; ++i) times.push_back(WriteFreshPages(held));
    double fresh = Median(times);
    double skipping = MedianSeconds(samples, 1, [&] {
        if (palette->Import(&typeOne[0], false, true, true) != 0) std::abort();
    });
    double fgets = MedianSeconds(samples, 1, [&] {
        platform::UniqueStdioFile file(std::fopen(path.c_str(), "rb"));
        if (!file) std::abort();
        char line[1024];
        int lines = 0;
        while (std::fgets(line, sizeof line, file.get())) ++lines;
        if (lines != bench::kFileRecords + 1) std::abort();
    });
    Row("Import, 100,000 lines", import, "fgets of the same lines", fgets, 1e3, "ms");
    Row("  into a new palette", intoNew, "fgets of the same lines", fgets, 1e3, "ms");
    char freshRow[40];
    std::snprintf(freshRow, sizeof freshRow, "fgets + %.1f MB written fresh", held / 1e6);
    Row("", intoNew, freshRow, fgets + fresh, 1e3, "ms");
    Row("  every line skipped as type 1", skipping, "fgets of the same lines", fgets, 1e3, "ms");
}

}  // namespace

int main(int argc, char** argv) {
    int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    fs::path folder =
        fs::temp_directory_path() / ("tintpal-timing-" + std::to_string(std::random_device()()));
    fs::create_directories(folder);
    std::printf("median of %d samples\n", samples);
    TimeLookups(samples, 1000);
    TimeLookups(samples, kLookupColours);
    TimeOpen(samples, folder);
    TimeImport(samples, folder);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
