#pragma once
// What the desktop stand-ins of the outside services did, one JSON object a line, in the
// writable data directory's "service-events.jsonl": a scheduled reminder, the analytics
// collection switch and analytics events, app activations and app events. Each line carries
// "service" and "event"; the rest depends on the event. A line that cannot be written is
// logged once and dropped: the game goes on.
#include <string>

#include "engine/json.h"

namespace eng {

class ServiceEvents {
 public:
  static constexpr const char* fileName = "service-events.jsonl";
  static std::string path();
  static void record(const std::string& service, const std::string& event, Json details = Json::object());
};

}  // namespace eng
