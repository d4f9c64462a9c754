// The built program carries its manifest as resource RT_MANIFEST 1 and asks
// to run with the rights of whoever starts it.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

#include "program_run.h"

namespace {

std::string ManifestOf(const std::wstring& program) {
    const std::unique_ptr<std::remove_pointer_t<HMODULE>, decltype(&FreeLibrary)> module(
        LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), &FreeLibrary);
    HRSRC found = module ? FindResourceA(module.get(), MAKEINTRESOURCEA(1), RT_MANIFEST) : nullptr;
    const auto* bytes =
        static_cast<const char*>(found ? LockResource(LoadResource(module.get(), found)) : nullptr);
    return bytes ? std::string(bytes, SizeofResource(module.get(), found)) : std::string();
}

TEST(ProgramManifestTest, AsksForTheInvokersExecutionLevel) {
    const std::string manifest = ManifestOf(SpoolBypassPath());
    EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\""), std::string::npos) << manifest;
}

}  // namespace
