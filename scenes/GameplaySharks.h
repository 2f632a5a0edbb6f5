#pragma once
// The three shark pools of a gameplay scene (sizes from sharks/SharkPools.h), handed to the
// spawner. Every shark waits inactive in its pool until the level picks it.
namespace eng {
class GameObject;
}
class SharkSpawner;

void buildSharkPools(eng::GameObject* root, SharkSpawner* spawner, int environment);

// The behaviour of one shark of each kind, on a shark root that has its model and hit
// receivers: the blue shark roams, the black and white sharks attack.
void addBlueSharkBehaviour(eng::GameObject* shark);
void addBlackSharkBehaviour(eng::GameObject* shark);
void addWhiteSharkBehaviour(eng::GameObject* shark);
