#pragma once
// JSON reading: nlohmann-json, parsed without exceptions escaping (parse() returns a
// discarded value on bad input).
#include <nlohmann/json.hpp>
#include <string_view>

namespace eng {
using Json = nlohmann::json;
inline Json parseJson(std::string_view text) { return Json::parse(text, nullptr, false); }
}  // namespace eng
