// Owners of cairo objects, each given back with its own destroy function
// when the owner goes.
#pragma once

#include <cairo.h>

#include "unique_handle.h"

namespace tool {

using CairoContext = platform::UniqueHandle<cairo_t*, cairo_destroy>;
using CairoSurface = platform::UniqueHandle<cairo_surface_t*, cairo_surface_destroy>;
using CairoFontOptions = platform::UniqueHandle<cairo_font_options_t*, cairo_font_options_destroy>;

}  // namespace tool
