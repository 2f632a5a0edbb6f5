#include "environment/WeatherManager.h"

ENG_DEFINE_COMPONENT(WeatherManager) { b.op("initializeEffects", &WeatherManager::initializeEffects); }

void WeatherManager::initializeEffects(int) {
  // Sky, fog, light, water and precipitation per code come with the weather work.
}
