/*
 * Builds one read-only table of light sources and turns an exact red, green and blue into the name
 * of the matching entry. The rows are loaded into a function-local static, so repeated calls hand
 * out the same object, and other code reads it through a const reference. Row order matters,
 * because a search starts at the front and stops at the first match.
 */
#include "vis3d/editor/classDeviceLightColor.h"

void TDeviceLightColors::Add(const QString &description, uint8_t r, uint8_t g, uint8_t b) {
  FItems.push_back(std::make_unique<TDeviceLightColor>(description, r, g, b));
}

void TDeviceLightColors::Clear() {
  while (!FItems.empty())
    FItems.pop_back();
}

// No nearest colour is tried: 255, 147, 41 gives "Candle (1900K)", while 255, 147, 40 gives an
// empty string.
QString TDeviceLightColors::FindColor(uint8_t r, uint8_t g, uint8_t b) const {
  for (const auto &c : FItems)
    if (c->R() == r && c->G() == g && c->B() == b)
      return c->Description();
  return {};
}

namespace {

// Built on first use, which is the program's start (the fixture editor and the reports read it
// from then on), and freed with the program's other statics at its end.
const TDeviceLightColors &buildDeviceLightColors() {
  static const TDeviceLightColors table = [] {
    TDeviceLightColors t;
    struct TLightSourceEntry {
      const char *Description;
      uint8_t R, G, B;
    };
    static constexpr TLightSourceEntry entries[] = {
        {"Candle (1900K)", 255, 147, 41},
        {"40W Tungsten (2600K)", 255, 197, 143},
        {"100W Tungsten (2850K)", 255, 214, 170},
        {"Halogen (3200K)", 255, 241, 224},
        {"Carbon Arc (5200K)", 255, 250, 244},
        {"High Noon Sun (5400K)", 255, 255, 251},
        {"Direct Sunlight (6000K)", 255, 255, 254},
        {"Overcast Sky (7000K)", 201, 226, 255},
        {"Clear Blue Sky (20000K)", 64, 156, 255},
        {"Warm Fluorescent", 255, 244, 229},
        {"Standard Fluorescent", 244, 255, 250},
        {"Cool White Fluorescent", 212, 235, 255},
        {"Full Spectrum Fluorescent", 255, 244, 242},
        {"Grow Light Fluorescent", 255, 239, 247},
        {"Black Light Fluorescent", 167, 0, 255},
        {"Mercury Vapor", 216, 247, 255},
        {"Sodium Vapor", 255, 209, 178},
        {"Metal Halide", 242, 252, 255},
        {"High Pressure Sodium", 255, 183, 76},
    };
    for (const TLightSourceEntry &e : entries)
      t.Add(QString::fromLatin1(e.Description), e.R, e.G, e.B);
    // The entries are held by unique_ptr, so the table can be moved out of the lambda but not
    // copied.
    return t;
  }();
  return table;
}

} // namespace

const TDeviceLightColors &DeviceLightColors = buildDeviceLightColors();
