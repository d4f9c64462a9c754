// Colour lookup against the floor of its own design (the same chains in one
// array), the floor of any chained lookup (each bucket's entries scanned as
// an array) and a hash map of the same colours, and the record array's
// growth when records are added one at a time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bench_data.h"
#include "testsupport/palette_records.h"
#include "tintpal.h"

namespace {

// Times one lookup per iteration, going round the query list. Hits cycle through the palette's own
// colours in the order they were added, misses through the 4,096 absent ones. Colours and table
// are prepared before the timed loop.
void PaletteLookup(benchmark::State& state, bool hit, bool contiguous = false) {
    bench::ColourSet colours = bench::MakeColours(static_cast<int>(state.range(0)));
    std::unique_ptr<CTintmatchPalette> palette = bench::MakeLookupPalette(colours.present);
    // Constructing this relinks the palette's chains, so IsColorInPalette walks the array without
    // any change to the call. It is declared after the palette and so destroyed first, giving the
    // heap chains back while the palette still exists.
    std::unique_ptr<bench::ContiguousChains> floor(contiguous ? new bench::ContiguousChains(*palette)
                                                              : nullptr);
    const std::vector<COLORREF>& queries = hit ? colours.present : colours.absent;
    size_t next = 0;
    for (auto _ : state) {
        DWORD out = 0;
        benchmark::DoNotOptimize(palette->IsColorInPalette(queries[next], &out));
        benchmark::DoNotOptimize(out);
        // Wrapping by comparison keeps a division out of the timed loop. The list must not be
        // empty, or the first lookup would already read past its end.
        if (++next == queries.size()) next = 0;
    }
}

void BucketScan(benchmark::State& state, bool hit) {
    bench::ColourSet colours = bench::MakeColours(static_cast<int>(state.range(0)));
    std::unique_ptr<CTintmatchPalette> palette = bench::MakeLookupPalette(colours.present);
    // Copies the entries out of the finished table, so the timed scans touch only its own arrays
    // and not the palette.
    const bench::BucketArrays scan(*palette);
    const std::vector<COLORREF>& queries = hit ? colours.present : colours.absent;
    size_t next = 0;
    for (auto _ : state) {
        DWORD out = 0;
        benchmark::DoNotOptimize(scan.LookUp(queries[next], &out));
        benchmark::DoNotOptimize(out);
        if (++next == queries.size()) next = 0;
    }
}

void MapLookup(benchmark::State& state, bool hit) {
    bench::ColourSet colours = bench::MakeColours(static_cast<int>(state.range(0)));
    std::unordered_map<std::uint32_t, std::uint32_t> map;
    // The colours are distinct, so each one gets its own map entry and the map holds as many
    // colours as the palette.
    for (COLORREF colour : colours.present) map.emplace(colour, colour >> 3);
    const std::vector<COLORREF>& queries = hit ? colours.present : colours.absent;
    size_t next = 0;
    for (auto _ : state) {
        auto found = map.find(queries[next]);
        benchmark::DoNotOptimize(found);
        if (++next == queries.size()) next = 0;
    }
}

// BENCHMARK registers functions that take only the state, so these wrappers fix the hit and
// contiguous flags.
void BM_PaletteLookupHit(benchmark::State& state) { PaletteLookup(state, true); }
void BM_PaletteLookupMiss(benchmark::State& state) { PaletteLookup(state, false); }
void BM_ContiguousChainsLookupHit(benchmark::State& state) { PaletteLookup(state, true, true); }
void BM_ContiguousChainsLookupMiss(benchmark::State& state) { PaletteLookup(state, false, true); }
void BM_BucketScanHit(benchmark::State& state) { BucketScan(state, true); }
void BM_BucketScanMiss(benchmark::State& state) { BucketScan(state, false); }
void BM_UnorderedMapLookupHit(benchmark::State& state) { MapLookup(state, true); }
void BM_UnorderedMapLookupMiss(benchmark::State& state) { MapLookup(state, false); }

// The table has 256 buckets, so these sizes average about 0.4, 4 and 39 records per bucket and
// show how the cost grows with chain length. The other lookups use the same sizes so that the
// figures line up.
BENCHMARK(BM_PaletteLookupHit)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PaletteLookupMiss)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ContiguousChainsLookupHit)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ContiguousChainsLookupMiss)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_BucketScanHit)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_BucketScanMiss)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_UnorderedMapLookupHit)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_UnorderedMapLookupMiss)->Arg(100)->Arg(1000)->Arg(10000);

// A new palette in every iteration makes the array grow from empty each time; creating and
// destroying the palette is therefore part of the time. No lookup is made, and the same record is
// added throughout.
void BM_AddOneAtATime(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    PR_PALETTE_RECORD_V3 record = ColorRecord(1, 2, 3);
    for (auto _ : state) {
        std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
        for (int i = 0; i < count; ++i) palette->Add(record);
        benchmark::DoNotOptimize(palette->GetData());
    }
    // Counts records rather than iterations, so the report shows records added per second.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddOneAtATime)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
