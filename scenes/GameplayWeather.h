#pragma once
// The weather rig of a gameplay scene: the six climates' looks for the scene's environment,
// the rain, snow and lightning effects that ride with the boat, the weather's sound sources
// and the boat view's sky camera, all handed to the scene's WeatherManager.
struct EnvironmentScenery;
struct GameplayPlayerParts;
class WeatherManager;

// The six climates' colours, skies and water materials of an environment, into `weather`.
void setClimateLooks(WeatherManager& weather, int environment);

void buildGameplayWeather(int environment, const EnvironmentScenery& scenery,
                          const GameplayPlayerParts& player, WeatherManager& weather);
