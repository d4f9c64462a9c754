/*
 * Settles what can be refused before drawing starts, then checks the page number once the caller
 * has a page count. The format is tested first, so an unsupported one is reported ahead of any
 * problem with the paper or the records.
 */
#include "page_plan.h"

#include "failure.h"

namespace tool {

PagePlan PlanPages(const CTintmatchPalette& palette, const PRINT_PALETTE_DATA& job,
                   const RenderRequest& request, const std::string& outputName) {
    RequireRenderFormatBuilt(request.format);
    PagePlan plan;
    plan.area = PrintableAreaOf(request.paper);
    plan.geometry = tintpal::LayOutPage(plan.area.reportedWidthMm, plan.area.reportedHeightMm,
                                        request.similar, job.inkType);
    if (!plan.geometry.Fits()) {
        throw Failure(kFailed, "cannot render " + outputName +
                                   ": the printable area of the page is too small for one swatch tile");
    }
    tintpal::SwatchFilter filter = tintpal::SwatchFilter::Of(job);
    plan.matching = 0;
    // Uses the job's own filter, so the total counts just the records that match its settings.
    for (int i = 0; i < palette.GetSize(); ++i) plan.matching += filter.Matches(palette.GetData()[i]) ? 1 : 0;
    if (plan.matching == 0)
        throw Failure(kFailed, "cannot render " + outputName + ": no record has the settings of the job");
    return plan;
}

void CheckPageNumber(const RenderRequest& request, int count) {
    // Pages count from 1: with three pages, 1 to 3 pass while 0 and 4 are refused.
    if (request.format != RenderFormat::pdf && (request.pageNumber < 1 || request.pageNumber > count)) {
        throw Failure(kBadUsage, "there is no page " + std::to_string(request.pageNumber) +
                                     "; the print-out has " + std::to_string(count));
    }
}

}  // namespace tool
