// Drawing 10,000 matching records as swatch pages on an enhanced-metafile
// device context, against the floor of that work: the same text, pen, brush
// and rectangle calls made directly, without the layout. Windows only (GDI);
// run on demand: print_palette_bench.exe [RUNS]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "internal/swatch_layout.h"
#include "testsupport/print_access.h"

namespace {

const int kRecords = 10000;

double Seconds(std::chrono::steady_clock::duration elapsed) {
    return std::chrono::duration<double>(elapsed).count();
}

// Gives each run its own metafile context, so that no run records onto what an earlier one drew,
// and puts only the draw call between the two clock readings. Needs runs of at least 1, as an
// empty list has no element to return; main clamps its argument for this.
template <class Draw>
double MedianSeconds(int runs, Draw draw) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
        auto start = std::chrono::steady_clock::now();
        draw(dc);
        times.push_back(Seconds(std::chrono::steady_clock::now() - start));
        // Closing ends the context and yields a metafile handle, which has to be deleted
        // separately or each run would leak one.
        DeleteEnhMetaFile(CloseEnhMetaFile(dc));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Name, swatch and caption of every tile at one place, with a pen and brush
// made and deleted for each: the GDI calls alone.
void DrawCallsOnly(HDC dc, const std::vector<PR_PALETTE_RECORD_V3>& records) {
    // Units are 0.1 mm with y growing upwards, so positions down the page are negative: the
    // rectangle below spans 100 to 300 by -132 to -242, which is 20 mm by 11 mm.
    SetMapMode(dc, MM_LOMETRIC);
    HFONT font = CreateFontA(32, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
    HGDIOBJ oldFont = SelectObject(dc, font);
    char caption[256];
    for (const PR_PALETTE_RECORD_V3& r : records) {
        TextOutA(dc, 100, -100, r.name, lstrlenA(r.name));
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(r.output[0], r.output[1], r.output[2]));
        HBRUSH brush = CreateSolidBrush(RGB(r.output[0], r.output[1], r.output[2]));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        Rectangle(dc, 100, -132, 300, -242);
        // The old pen and brush go back in first, because GDI objects must not be deleted while
        // selected into a context.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
        std::snprintf(caption, sizeof caption, "RGB: %d %d %d", r.red, r.green, r.blue);
        TextOutA(dc, 100, -244, caption, lstrlenA(caption));
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    PRINT_PALETTE_DATA job = TestJob();
    CTintmatchPalette palette;
    std::vector<PR_PALETTE_RECORD_V3> records;
    for (int i = 0; i < kRecords; ++i) {
        // The index is split over two bytes to keep the records distinct: 300 gives 44 and 1,
        // where the low byte alone would repeat after 256.
        records.push_back(JobRecord(job, ("Sample " + std::to_string(i)).c_str(), static_cast<BYTE>(i),
                                    static_cast<BYTE>(i >> 8), 7, static_cast<BYTE>(i), 100, 200));
        palette.Add(records.back());
    }

    // Made with the same arguments as the timed contexts, so the page count worked out below from
    // its size fits what they are drawn on.
    HDC reference = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    int widthMm = GetDeviceCaps(reference, HORZSIZE), heightMm = GetDeviceCaps(reference, VERTSIZE);
    DeleteEnhMetaFile(CloseEnhMetaFile(reference));

    std::printf("%d records on a metafile of %d x %d mm, median of %d runs\n", kRecords, widthMm, heightMm,
                runs);
    double floor = MedianSeconds(runs, [&](HDC dc) { DrawCallsOnly(dc, records); });
    std::printf("  GDI calls alone:        %8.1f ms\n", floor * 1000);
    for (bool similar : {false, true}) {
        tintpal::PageGeometry page = tintpal::LayOutPage(widthMm, heightMm, similar, job.inkType);
        long long perPage = page.columns * page.rows;
        // Rounds up so that a part-filled last page counts: at 60 tiles a page, 10059 / 60 gives
        // 167.
        long long pages = (kRecords + perPage - 1) / perPage;
        double time =
            MedianSeconds(runs, [&](HDC dc) { PrintAccess::PrintPalette(palette, dc, &job, similar); });
        std::printf("  PrintPalette, %-8s %8.1f ms  %5lld pages  %7.0f pages/s  %.2fx the GDI calls\n",
                    similar ? "similar" : "palette", time * 1000, pages, static_cast<double>(pages) / time,
                    time / floor);
    }
    return 0;
}
