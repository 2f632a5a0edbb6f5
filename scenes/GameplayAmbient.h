#pragma once
// The weather and the ambient life of a gameplay scene: the climates' rig, jet riders on the
// water, birds overhead, and the small moving props.
struct EnvironmentScenery;
struct GameplayPlayerParts;
class WeatherManager;

void buildGameplayAmbient(int environment, const EnvironmentScenery& scenery,
                          const GameplayPlayerParts& player, WeatherManager& weather);
