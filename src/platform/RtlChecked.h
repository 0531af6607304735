#pragma once
// The checked form of Trunc (Rtl.h) for numbers that come from files and end up in fixed-size
// fields: NaN gives 0 and a value outside the field's range gives the field's nearest limit, where
// a plain cast would be undefined. Trunc itself is this conversion into int64.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

template <typename T> T TruncTo(double value) {
  static_assert(std::is_integral_v<T>);
  if (std::isnan(value))
    return 0;
  const double t = std::trunc(value);
  // The limits as doubles: min is minus a power of two (exact), and so is max + 1.
  constexpr double low = static_cast<double>(std::numeric_limits<T>::min());
  constexpr double highExclusive = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
  if (t < low)
    return std::numeric_limits<T>::min();
  if (t >= highExclusive)
    return std::numeric_limits<T>::max();
  return static_cast<T>(t);
}
