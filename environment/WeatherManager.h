#pragma once
// The level's weather: time of day, sky, fog, light, water and rain or snow. The gameplay
// data facade hands it the level's effect code once the level is read.
#include "engine/scene.h"

class WeatherManager : public eng::Component {
  ENG_COMPONENT(WeatherManager)

 public:
  // Effect codes: 0 early morning, 1 morning, 2 morning rain, 3 evening, 4 night, 5 night rain.
  void initializeEffects(int EffectID);
};
