// The keys of our entries in a named-colour profile's metadata dictionary.
#pragma once

#include <string>

namespace tool {
namespace icc {

// "tintpal.printer" ... "tintpal.paper" for the profile's settings.
inline std::wstring SettingKey(const char* setting) {
    return L"tintpal." + std::wstring(setting, setting + std::char_traits<char>::length(setting));
}
// The full name and the type of named colour `index` (from 0).
inline std::wstring NameKey(size_t index) { return L"tintpal.name." + std::to_wstring(index); }
inline std::wstring TypeKey(size_t index) { return L"tintpal.type." + std::to_wstring(index); }

}  // namespace icc
}  // namespace tool
