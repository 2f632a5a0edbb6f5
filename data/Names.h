#pragma once
// The names the game's parts share, each spelt once (data/Names.cpp): the settings-store keys
// (integers; they outlive the run, so their spelling is part of the saved game) and the tags
// on scene objects that other parts look for. It sits in data/, the lowest of the game's
// folders, so every folder's source files include it downwards; headers do not need it (they
// speak of the names in comments only).
//
// The three shark tags and what goes with each kind are in sharks/SharkKinds.h.

namespace keys {
extern const char soundOn[];              // "SC": sound effects on (1) or off
extern const char musicOn[];              // "MC": music on (1) or off
extern const char scene[];                // "PLS": the chosen scene 1 to 3 (0 before a choice)
extern const char environment[];          // "PLE": environment of the level being loaded
extern const char help[];                 // "Help": 1 once the level-1 tutorial has started
extern const char story[];                // "Story": 1 while the introduction has played this run
extern const char coinsVideo[];           // "CoinsVideo": the pending video pays coins
extern const char gemsVideo[];            // "GemsVideo": ... diamonds
extern const char reviveGame[];           // "ReviveGame": ... a continue
extern const char lifeRevive[];           // "LifeRevive": the continue is the life offer's
extern const char timeRevive[];           // "TimeRevive": ... the time offer's
extern const char sharkRevive[];          // "SharkRevive": ... the shark offer's
extern const char rewarded[];             // "Rewarded": a paid continue until the video closes
extern const char jsonVersionOnDevice[];  // "JsonVersionOnDevice": the cached promotion's version
}  // namespace keys

namespace tags {
extern const char blueShark[];    // "Shark"
extern const char blackShark[];   // "AttackShark"
extern const char whiteShark[];   // "WhiteShark"
extern const char environment[];  // "Environment": scenery that stops boats and turns jet riders
extern const char stick[];        // "Stick": a spear or arrow that stays in a killed shark
extern const char untagged[];     // "Untagged": a shark already counted
extern const char boat[];         // "Boat": the player's boat
extern const char treasure[];     // "Treasure": the treasure box (also the score's tag)
extern const char prototype[];    // "prototype": a cross-promotion button
}  // namespace tags
