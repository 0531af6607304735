#include "engine/ShowDefinition.h"

int32_t LEDMaxWidth = 20;
int32_t LEDMaxHeight = 20;
