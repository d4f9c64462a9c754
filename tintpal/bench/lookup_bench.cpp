// Colour lookup against the floor of its own design (the same chains in one
// array) and a hash map of the same colours, and the record array's growth
// when records are added one at a time.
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

// The floor of the table's design: the palette's own chains, walked by the
// same lookup, with every overflow entry copied into one array, chain after
// chain. The heap chains are set aside and given back at the end, for the
// palette to release.
class ContiguousChains {
public:
    explicit ContiguousChains(CTintmatchPalette& palette) : palette_(palette) {
        size_t count = 0;
        for (const COLOR_HASH_ENTRY& bucket : palette.buckets) {
            for (const COLOR_HASH_ENTRY* entry = bucket.next; entry; entry = entry->next) ++count;
        }
        entries_.resize(count);
        size_t at = 0;
        for (int h = 0; h < 256; ++h) {
            heapChains_[h] = palette.buckets[h].next;
            COLOR_HASH_ENTRY* last = &palette.buckets[h];
            for (const COLOR_HASH_ENTRY* entry = heapChains_[h]; entry; entry = entry->next) {
                entries_[at] = *entry;
                last->next = &entries_[at++];
                last = last->next;
            }
            last->next = nullptr;
        }
    }
    ~ContiguousChains() {
        for (int h = 0; h < 256; ++h) palette_.buckets[h].next = heapChains_[h];
    }
    ContiguousChains(const ContiguousChains&) = delete;
    ContiguousChains& operator=(const ContiguousChains&) = delete;

private:
    CTintmatchPalette& palette_;
    std::vector<COLOR_HASH_ENTRY> entries_;
    COLOR_HASH_ENTRY* heapChains_[256];
};

void PaletteLookup(benchmark::State& state, bool hit, bool contiguous = false) {
    ColourSet colours = MakeColours(static_cast<int>(state.range(0)));
    std::unique_ptr<CTintmatchPalette> palette = MakePalette(colours.present);
    std::unique_ptr<ContiguousChains> floor(contiguous ? new ContiguousChains(*palette) : nullptr);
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
void BM_ContiguousChainsLookupHit(benchmark::State& state) { PaletteLookup(state, true, true); }
void BM_ContiguousChainsLookupMiss(benchmark::State& state) { PaletteLookup(state, false, true); }
void BM_UnorderedMapLookupHit(benchmark::State& state) { MapLookup(state, true); }
void BM_UnorderedMapLookupMiss(benchmark::State& state) { MapLookup(state, false); }

BENCHMARK(BM_PaletteLookupHit)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PaletteLookupMiss)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ContiguousChainsLookupHit)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ContiguousChainsLookupMiss)->Arg(100)->Arg(1000)->Arg(10000);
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
