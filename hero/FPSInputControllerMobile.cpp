#include "hero/FPSInputControllerMobile.h"

ENG_DEFINE_COMPONENT(FPSInputControllerMobile) {
  b.field("TouchSensMult", &FPSInputControllerMobile::TouchSensMult);
  b.field("zooming", &FPSInputControllerMobile::zooming);
  b.field("panning", &FPSInputControllerMobile::panning);
  b.instance(&FPSInputControllerMobile::instance);
}
