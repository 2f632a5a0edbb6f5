#pragma once
// The shark kinds as the shot handler knows them: by the tag on a shark's root object.
// killShark calls the kind's death on the root: "Shark" SharkMoving, "AttackShark"
// AttackSharkMoving, "WhiteShark" GoldenAttackShark (a roaming SharkMoving on any of them
// as a fallback). Returns false when the root carries no component that can die.
#include <string>

namespace eng {
class GameObject;
}

bool isSharkTag(const std::string& tag);
bool killShark(eng::GameObject* root, const std::string& tag);
