// Colour lookup against a hash map of the same colours, and the record
// array's growth when records are added one at a time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lookup_access.h"
#include "records.h"
#include "tintpal.h"

namespace {

struct ColourSet {
    std::vector<COLORREF> present;
    std::vector<COLORREF> absent;
};

// Distinct random colours for the palette and as many that are not in it.
ColourSet MakeColours(int count) {
    std::mt19937 random(12345);
    std::unordered_set<COLORREF> used;
    ColourSet set;
    while (static_cast<int>(set.present.size()) < count) {
        COLORREF colour = random() & 0xFFFFFF;
        if (used.insert(colour).second) set.present.push_back(colour);
    }
    while (static_cast<int>(set.absent.size()) < 4096) {
        COLORREF colour = random() & 0xFFFFFF;
        if (used.insert(colour).second) set.absent.push_back(colour);
    }
    return set;
}

std::unique_ptr<CTintmatchPalette> MakePalette(const std::vector<COLORREF>& colours) {
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    for (COLORREF colour : colours) {
        palette->Add(ColorRecord(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF,
                                 static_cast<BYTE>(colour >> 3), 1, 2));
    }
    LookupAccess::Rebuild(*palette);
    return palette;
}

void PaletteLookup(benchmark::State& state, bool hit) {
    ColourSet colours = MakeColours(static_cast<int>(state.range(0)));
    std::unique_ptr<CTintmatchPalette> palette = MakePalette(colours.present);
    const std::vector<COLORREF>& queries = hit ? colours.present : colours.absent;
    size_t next = 0;
    for (auto _ : state) {
        DWORD out = 0;
        benchmark::DoNotOptimize(palette->IsColorInPalette(queries[next], &out));
        benchmark::DoNotOptimize(out);
        if (++next == queries.size()) next = 0;
    }
}

void MapLookup(benchmark::State& state, bool hit) {
    ColourSet colours = MakeColours(static_cast<int>(state.range(0)));
    std::unordered_map<std::uint32_t, std::uint32_t> map;
    for (COLORREF colour : colours.present) map.emplace(colour, colour >> 3);
    const std::vector<COLORREF>& queries = hit ? colours.present : colours.absent;
    size_t next = 0;
    for (auto _ : state) {
        auto found = map.find(queries[next]);
        benchmark::DoNotOptimize(found);
        if (++next == queries.size()) next = 0;
    }
}

void BM_PaletteLookupHit(benchmark::State& state) { PaletteLookup(state, true); }
void BM_PaletteLookupMiss(benchmark::State& state) { PaletteLookup(state, false); }
void BM_UnorderedMapLookupHit(benchmark::State& state) { MapLookup(state, true); }
void BM_UnorderedMapLookupMiss(benchmark::State& state) { MapLookup(state, false); }

BENCHMARK(BM_PaletteLookupHit)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PaletteLookupMiss)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_UnorderedMapLookupHit)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_UnorderedMapLookupMiss)->Arg(100)->Arg(1000)->Arg(10000);

void BM_AddOneAtATime(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    PR_PALETTE_RECORD_V3 record = ColorRecord(1, 2, 3);
    for (auto _ : state) {
        std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
        for (int i = 0; i < count; ++i) palette->Add(record);
        benchmark::DoNotOptimize(palette->GetData());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddOneAtATime)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
