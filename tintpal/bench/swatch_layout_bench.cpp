// The swatch page layout of 10,000 matching records (every page, tile and
// footer), against the floor of its work: formatting the same captions into
// a buffer in a plain loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "internal/swatch_layout.h"
#include "testsupport/print_access.h"

namespace {

const int kRecords = 10000;

std::vector<PR_PALETTE_RECORD_V3> JobRecords(const PRINT_PALETTE_DATA& job) {
    std::vector<PR_PALETTE_RECORD_V3> records;
    for (int i = 0; i < kRecords; ++i) {
        // The low byte of i repeats after 256 records, and i >> 8 tells those repeats apart; the
        // name is the same in each record.
        records.push_back(JobRecord(job, "Sample colour", static_cast<BYTE>(i), static_cast<BYTE>(i >> 8), 7,
                                    static_cast<BYTE>(i), 1, 2));
    }
    return records;
}

void BM_LayOutPages(benchmark::State& state) {
    PRINT_PALETTE_DATA job = TestJob();
    bool similar = state.range(0) != 0;
    std::vector<PR_PALETTE_RECORD_V3> records = JobRecords(job);
    // Page width and height in millimetres are fixed here, so the result does not depend on a
    // device; the geometry is worked out once, outside the timed loop.
    tintpal::PageGeometry geometry = tintpal::LayOutPage(203, 266, similar, job.inkType);
    long pages = 0;
    for (auto _ : state) {
        // NextPage and NextTile advance the walk until it is used up, so each iteration needs a
        // new one, and its construction is part of the measured time.
        tintpal::SwatchPages walk(records.data(), kRecords, kRecords, job, similar, geometry);
        tintpal::SwatchTile tile;
        tintpal::SwatchFooter footer;
        while (walk.NextPage()) {
            while (walk.NextTile(tile)) benchmark::DoNotOptimize(tile.caption[0]);
            walk.Footer(footer);
            benchmark::DoNotOptimize(footer.line2[0]);
            ++pages;
        }
    }
    // The page count adds up over all iterations, and kIsRate divides it by the measured time.
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
// Registers two cases: argument 0 lays out with similar false, 1 with similar true.
BENCHMARK(BM_LayOutPages)->Arg(0)->Arg(1)->ArgNames({"similar"})->Unit(benchmark::kMicrosecond);

void BM_FormatCaptionsOnly(benchmark::State& state) {
    PRINT_PALETTE_DATA job = TestJob();
    std::vector<PR_PALETTE_RECORD_V3> records = JobRecords(job);
    char caption[256];
    for (auto _ : state) {
        for (const PR_PALETTE_RECORD_V3& record : records) {
            std::snprintf(caption, sizeof caption, "RGB: %d %d %d", record.red, record.green, record.blue);
            benchmark::DoNotOptimize(caption[0]);
        }
    }
}
BENCHMARK(BM_FormatCaptionsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
