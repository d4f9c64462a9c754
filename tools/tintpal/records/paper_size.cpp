/*
 * Reads a page size from text and takes the margins off it, keeping the exact printable size
 * beside the one rounded down to whole millimetres.
 */
#include "paper_size.h"

#include <cmath>
#include <cstdio>

#include "failure.h"

namespace tool {

PaperSize ParsePaper(const std::string& text) {
    if (text == "a4") return {210, 297};
    if (text == "letter") return {215.9, 279.4};
    double width = 0, height = 0;
    char unit[3] = "";
    int consumed = 0;
    // sscanf does not count %n among its three results. Comparing `consumed` with the length
    // refuses trailing text, so "210x297mm" passes and "210x297mmx" does not.
    if (std::sscanf(text.c_str(), "%lfx%lf%2[m]%n", &width, &height, unit, &consumed) == 3 &&
        consumed == static_cast<int>(text.size()) && std::string(unit) == "mm" && width > 0 && height > 0 &&
        width < 10000 && height < 10000) {
        return {width, height};
    }
    throw Failure(kBadUsage, "bad page size '" + text + "': expected a4, letter or WIDTHxHEIGHTmm");
}

PrintableArea PrintableAreaOf(const PaperSize& paper) {
    PrintableArea area;
    area.widthMm = paper.widthMm - 2 * kPaperMarginMm;
    area.heightMm = paper.heightMm - 2 * kPaperMarginMm;
    area.reportedWidthMm = static_cast<long long>(std::floor(area.widthMm));
    area.reportedHeightMm = static_cast<long long>(std::floor(area.heightMm));
    return area;
}

}  // namespace tool
