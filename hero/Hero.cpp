/*
 * Registers makeSniperReady so the model's animation event finds a receiver.
 */
#include "hero/Hero.h"

ENG_DEFINE_COMPONENT(Hero) { b.op("makeSniperReady", &Hero::makeSniperReady); }
