/*
 * Switches off the whole game object when the registered hideBlood operation runs.
 */
#include "play/BloodManage.h"

ENG_DEFINE_COMPONENT(BloodManage) { b.op("hideBlood", &BloodManage::hideBlood); }

void BloodManage::hideBlood() { gameObject()->setActive(false); }
