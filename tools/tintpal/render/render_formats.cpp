// The formats that render knows, by the output's extension; which of them
// this build makes is each drawing's RenderFormatBuilt.
#include <cctype>
#include <string>

#include "failure.h"
#include "swatch_render.h"

namespace tool {
namespace {

struct KnownFormat {
    RenderFormat format;
    const char* name;
    const char* madeBy;  // the build that makes it when not both
};

const KnownFormat kFormats[] = {
    {RenderFormat::pdf, "pdf", nullptr},
    {RenderFormat::png, "png", nullptr},
    {RenderFormat::svg, "svg", "the native build"},
    {RenderFormat::emf, "emf", "the Windows build"},
};

// The names of what this build makes, after `before` each, the last after
// "or": ".pdf, .png or .svg".
std::string BuiltNames(const std::string& before, bool upper, bool pdf = true) {
    std::string built[4];
    int count = 0;
    for (const KnownFormat& known : kFormats) {
        if (!RenderFormatBuilt(known.format) || (!pdf && known.format == RenderFormat::pdf)) continue;
        std::string name = known.name;
        for (char& c : name) c = upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        built[count++] = before + name;
    }
    std::string text;
    for (int i = 0; i < count; ++i) text += (i == 0 ? "" : i + 1 == count ? " or " : ", ") + built[i];
    return text;
}

std::string BuiltExtensions() { return BuiltNames(".", false); }

void RequireBuilt(const KnownFormat& known) {
    if (RenderFormatBuilt(known.format)) return;
    throw Failure(kBadUsage, std::string("this build makes no ") + known.name + " files (" + known.madeBy +
                                 " does): name the output " + BuiltExtensions());
}

}  // namespace

RenderFormat RenderFormatOf(const std::string& path) {
    std::string extension = path.size() > 4 ? path.substr(path.size() - 4) : "";
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const KnownFormat& known : kFormats) {
        if (extension != std::string(".") + known.name) continue;
        RequireBuilt(known);
        return known.format;
    }
    throw Failure(kBadUsage, "cannot tell the format of " + path + ": name it " + BuiltExtensions());
}

void RequireRenderFormatBuilt(RenderFormat format) {
    for (const KnownFormat& known : kFormats) {
        if (known.format == format) RequireBuilt(known);
    }
}

std::string RenderFormatNames() { return BuiltNames("", true); }

std::string RenderOutputHelp() {
    return "OUT.pdf (every page), " + BuiltNames("OUT.", false, false) + " (one page)";
}

}  // namespace tool
