#pragma once
// The state snapshot: frame, scaled and real time, the scene, every settings key, the
// inspectable fields of every live published instance, and live objects per tag.
#include <string>

std::string stateSnapshotJson();
bool writeStateSnapshot(const std::string& file);
