#include "scenes/GameplayAmbient.h"

#include "scenes/GameplayWeather.h"

void buildGameplayAmbient(int environment, const EnvironmentScenery& scenery, const GameplayPlayerParts& player,
                          WeatherManager& weather) {
  buildGameplayWeather(environment, scenery, player, weather);
}
