#pragma once
// The seven step tables of the pan/tilt wizard's figured spins (styles 4..13): 720 steps of an
// (x, y) point in about -1..1 each, one step per half degree of the spin angle. They are straight
// lines between key steps, built once from those keys.

#include <array>

struct TPTStepPoint {
  double x = 0;
  double y = 0;
};
using TPTStep = std::array<TPTStepPoint, 720>;

const TPTStep &PT_STEP_PLUS();
const TPTStep &PT_STEP_STAR();
const TPTStep &PT_STEP_WAVE_H();
const TPTStep &PT_STEP_WAVE_V();
const TPTStep &PT_STEP_V();
const TPTStep &PT_STEP_H();
const TPTStep &PT_STEP_UP_DOWN();
