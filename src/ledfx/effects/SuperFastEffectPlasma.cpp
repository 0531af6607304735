#include "ledfx/effects/SuperFastEffectPlasma.h"

#include "platform/Random.h"
#include "platform/Rtl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The field values the maps make: a quarter (or third) of sums of terms of 0 .. 256.
constexpr int32_t PLASMA_LEVELS = 257;

// The pixel of a colour variant (other than 9 and 10, which take the colour source) for an entry
// of its table; a variant outside the list is the full colour.
TColor32 plasmaVariantColour(const TRGB &e, int32_t variant) {
  switch (variant) {
  case 1: return Color32(e.r, 0, 0);
  case 2: return Color32(0, e.g, 0);
  case 3: return Color32(0, 0, e.b);
  case 4: return Color32(e.r, e.g, 0);
  case 5: return Color32(e.r, 0, e.b);
  case 6: return Color32(0, e.g, e.b);
  case 7: return Color32(255, 255, 255, e.r);
  default: return Color32(e.r, e.g, e.b);
  }
}

} // namespace

void TSuperFastColorTables::Build() {
  const auto level = [](double v) { return uint8_t(std::clamp<int64_t>(Trunc(v), 0, 255)); };
  bool white = false;
  int32_t counter = 0;
  for (int32_t i = 0; i <= 360; ++i) {
    ArrayRGB[size_t(i)] = TSuperFastEffect::HSVtoRGB(i, 255, 255);
    const double pi = std::numbers::pi;
    ArrayPSY[size_t(i)] = {level(std::sin(i * pi / 32) * 128 + 128), level(std::sin(i * pi / 64) * 128 + 128),
                           level(std::sin(i * pi / 128) * 128 + 128)};
    if (++counter > 10) {
      counter = 0;
      white = !white;
    }
    const uint8_t z = white ? 255 : 0;
    ArrayZebra[size_t(i)] = {z, z, z};
  }
}

const TSuperFastColorTables &SuperFastColorTables() {
  static const TSuperFastColorTables tables = [] {
    TSuperFastColorTables t;
    t.Build();
    return t;
  }();
  return tables;
}

void TSuperFastEffectPlasma::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = false;
  flags.UseDefaultColorParameters = true;
  flags.RandomColorOption = false;
  (void)SuperFastColorTables();
  FTime = 0;
  FDinamicCounter = 0;
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectPlasma::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  if (name == QLatin1String("Plasma color"))
    FPlasmaColor = p.GetIntegerValue(name);
  else if (name == QLatin1String("Size"))
    SetSizeN(p.GetIntegerValue(name));
  else if (name == QLatin1String("Step"))
    FStep = p.GetIntegerValue(name);
  else if (name == QLatin1String("Dinamic"))
    SetDinamic(p.GetBooleanValue(name));
}

void TSuperFastEffectPlasma::SetRandomColor() {
  TRandomGenerator &random = GlobalRandom();
  if (random.Random(10) < 4)
    FPlasmaColor = random.Random(8);
}

void TSuperFastEffectPlasma::SetSizeN(int32_t size) {
  if (size == FSize)
    return;
  ClearRenderBmp();
  FSize = size;
  Regenerate();
}

void TSuperFastEffectPlasma::SetDinamic(bool dinamic) {
  FDinamic = dinamic;
  if (!dinamic)
    GenerateOldMap();
  else
    SizeOwnField();
}

void TSuperFastEffectPlasma::Regenerate() {
  if (FDinamic)
    GenerateMap();
  else
    GenerateOldMap();
}

void TSuperFastEffectPlasma::ResetEffect() { Regenerate(); }

bool TSuperFastEffectPlasma::DrawsWholeFrame() const {
  // Every variant of the list colours every pixel of the field, which is larger than the drawing
  // (unless a clip rectangle keeps some out); a variant beyond it draws nothing.
  return FPlasmaColor >= 0 && FPlasmaColor <= 10 &&
         FRenderBmp.ClipRect() == QRect(0, 0, FRenderBmp.Width(), FRenderBmp.Height());
}

namespace {

// The fixed field of a size: the same for every plasma of that drawing size and "Size".
std::unique_ptr<TPlasmaField> makeStaticField(int32_t w, int32_t h, int32_t size) {
  auto field = std::make_unique<TPlasmaField>();
  field->Width = w;
  field->Height = h;
  field->Values.resize(size_t(w) * size_t(h));
  const double S = std::max(size, 1);
  uint16_t *cell = field->Values.data();
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      *cell++ = uint16_t(Trunc(((std::sin(x / S) * 128 + 128) + (std::sin(y / S / 2) * 128 + 128) +
                               (std::sin((x + y) / S) * 128 + 128) +
                               (std::sin(std::sqrt(double(x) * x + double(y) * y) / S / 2) * 128 + 128)) /
                              4));
  return field;
}

} // namespace

bool TSuperFastEffectPlasma::StaticFieldCurrent() const {
  const TLedSharedKey *key = FStatic.Key();
  return key && FField == FStatic->Values.data() && key->Width == FRenderBmp.Width() &&
         key->Height == FRenderBmp.Height() && key->Parameters == FSize;
}

void TSuperFastEffectPlasma::GenerateOldMap() {
  if (!StaticFieldCurrent()) {
    const int32_t w = FRenderBmp.Width() + 1, h = FRenderBmp.Height() + 1, size = FSize;
    const TLedSharedKey key{3, FRenderBmp.Width(), FRenderBmp.Height(), size};
    const int64_t bytes = int64_t(w) * int64_t(h) * int64_t(sizeof(uint16_t));
    // The new field is held before the old one is let go (two plasmas may swap sizes).
    TLedShared<TPlasmaField> field = LedSharedAcquire<TPlasmaField>(
        key, bytes, std::function<std::unique_ptr<TPlasmaField>()>([w, h, size] { return makeStaticField(w, h, size); }));
    FStatic = std::move(field);
  }
  std::vector<uint16_t>().swap(FOwnField);
  FField = FStatic ? FStatic->Values.data() : nullptr;
  FFieldWidth = FStatic ? FStatic->Width : 0;
  FFieldHeight = FStatic ? FStatic->Height : 0;
}

void TSuperFastEffectPlasma::SizeOwnField() {
  const int32_t w = FRenderBmp.Width() + 1, h = FRenderBmp.Height() + 1;
  if (FOwnField.size() != size_t(w) * size_t(h))
    FOwnField.assign(size_t(w) * size_t(h), 0);
  // An animated plasma draws from its own field only: the fixed one is let go.
  FStatic.Reset();
  FField = FOwnField.data();
  FFieldWidth = w;
  FFieldHeight = h;
}

void TSuperFastEffectPlasma::GenerateMap() {
  SizeOwnField();
  const double a = std::max(FSize, 1) / 10.0;
  const double n = FDinamicCounter;
  uint16_t *cell = FOwnField.data();
  for (int32_t y = 0; y < FFieldHeight; ++y) {
    const double c = std::cos((n + y) * 0.05 / a) * 128 + 128;
    for (int32_t x = 0; x < FFieldWidth; ++x) {
      const double b = (n + x) * 0.02;
      const double alpha = std::sin(0.075 / a * (x * std::sin(b) + y * std::cos(2 * b)));
      const double beta = std::sin(0.055 / a * (x * std::cos(3 * b) + y * std::sin(4 * b)));
      const double d = std::sin((n + x) * 0.04 / a) * 128 + 128;
      const double gamma = std::sin(b + std::sqrt(c + d));
      *cell++ = uint16_t(Trunc(((alpha * 128 + 128) + (beta * 128 + 128) + (gamma * 128 + 128)) / 3));
    }
  }
  // (Wraps to 0 after about 2.7 years of steps: one jump of the animation, never an overflow.)
  FDinamicCounter = FDinamicCounter == INT32_MAX ? 0 : FDinamicCounter + 1;
}

void TSuperFastEffectPlasma::RenderEffectFrame() {
  // The phase only indexes the 360-entry period: kept within it, it can run for ever.
  FTime = ((FTime + FStep) % 360 + 360) % 360;
  if (FDinamic)
    GenerateMap();
  else if (!StaticFieldCurrent())
    GenerateOldMap();
  if (FPlasmaColor < 0 || FPlasmaColor > 10 || !FField)
    return; // a variant beyond the list leaves the picture as it is
  const TSuperFastColorTables &tables = SuperFastColorTables();
  const std::array<TRGB, 361> &table =
      FPlasmaColor == 8 ? tables.ArrayPSY : FPlasmaColor == 9 ? tables.ArrayZebra : tables.ArrayRGB;
  const int32_t w = std::min(FRenderBmp.Width(), FFieldWidth), h = std::min(FRenderBmp.Height(), FFieldHeight);
  if (FPlasmaColor == 9 || FPlasmaColor == 10) {
    // These take the colour source pixel by pixel: it may change from one pixel to the next.
    for (int32_t y = 0; y < h; ++y) {
      const uint16_t *row = FField + size_t(y) * size_t(FFieldWidth);
      for (int32_t x = 0; x < w; ++x) {
        const TRGB &e = table[size_t((row[x] + FTime) % 360)];
        const TColor32 c = FPlasmaColor == 9 ? (e.r > 0 ? GetColor() : clBlack32)
                                             : (GetColor() & 0x00FFFFFFu) | (TColor32(e.r) << 24);
        FRenderBmp.SetPixelS(x, y, c);
      }
    }
    return;
  }
  // Every other variant colours a pixel by its field value alone: the colours of the values the
  // fields hold (0 .. 256) at this frame's phase are worked out once and looked up.
  std::array<TColor32, PLASMA_LEVELS> colours;
  for (size_t v = 0; v < colours.size(); ++v)
    colours[v] = plasmaVariantColour(table[(v + size_t(FTime)) % 360], FPlasmaColor);
  const auto colourOf = [&](int32_t v) {
    return v >= 0 && v < PLASMA_LEVELS ? colours[size_t(v)]
                                       : plasmaVariantColour(table[size_t((v + FTime) % 360)], FPlasmaColor);
  };
  const bool direct = FRenderBmp.ClipRect() == QRect(0, 0, FRenderBmp.Width(), FRenderBmp.Height());
  for (int32_t y = 0; y < h; ++y) {
    const uint16_t *row = FField + size_t(y) * size_t(FFieldWidth);
    if (direct) {
      TColor32 *line = FRenderBmp.ScanLine(y);
      for (int32_t x = 0; x < w; ++x)
        line[x] = colourOf(row[x]);
    } else {
      for (int32_t x = 0; x < w; ++x)
        FRenderBmp.SetPixelS(x, y, colourOf(row[x]));
    }
  }
}
