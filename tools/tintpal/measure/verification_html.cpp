// The verification as one HTML page that holds all it shows (its style and
// its plots as inline SVG), so that it opens anywhere without the network.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "counted.h"
#include "verification_report.h"

namespace tool {
namespace {

// The same two colours are written out in kStyle for .pass and .fail, so a change here has to be
// made there too.
const char kPassColour[] = "#2e7d32";
const char kFailColour[] = "#c62828";

// Working character by character means that an added "&amp;" is not escaped again. The result fits
// element text and attributes in double quotes; a single quote passes through unchanged. The bytes
// of multi-byte UTF-8 characters match no case and are copied as they are.
std::string Escaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string Number(double value, int decimals = 2) {
    char text[64];
    // Coordinates go into SVG attributes, which need a full stop as the decimal sign, so this
    // relies on the numeric locale being the "C" one.
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The verdict comes from pass as Verify set it, so the plots and the table cannot disagree about a
// value close to the tolerance.
const char* ColourOf(const Comparison& c) { return c.pass ? kPassColour : kFailColour; }

// The sRGB colour nearest to a Lab colour, as CSS.
std::string Css(const LabConverter& converter, const Lab& lab) {
    // A copy is clamped for the swatch alone; the table prints the unclamped figures beside it.
    Lab clamped = lab;
    ClampLab(clamped);
    const std::array<std::uint8_t, 3> rgb = converter.RgbOf(clamped);
    char text[16];
    // Two digits per channel keep the zeros: 5, 160, 255 becomes "#05a0ff". That is seven
    // characters and the terminator, well within the buffer.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return text;
}

const char kStyle[] = R"(
body { font: 14px/1.4 sans-serif; margin: 24px; color: #222; background: #fff; }
h1 { font-size: 20px; margin: 0 0 4px; }
h2 { font-size: 16px; margin: 24px 0 8px; }
.summary { display: flex; flex-wrap: wrap; gap: 12px; margin: 12px 0; }
.figure { border: 1px solid #ddd; border-radius: 6px; padding: 8px 14px; min-width: 90px; }
.figure b { display: block; font-size: 20px; }
.fail { color: #c62828; } .pass { color: #2e7d32; }
.plots { display: flex; flex-wrap: wrap; gap: 16px; }
.plot { border: 1px solid #ddd; border-radius: 6px; padding: 8px; }
.plot h3 { font-size: 14px; margin: 0 0 4px; }
svg text { font: 11px sans-serif; fill: #555; }
table { border-collapse: collapse; }
th, td { padding: 3px 8px; border-bottom: 1px solid #eee; text-align: right; }
th { background: #f5f5f5; } td.name, th.name { text-align: left; }
.chip { display: inline-block; width: 14px; height: 14px; border: 1px solid #999; vertical-align: middle; }
ul { margin: 4px 0; }
)";

std::string Figure(const std::string& label, const std::string& value, const char* kind = "") {
    // The label is escaped but the value goes in as it is, so callers must pass plain number text.
    // The kind becomes a second class, and .fail or .pass then colours the figure.
    return std::string("<div class=\"figure ") + kind + "\">" + Escaped(label) + "<b>" + value + "</b></div>";
}

// The a*b* plane: a dot at each target and an arrow to its measurement.
std::string ChromaPlane(const Verification& result) {
    const double size = 420, margin = 30;
    // The axes reach at least 40 either way, so that near-neutral colours are not blown up to fill
    // the plot.
    double reach = 40;
    for (const Comparison& c : result.comparisons)
        for (double v : {c.target.a, c.target.b, c.measured.a, c.measured.b})
            reach = std::max(reach, std::fabs(v));
    // Rounding up to a multiple of 20 makes the grid below land exactly on 0 and on both edges. A
    // furthest value of 47.3 gives 60, and the scale is then (210 - 30) / 60 = 3 pixels a unit.
    reach = std::ceil(reach / 20) * 20;
    const double scale = (size / 2 - margin) / reach, centre = size / 2;
    auto x = [&](double a) { return Number(centre + a * scale, 1); };
    // SVG's y grows downwards, so b* is subtracted to put positive values at the top. At 3 pixels
    // a unit, b* = 20 lies at 210 - 60 = 150.
    auto y = [&](double b) { return Number(centre - b * scale, 1); };
    std::string svg = "<svg width=\"420\" height=\"420\" viewBox=\"0 0 420 420\" role=\"img\">";
    svg += "<defs>";
    // Each verdict gets its own arrow head because the fill is fixed inside the marker and does
    // not follow the line's stroke. The ids made here, headPass and headFail, are the ones that
    // the arrows refer to below.
    for (const auto& head : {std::make_pair("Pass", kPassColour), std::make_pair("Fail", kFailColour)}) {
        const char* colour = head.second;
        svg += std::string("<marker id=\"head") + head.first +
               "\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" markerWidth=\"4\" markerHeight=\"4\" "
               "orient=\"auto-start-reverse\"><path d=\"M0 0 L10 5 L0 10 z\" fill=\"" +
               colour + "\"/></marker>";
    }
    svg += "</defs>";
    // The values are whole multiples of 20, so the test for 0 that picks the darker axis lines is
    // exact.
    for (double grid = -reach; grid <= reach; grid += 20) {
        svg += "<line x1=\"" + x(grid) + "\" y1=\"" + y(-reach) + "\" x2=\"" + x(grid) + "\" y2=\"" +
               y(reach) + "\" stroke=\"" + (grid == 0 ? "#999" : "#eee") + "\"/>";
        svg += "<line x1=\"" + x(-reach) + "\" y1=\"" + y(grid) + "\" x2=\"" + x(reach) + "\" y2=\"" +
               y(grid) + "\" stroke=\"" + (grid == 0 ? "#999" : "#eee") + "\"/>";
        svg += "<text x=\"" + x(grid) + "\" y=\"" + Number(size - 8, 1) + "\" text-anchor=\"middle\">" +
               Number(grid, 0) + "</text>";
        svg += "<text x=\"4\" y=\"" + y(grid) + "\">" + Number(grid, 0) + "</text>";
    }
    svg += "<text x=\"" + x(reach) + "\" y=\"" + Number(centre - 4, 1) + "\" text-anchor=\"end\">a*</text>";
    svg += "<text x=\"" + Number(centre + 4, 1) + "\" y=\"" + y(reach) + "\" dy=\"10\">b*</text>";
    // SVG paints in document order, so the comparisons come after the grid to lie on top of it.
    for (const Comparison& c : result.comparisons) {
        svg += "<circle cx=\"" + x(c.target.a) + "\" cy=\"" + y(c.target.b) +
               "\" r=\"2.5\" fill=\"none\" stroke=\"" + ColourOf(c) + "\"/>";
        // The line runs from target to measurement, and marker-end puts the head at the measured
        // colour. An exact match leaves a line of no length on its circle.
        svg += "<line x1=\"" + x(c.target.a) + "\" y1=\"" + y(c.target.b) + "\" x2=\"" + x(c.measured.a) +
               "\" y2=\"" + y(c.measured.b) + "\" stroke=\"" + ColourOf(c) +
               "\" stroke-width=\"1.5\" marker-end=\"url(#head" + (c.pass ? "Pass" : "Fail") + ")\"/>";
    }
    return svg + "</svg>";
}

// ΔE00 of each comparison, worst first, against the tolerance.
std::string DeltaBars(const Verification& result) {
    const double width = 540, height = 260, left = 36, bottom = 24, top = 10;
    // The scale reaches past the tolerance and the largest ΔE00, and never
    // to nothing (a tolerance of 0, every measurement exact).
    double most = std::max(result.tolerance * 1.2, 0.5);
    for (const Comparison& c : result.comparisons) most = std::max(most, c.deltaE00 * 1.05);
    // These come to 496 by 226 pixels.
    const double plotWidth = width - left - 8, plotHeight = height - bottom - top;
    // Zero maps to 236, the base line, and the top of the scale to 10.
    auto y = [&](double value) { return Number(top + plotHeight - value / most * plotHeight, 1); };
    std::string svg = "<svg width=\"540\" height=\"260\" viewBox=\"0 0 540 260\" role=\"img\">";
    // The step is the power of ten at or below half the scale, which makes it between 2 and 20
    // steps high. A scale of 2.4 gives steps of 1, with ticks at 0, 1 and 2. As the scale is at
    // least 0.5, the step is at least 0.1 and one decimal is enough for the labels.
    const double step = std::pow(10, std::floor(std::log10(most / 2)));
    for (double tick = 0; tick <= most; tick += step) {
        svg += "<line x1=\"" + Number(left, 1) + "\" y1=\"" + y(tick) + "\" x2=\"" + Number(width - 8, 1) +
               "\" y2=\"" + y(tick) + "\" stroke=\"#eee\"/>";
        svg += "<text x=\"" + Number(left - 4, 1) + "\" y=\"" + y(tick) + "\" dy=\"4\" text-anchor=\"end\">" +
               Number(tick, step < 1 ? 1 : 0) + "</text>";
    }
    const size_t count = result.comparisons.size();
    // The width is shared equally among the bars. With no comparisons the loop below draws
    // nothing, and the test is there to avoid dividing by zero.
    const double bar = count ? plotWidth / static_cast<double>(count) : plotWidth;
    for (size_t i = 0; i < count; ++i) {
        const Comparison& c = result.comparisons[i];
        // Each bar fills the middle 80% of its slot: 100 comparisons give slots of 4.96 pixels and
        // bars of 3.97. The minimum of half a pixel keeps bars visible when there are very many. A
        // rect hangs down from its y, so the height is what brings it to the base line.
        svg += "<rect x=\"" + Number(left + bar * static_cast<double>(i) + bar * 0.1, 2) + "\" y=\"" +
               y(c.deltaE00) + "\" width=\"" + Number(std::max(bar * 0.8, 0.5), 2) + "\" height=\"" +
               Number(c.deltaE00 / most * plotHeight, 1) + "\" fill=\"" + ColourOf(c) + "\"/>";
    }
    // Drawn after the bars so that the dashed line shows across them. The scale reaches 1.2 times
    // the tolerance, which keeps the line and its label below the top edge.
    svg += "<line x1=\"" + Number(left, 1) + "\" y1=\"" + y(result.tolerance) + "\" x2=\"" +
           Number(width - 8, 1) + "\" y2=\"" + y(result.tolerance) +
           "\" stroke=\"#333\" stroke-dasharray=\"6 4\"/>";
    svg += "<text x=\"" + Number(width - 10, 1) + "\" y=\"" + y(result.tolerance) +
           "\" dy=\"-4\" text-anchor=\"end\">tolerance " + Number(result.tolerance) + "</text>";
    // The two words hold because Verify has sorted the comparisons by falling ΔE00; nothing is
    // sorted here.
    svg += "<text x=\"" + Number(left, 1) + "\" y=\"" + Number(height - 6, 1) + "\">worst</text>";
    svg += "<text x=\"" + Number(width - 8, 1) + "\" y=\"" + Number(height - 6, 1) +
           "\" text-anchor=\"end\">best</text>";
    return svg + "</svg>";
}

// L* of each measurement against its target's, with the line where they
// agree.
std::string Lightness(const Verification& result) {
    const double size = 260, margin = 28;
    // 204 pixels for the range 0 to 100, or 2.04 a unit, so that L* 50 falls on the centre at 130.
    const double scale = (size - 2 * margin) / 100;
    auto x = [&](double L) { return Number(margin + L * scale, 1); };
    auto y = [&](double L) { return Number(size - margin - L * scale, 1); };
    std::string svg = "<svg width=\"260\" height=\"260\" viewBox=\"0 0 260 260\" role=\"img\">";
    for (int L = 0; L <= 100; L += 25) {
        svg += "<line x1=\"" + x(L) + "\" y1=\"" + y(0) + "\" x2=\"" + x(L) + "\" y2=\"" + y(100) +
               "\" stroke=\"#eee\"/><line x1=\"" + x(0) + "\" y1=\"" + y(L) + "\" x2=\"" + x(100) +
               "\" y2=\"" + y(L) + "\" stroke=\"#eee\"/>";
        svg += "<text x=\"" + x(L) + "\" y=\"" + Number(size - 14, 1) + "\" text-anchor=\"middle\">" +
               std::to_string(L) + "</text><text x=\"" + Number(margin - 4, 1) + "\" y=\"" + y(L) +
               "\" dy=\"4\" text-anchor=\"end\">" + std::to_string(L) + "</text>";
    }
    // A dot above this diagonal was measured lighter than its target, one below it darker.
    svg += "<line x1=\"" + x(0) + "\" y1=\"" + y(0) + "\" x2=\"" + x(100) + "\" y2=\"" + y(100) +
           "\" stroke=\"#999\" stroke-dasharray=\"4 3\"/>";
    svg +=
        "<text x=\"" + x(100) + "\" y=\"" + Number(size - 2, 1) + "\" text-anchor=\"end\">target L*</text>";
    svg += "<text x=\"" + x(0) + "\" y=\"" + Number(margin - 10, 1) + "\">measured L*</text>";
    for (const Comparison& c : result.comparisons) {
        // Values outside 0 to 100 are drawn on the edge instead of outside the plot; the table
        // still gives them as measured.
        svg += "<circle cx=\"" + x(std::fmin(std::fmax(c.target.L, 0), 100)) + "\" cy=\"" +
               y(std::fmin(std::fmax(c.measured.L, 0), 100)) + "\" r=\"3\" fill=\"" + ColourOf(c) +
               "\" fill-opacity=\"0.7\"/>";
    }
    return svg + "</svg>";
}

std::string Table(const VerifiedPalette& verified, const LabConverter& converter) {
    std::string html =
        "<table><tr><th>#</th><th>ΔE00</th><th>ΔL*</th><th>ΔC*</th><th>ΔH*</th><th>result</th><th>index</th>"
        "<th class=\"name\">name</th><th>target</th><th>measured</th><th "
        "class=\"name\">measurement</th></tr>";
    size_t rank = 0;
    for (const Comparison& c : verified.result.comparisons) {
        // c.record is a position in the vector that was verified, so candidates must be in the
        // same order as when Verify ran.
        const CandidateRecord& record = verified.candidates[c.record];
        // The verdict strings carry the class, the end of the tag and the cell's text in one, so
        // "pass\">pass" closes the attribute that was opened just before.
        html += "<tr><td>" + std::to_string(++rank) + "</td><td>" + Number(c.deltaE00) + "</td><td>" +
                Number(c.deltaL) + "</td><td>" + Number(c.deltaC) + "</td><td>" + Number(c.deltaH) +
                "</td><td class=\"" + (c.pass ? "pass\">pass" : "fail\">fail") + "</td><td>" +
                std::to_string(record.index) + "</td><td class=\"name\">" + Escaped(record.name) + "</td>";
        // Target and measurement go through the same code, which keeps the two cells alike and in
        // the order of the headings.
        for (const Lab* lab : {&c.target, &c.measured}) {
            html += "<td><span class=\"chip\" style=\"background:" + Css(converter, *lab) + "\"></span> " +
                    Number(lab->L, 1) + " " + Number(lab->a, 1) + " " + Number(lab->b, 1) + "</td>";
        }
        html += "<td class=\"name\">" + Escaped(MeasurementPlace(verified, c.set, c.sample)) + "</td></tr>";
    }
    return html + "</table>";
}

}  // namespace

// Builds the page from top to bottom: heading, figures, plots, table, then the lists of what was
// left out and the messages. It computes no statistics, so the result must already come from
// Verify.
std::string VerificationHtml(const VerifiedPalette& verified) {
    const Verification& result = verified.result;
    const VerificationSummary& summary = result.summary;
    // One converter serves all the swatches of the page.
    const LabConverter converter;
    // The charset is declared because the page holds characters such as Δ and names in UTF-8.
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Verification of " +
        Escaped(verified.title) + "</title><style>" + kStyle + "</style></head><body>";
    html += "<h1>Verification of " + Escaped(verified.title) + "</h1><div>" +
            Counted(summary.measurements, "measurement") + " of " + Counted(summary.records, "record") +
            " against their targets, tolerance ΔE00 " + Number(result.tolerance) + "</div>";
    // "measured" counts different records, so a record read three times adds one here, while the
    // heading line above gives both numbers. The failures figure counts measurements, and turns
    // red from the first.
    html +=
        "<div class=\"summary\">" + Figure("measured", std::to_string(summary.records)) +
        Figure("mean ΔE00", Number(summary.mean)) + Figure("median", Number(summary.median)) +
        Figure("95th percentile", Number(summary.percentile95)) + Figure("largest", Number(summary.largest)) +
        Figure("failures", std::to_string(summary.failures), summary.failures ? "fail" : "pass") + "</div>";
    html += "<div class=\"plots\"><div class=\"plot\"><h3>a*b*: target → measurement</h3>" +
            ChromaPlane(result) + "</div><div class=\"plot\"><h3>ΔE00, worst first</h3>" + DeltaBars(result) +
            "</div><div class=\"plot\"><h3>L*: target and measured</h3>" + Lightness(result) + "</div></div>";
    html += "<h2>Comparisons, worst first</h2>" + Table(verified, converter);
    // This section and those after it appear only when they have something to list.
    if (!result.uncompared.empty()) {
        html += "<h2>" + Counted(result.uncompared.size(), "measurement") + " not compared</h2><ul>";
        for (const Uncompared& u : result.uncompared)
            html += "<li>" + Escaped(MeasurementPlace(verified, u.set, u.sample) + ": " + u.why) + "</li>";
        html += "</ul>";
    }
    if (!result.unmeasured.empty()) {
        html += "<h2>" + Counted(result.unmeasured.size(), "record") + " never measured</h2><ul>";
        // The entries are positions among the candidates; the number printed is the record's index
        // in the palette.
        for (size_t i : result.unmeasured)
            html += "<li>" + std::to_string(verified.candidates[i].index) + " " +
                    Escaped(verified.candidates[i].name) + "</li>";
        html += "</ul>";
    }
    // The pairs hold pointers, so the two lists are walked without being copied.
    for (const auto& list :
         {std::make_pair("Warnings", &result.warnings), std::make_pair("Notes", &result.notes)}) {
        if (list.second->empty()) continue;
        html += std::string("<h2>") + list.first + "</h2><ul>";
        for (const std::string& line : *list.second) html += "<li>" + Escaped(line) + "</li>";
        html += "</ul>";
    }
    return html + "</body></html>\n";
}

}  // namespace tool
