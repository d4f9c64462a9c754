// Draws the swatch pages of a print-out on a printer device context whose
// document the caller has started: one page at a time in MM_LOMETRIC, each
// drawn by the swatch drawing (internal/swatch_drawing.h).
#include <windows.h>

#include "internal/swatch_drawing.h"
#include "internal/swatch_layout.h"
#include "palette/message_caption.h"
#include "palette/module_handle.h"
#include "print/print_messages.h"
#include "tintpal.h"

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
    SwatchFonts fonts(page.variant);
    if (matching == 0) return S_OK;
    if (!page.Fits()) {
        MessageBoxA(nullptr, kAreaTooSmallText, kMessageCaption, kPrintMessageStyle);
        return E_FAIL;
    }

    SwatchPages pages(data, size, matching, *job, similar, page);
    while (pages.NextPage()) {
        StartPage(hdc);
        if (!DrawSwatchPage(hdc, pages, page, fonts, ModuleHandle())) return E_FAIL;
        EndPage(hdc);
    }
    return S_OK;
}
