#pragma once
// The gameplay scene's sounds beyond the sound manager's own: the sea around the boat for the
// environment, the weapon's report (the rifle's shot and tail, the bow's twang), the HUD's
// clicks and the muffle under water in the bullet camera. Every source is one the sound
// setting and pause govern.
struct GameplayPlayerParts;

void buildGameplaySounds(int sceneNumber, int environment, const GameplayPlayerParts& player);
