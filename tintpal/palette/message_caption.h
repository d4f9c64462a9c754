// The caption of every message box that the library shows.
#pragma once

namespace tintpal {

inline constexpr char kMessageCaption[] = "Lumadrive R GX3110DN";

}  // namespace tintpal
