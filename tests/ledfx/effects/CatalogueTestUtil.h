#pragma once
// Helpers of the catalogue tests: a seeded generator for the length of a test, an effect made
// and initialised, its parameter table checked against the declared list, pixels counted.

#include "ledfx/engine/SuperFastEffect.h"
#include "platform/Random.h"

#include <gtest/gtest.h>
#include <memory>

// Reseeding inside the effects draws from a known seed for the length of a test.
struct TSeededRandom {
  explicit TSeededRandom(uint32_t seed = 4242) { GlobalRandom().FixRandomize(seed); GlobalRandom().SetSeed(seed); }
  ~TSeededRandom() { GlobalRandom().UnfixRandomize(); }
};

template <class T> std::unique_ptr<T> MakeEffect(int32_t w, int32_t h, TSuperFastColorChanger *global = nullptr) {
  auto e = std::make_unique<T>(w, h, global);
  e->Initialize();
  return e;
}

// An effect whose frame a case renders itself, one step at a time, with the audio level as the
// base would pass it.
template <class E> struct TStepped : E {
  using E::E;
  using E::RenderEffectFrame;
  void Step(bool audio = false) {
    this->FaudioLevelOn = audio;
    this->RenderEffectFrame();
  }
};

// An effect made without its trail, so that each frame shows only what it draws.
template <class E> std::unique_ptr<E> Untrailed(int32_t w, int32_t h) {
  auto e = MakeEffect<E>(w, h);
  e->SetParameter(QStringLiteral("Show trail"), false);
  return e;
}

// The visible parameters, in order, against a table; a row with a null range and default (the
// font list) is checked by the caller. Booleans compare without letter case (they are stored as
// "true"/"false" whatever the table writes).
template <class Table> void ExpectParameterTable(const TSuperFastEffect &e, const Table &table) {
  int32_t at = 0;
  for (const auto &row : table) {
    while (at < e.Parameters().Count() && !e.Parameters().Items(at)->VisibleOnEditor)
      ++at;
    ASSERT_LT(at, e.Parameters().Count()) << row.Name;
    const TSuperFastEffectParameter *p = e.Parameters().Items(at++);
    EXPECT_EQ(p->Name, QLatin1String(row.Name));
    EXPECT_EQ(p->ValueType, row.Kind) << row.Name;
    if (row.Range && row.Default) {
      EXPECT_EQ(p->ValueRange, QLatin1String(row.Range)) << row.Name;
      EXPECT_EQ(p->Value.toLower(), QString(QLatin1String(row.Default)).toLower()) << row.Name;
    }
  }
  // The base's parameters follow the effect's own.
  while (at < e.Parameters().Count() && e.Parameters().Items(at)->Name == QLatin1String("Text font name"))
    ++at;
  ASSERT_LT(at, e.Parameters().Count());
  EXPECT_EQ(e.Parameters().Items(at)->Name, QStringLiteral("PosResEnabled"));
}

inline int LitPixels(const TSuperFastImage &img, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  if (x1 < 0)
    x1 = img.Width();
  if (y1 < 0)
    y1 = img.Height();
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      n += (img.Pixel(x, y) & 0xFFFFFF) != 0;
  return n;
}
