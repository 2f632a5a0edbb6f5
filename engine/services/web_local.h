#pragma once
// What a web request does without the network, the same for the desktop's libcurl worker and
// the browser's fetch: a failed result, the case-blind scheme test, and a file:// address
// read as a regular file within the request's size cap.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/services/web.h"

namespace eng::weblocal {

inline constexpr const char* kTooLarge = "response too large";

WebResult failure(std::string error, long status = 0);
// `prefix` in lower case.
bool startsWithNoCase(const std::string& s, std::string_view prefix);
// An absolute path, a regular file of at most `maxBytes` (one byte more is refused, so a file
// that grew since it was measured is refused too).
WebResult readLocalFile(const std::string& path, std::size_t maxBytes);

}  // namespace eng::weblocal
