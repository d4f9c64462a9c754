// Draws the swatch pages of a print-out on a printer device context whose
// document the caller has started: the layout's tiles and footers, one page
// at a time, in MM_LOMETRIC.
#include <windows.h>

#include <cstring>

#include "palette/message_caption.h"
#include "palette/module_handle.h"
#include "print/gdi_owners.h"
#include "print/print_messages.h"
#include "print/swatch_layout.h"
#include "tintpal.h"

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

struct Fonts {
    GdiObject<HFONT> names;     // the large font: colour names and footer lines
    GdiObject<HFONT> captions;  // the small font: tile captions
};

// Name, swatch and caption of one tile; false when the swatch could not be
// drawn.
bool DrawTile(HDC dc, const SwatchTile& tile, const Fonts& fonts) {
    const PR_PALETTE_RECORD_V3& record = *tile.record;
    {
        SetTextColor(dc, kNameColour);
        Selection font(dc, fonts.names.Get());
        TextOutA(dc, X(tile.left), Y(tile.top), record.name, static_cast<int>(tile.nameLength));
    }
    {
        COLORREF colour = RGB(record.output[0], record.output[1], record.output[2]);
        GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
        GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
        Selection penSelection(dc, pen.Get());
        Selection brushSelection(dc, brush.Get());
        if (!Rectangle(dc, X(tile.left), Y(tile.swatchTop), X(tile.right), Y(tile.swatchBottom)))
            return false;
    }
    {
        Selection font(dc, fonts.captions.Get());
        SetTextColor(dc, kCaptionColour);
        TextOutA(dc, X(tile.left), Y(tile.captionTop), tile.caption,
                 static_cast<int>(std::strlen(tile.caption)));
    }
    return true;
}

// The logo through a memory context of its own, then the footer lines in
// the colour that the last caption left.
void DrawFooter(HDC dc, const PageGeometry& page, const SwatchFooter& footer, const Fonts& fonts) {
    DeviceContext memory(CreateCompatibleDC(dc));
    GdiObject<HBITMAP> logo(footer.logoId ? static_cast<HBITMAP>(LoadImageA(
                                                ModuleHandle(), MAKEINTRESOURCEA(footer.logoId), IMAGE_BITMAP,
                                                footer.logoWidth, kLogoHeight, LR_CREATEDIBSECTION))
                                          : nullptr);
    Selection bitmap(memory.Get(), logo.Get());
    if (logo) {
        // A positive height from the lower edge mirrors the bitmap, whose
        // artwork is stored upside down.
        StretchBlt(dc, X(page.x0), Y(page.logoBottom), kLogoAreaWidth, kLogoAreaHeight, memory.Get(), 0, 0,
                   footer.logoWidth, kLogoHeight, SRCCOPY);
    }
    Selection font(dc, fonts.names.Get());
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
    Fonts fonts = {GdiObject<HFONT>(MakeFont(page.variant.largeFontHeight)),
                   GdiObject<HFONT>(MakeFont(page.variant.smallFontHeight))};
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
