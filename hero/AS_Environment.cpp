/*
 * Registers the component with no fields or operations of its own.
 */
#include "hero/AS_Environment.h"

ENG_DEFINE_COMPONENT(AS_Environment) {}
