// The bytes of a file as the page sends them: base64 (RFC 4648), which
// carries any file through a JSON body whatever its encoding.
#pragma once

#include <optional>
#include <string>

namespace tool {

// The bytes that `text` encodes; nothing when it is not base64 (padding
// optional, no other characters).
std::optional<std::string> BytesOfBase64(const std::string& text);

}  // namespace tool
