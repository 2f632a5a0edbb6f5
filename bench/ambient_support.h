#pragma once
// For the benchmark pairs of the ambient life: a loaded gameplay scene either in the rain with
// its jet riders, gulls, buoys and fish, or with all of that taken out and the weather stopped.
#include <vector>

#include "boats/JetRider.h"
#include "engine/scene.h"
#include "environment/FishMovements.h"
#include "environment/MovePendulum.h"
#include "environment/WeatherManager.h"
#include "sharks/BirdMoving.h"

namespace benchsupport {

template <class T>
void removeAll() {
  std::vector<T*> found;
  eng::World::get().findObjectsOfType(found);
  for (T* c : found) eng::World::get().destroy(c->gameObject());
}

inline void setAmbientLife(bool on) {
  WeatherManager* weather = WeatherManager::instance.get();
  if (!weather) return;
  if (on) {
    weather->initializeEffects(2);  // morning rain: the busiest weather
    return;
  }
  removeAll<JetRider>();
  removeAll<BirdMoving>();
  removeAll<MovePendulum>();
  removeAll<FishMovements>();
  for (eng::GameObject* o : {weather->rain.get(), weather->snow.get(), weather->lightning.get()})
    if (o) o->setActive(false);
  weather->setEnabled(false);
}

}  // namespace benchsupport
