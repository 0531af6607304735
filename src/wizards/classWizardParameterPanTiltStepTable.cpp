/*
 * Builds seven closed-form motion tables from short lists of key points, so a figure is changed by
 * editing its keys and not 720 rows. Six of the tables come from five key lists written out here
 * and a shared wave pattern with its axes as given or swapped. Each accessor fills its table on
 * the first call and hands out the same constant table afterwards, so callers may keep the
 * reference.
 */
#include "wizards/classWizardParameterPanTiltStepTable.h"

#include <cstddef>
#include <vector>

namespace {
struct TKey {
  int step;
  double x, y;
};

// Straight lines between the keys (ascending steps); a figure that closes on the centre ends with
// a key at step 720, which the table itself does not hold.
TPTStep build(const std::vector<TKey> &k) {
  // The keys must not be empty, and slots that no key reaches stay at (0, 0).
  TPTStep t{};
  for (size_t i = 0; i + 1 < k.size(); ++i) {
    const TKey &a = k[i], &b = k[i + 1];
    // A segment leaves out its end step, which the next segment writes as its own start. With keys
    // at 0 (0, 1) and 45 (-0.25, 1), step 9 has f = 0.2 and becomes (-0.05, 1).
    for (int s = a.step; s < b.step && s < 720; ++s) {
      const double f = double(s - a.step) / double(b.step - a.step);
      t[size_t(s)] = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
    }
  }
  // The last key starts no segment, so its point is stored here unless it stands at 720, one past
  // the end.
  const TKey &last = k.back();
  if (last.step < 720)
    t[size_t(last.step)] = {last.x, last.y};
  return t;
}

// Turning points every 40 steps, the second coordinate alternating between -1 and +1.
TPTStep wave(bool swapped) {
  static constexpr double across[] = {0.9973, 1,       0.738,   0.4788, 0.2513, 0,      -0.2672,
                                      -0.4948, -0.7329, -1,      -0.9974, -0.754, -0.5,   -0.2567,
                                      0.0026,  0.2354,  0.5052,  0.738};
  std::vector<TKey> keys;
  // Eighteen keys at 0, 40 ... 680 leave the last 40 steps for the way to the centre.
  for (int i = 0; i < int(std::size(across)); ++i) {
    const double along = i % 2 == 0 ? -1.0 : 1.0;
    keys.push_back(swapped ? TKey{i * 40, along, across[i]} : TKey{i * 40, across[i], along});
  }
  keys.push_back({720, 0, 0});
  return build(keys);
}
}  // namespace

const TPTStep &PT_STEP_PLUS() {
  static const TPTStep t = build({{0, 0, 1},           {45, -0.25, 1},      {90, -0.25, 0.25},  {135, -1, 0.25},
                                  {225, -1, -0.25},    {270, -0.25, -0.25}, {315, -0.25, -1},   {405, 0.25, -1},
                                  {450, 0.25, -0.25},  {495, 1, -0.25},     {585, 1, 0.25},     {630, 0.25, 0.25},
                                  {675, 0.25, 1},      {720, 0, 0}});
  return t;
}

const TPTStep &PT_STEP_STAR() {
  static const TPTStep t =
      build({{0, -0.6958, 1.005},   {60, -0.2567, 0.2356}, {120, -1, 0},         {180, -0.25, -0.15},
             {240, -0.7329, -1.0228}, {300, 0, -0.4},      {360, 0.7804, -0.999}, {420, 0.25, -0.15},
             {480, 1, 0},            {540, 0.2407, 0.2356}, {600, 0.6904, 0.9991}, {660, 0.0079, 0.4265},
             {720, 0, 0}});
  return t;
}

const TPTStep &PT_STEP_WAVE_H() {
  static const TPTStep t = wave(false);
  return t;
}

const TPTStep &PT_STEP_WAVE_V() {
  static const TPTStep t = wave(true);
  return t;
}

const TPTStep &PT_STEP_V() {
  static const TPTStep t = build({{0, 0, 1}, {360, 0, -1}, {719, 0, 1}});
  return t;
}

const TPTStep &PT_STEP_H() {
  static const TPTStep t = build({{0, -1, 0}, {360, 1, 0}, {719, -1, 0}});
  return t;
}

const TPTStep &PT_STEP_UP_DOWN() {
  // The climb runs at about 0.0035 a step up to 576, then falls back in a single step to -0.8675.
  static const TPTStep t = build({{0, 0, -0.9995},
                                  {72, 0, -0.75},
                                  {504, 0, 0.75},
                                  {576, 0, 0.9995},
                                  {577, 0, -0.8675},
                                  {719, 0, -0.9995}});
  return t;
}
