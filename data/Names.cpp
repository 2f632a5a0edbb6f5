/*
 * Holds the one definition of each settings key and scene-object tag, so that code sharing a name
 * also shares its spelling.
 */
#include "data/Names.h"

namespace keys {
// Namespace-scope const arrays are local to their file by default; the extern declarations in the
// included header are what let other files link to these.
const char soundOn[] = "SC";
const char musicOn[] = "MC";
const char scene[] = "PLS";
const char environment[] = "PLE";
const char help[] = "Help";
const char story[] = "Story";
const char coinsVideo[] = "CoinsVideo";
const char gemsVideo[] = "GemsVideo";
const char reviveGame[] = "ReviveGame";
const char lifeRevive[] = "LifeRevive";
const char timeRevive[] = "TimeRevive";
const char sharkRevive[] = "SharkRevive";
const char rewarded[] = "Rewarded";
const char jsonVersionOnDevice[] = "JsonVersionOnDevice";
}  // namespace keys

namespace tags {
const char blueShark[] = "Shark";
const char blackShark[] = "AttackShark";
const char whiteShark[] = "WhiteShark";
const char environment[] = "Environment";
const char stick[] = "Stick";
const char untagged[] = "Untagged";
const char boat[] = "Boat";
const char treasure[] = "Treasure";
const char prototype[] = "prototype";
}  // namespace tags
