#pragma once
// Puts a scene binding (Note On, note = page x 16 + index) of the given kind into a binding set,
// as a learned one would be.
#include <gtest/gtest.h>

#include <memory>

#include "bindings/classAction.h"

inline void BindScene(TActionsList &list, int page, int index, TActionMIDIDMXType kind) {
  auto a = std::make_unique<TActionMIDIDMX>();
  a->Page = page;
  a->Index = index;
  a->ActionType = kind;
  a->Data = 144;
  a->Data1 = page * 16 + index;
  ASSERT_TRUE(list.ActionMIDIDMXList().AddWithTest(a));
}
