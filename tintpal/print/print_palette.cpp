// Draws the swatch pages of a print-out on a printer device context whose
// document the caller has started: the layout's tiles and footers, one page
// at a time, in MM_LOMETRIC.
#include <windows.h>

#include <cstring>

#include "internal/swatch_layout.h"
#include "palette/message_caption.h"
#include "palette/module_handle.h"
#include "print/print_messages.h"
#include "tintpal.h"
#include "unique_handle.h"

namespace tintpal {
namespace {

const COLORREF kNameColour = RGB(0, 0, 0);
const COLORREF kCaptionColour = RGB(20, 21, 20);

// Layout distances below the top edge become MM_LOMETRIC y, which grows
// upward from the top edge.
int X(long long x) { return static_cast<int>(x); }
int Y(long long distance) { return static_cast<int>(-distance); }

HFONT MakeFont(int height) {
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0,
                       "Times New Roman");
}

using platform::Select;
using Font = platform::UniqueGdiObject<HFONT>;

struct Fonts {
    Font names;     // the large font: colour names and footer lines
    Font captions;  // the small font: tile captions
};

// Name, swatch and caption of one tile; false when the swatch could not be
// drawn.
bool DrawTile(HDC dc, const SwatchTile& tile, const Fonts& fonts) {
    const PR_PALETTE_RECORD_V3& record = *tile.record;
    {
        SetTextColor(dc, kNameColour);
        const auto font = Select(dc, fonts.names.get());
        TextOutA(dc, X(tile.left), Y(tile.top), record.name, static_cast<int>(tile.nameLength));
    }
    {
        COLORREF colour = RGB(record.output[0], record.output[1], record.output[2]);
        platform::UniqueGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
        platform::UniqueGdiObject<HBRUSH> brush(CreateSolidBrush(colour));
        const auto penSelection = Select(dc, pen.get());
        const auto brushSelection = Select(dc, brush.get());
        if (!Rectangle(dc, X(tile.left), Y(tile.swatchTop), X(tile.right), Y(tile.swatchBottom)))
            return false;
    }
    {
        const auto font = Select(dc, fonts.captions.get());
        SetTextColor(dc, kCaptionColour);
        TextOutA(dc, X(tile.left), Y(tile.captionTop), tile.caption,
                 static_cast<int>(std::strlen(tile.caption)));
    }
    return true;
}

// The logo through a memory context of its own, then the footer lines in
// the colour that the last caption left.
void DrawFooter(HDC dc, const PageGeometry& page, const SwatchFooter& footer, const Fonts& fonts) {
    platform::UniqueDc memory(CreateCompatibleDC(dc));
    platform::UniqueGdiObject<HBITMAP> logo(
        footer.logoId
            ? static_cast<HBITMAP>(LoadImageA(ModuleHandle(), MAKEINTRESOURCEA(footer.logoId), IMAGE_BITMAP,
                                              footer.logoWidth, kLogoHeight, LR_CREATEDIBSECTION))
            : nullptr);
    const auto bitmap = Select(memory.get(), logo.get());
    if (logo) {
        // A positive height from the lower edge mirrors the bitmap, whose
        // artwork is stored upside down.
        StretchBlt(dc, X(page.x0), Y(page.logoBottom), kLogoAreaWidth, kLogoAreaHeight, memory.get(), 0, 0,
                   footer.logoWidth, kLogoHeight, SRCCOPY);
    }
    const auto font = Select(dc, fonts.names.get());
    const char* lines[3] = {footer.line1, footer.line2, footer.line3};
    int count = footer.hasLine3 ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        TextOutA(dc, X(page.x0), Y(page.lineTop[i]), lines[i], lstrlenA(lines[i]));
    }
}

}  // namespace
}  // namespace tintpal

int CTintmatchPalette::PrintPalette(HDC hdc, PRINT_PALETTE_DATA* job, bool similar) {
    using namespace tintpal;

    int matching =
        NumTiles(job->printer, job->substrate, job->mode, job->resolution, job->inkType, job->paperType);
    if (matching == 0) {
        char text[780];
        FormatNoMatchMessage(text, *job);
        MessageBoxA(nullptr, text, kMessageCaption, MB_OK | MB_TOPMOST | MB_SETFOREGROUND);
    }

    SetMapMode(hdc, MM_LOMETRIC);
    PageGeometry page =
        LayOutPage(GetDeviceCaps(hdc, HORZSIZE), GetDeviceCaps(hdc, VERTSIZE), similar, job->inkType);
    Fonts fonts = {Font(MakeFont(page.variant.largeFontHeight)),
                   Font(MakeFont(page.variant.smallFontHeight))};
    if (matching == 0) return S_OK;
    if (!page.Fits()) {
        MessageBoxA(nullptr, kAreaTooSmallText, kMessageCaption, kPrintMessageStyle);
        return E_FAIL;
    }

    SwatchPages pages(data, size, matching, *job, similar, page);
    SwatchTile tile;
    SwatchFooter footer;
    while (pages.NextPage()) {
        StartPage(hdc);
        while (pages.NextTile(tile)) {
            if (!DrawTile(hdc, tile, fonts)) return E_FAIL;
        }
        pages.Footer(footer);
        DrawFooter(hdc, page, footer, fonts);
        EndPage(hdc);
    }
    return S_OK;
}
