#pragma once
// The plasma: a field of sine sums, fixed or animated, whose values plus a moving phase index
// three colour tables; the variants pick channels of an entry, a grey level carried in alpha,
// zebra stripes or the effect colour.
//
// Memory: the fixed field depends on the drawing's size and "Size" alone, so the plasmas of one
// size on one area share one (LedSharedState.h); an animated field changes with each plasma's own
// steps and is its own. The colour tables never change: one set for the whole program.

#include "ledfx/engine/LedSharedState.h"
#include "ledfx/engine/SuperFastEffect.h"

#include <array>
#include <vector>

// The three 361-entry colour tables the plasma and the scroll index: a hue circle, a
// "psychedelic" mix of three sines, and zebra stripes of 11 entries each.
struct TSuperFastColorTables {
  std::array<TRGB, 361> ArrayRGB{};
  std::array<TRGB, 361> ArrayPSY{};
  std::array<TRGB, 361> ArrayZebra{};
  void Build();
};
// The program's one set of the tables, built at its first use.
const TSuperFastColorTables &SuperFastColorTables();

// A fixed plasma field: (Width) x (Height) values 0 .. 256, row by row.
struct TPlasmaField {
  int32_t Width = 0, Height = 0;
  std::vector<uint16_t> Values;
};

// The colour variants both effects offer, by index.
inline constexpr const char *SUPERFAST_COLOR_VARIANTS =
    "RGB,Red,Green,Blue,Red/Green,Red/Blue,Green/Blue,Grayscale,Psycodelic,Zebra,Custom";

class TSuperFastEffectPlasma : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 4> ParameterTable{{
      {"Plasma color", evtListOption, SUPERFAST_COLOR_VARIANTS, "0"},
      {"Size", evtInteger, "1,100", "20"},
      {"Step", evtInteger, "1,10", "1"},
      {"Dinamic", evtBoolean, "", "false"},
  }};

  const TSuperFastColorTables &Tables() const { return SuperFastColorTables(); }
  int32_t Time() const { return FTime; }
  void SetTime(int32_t time) { FTime = time; }
  int32_t PlasmaColor() const { return FPlasmaColor; }
  int32_t FieldValue(int32_t x, int32_t y) const { return FField[size_t(y) * size_t(FFieldWidth) + size_t(x)]; }
  // The fixed field is shared with the plasmas of the same size and area (null while animated).
  const TPlasmaField *SharedField() const { return FStatic.get(); }
  // Four calls in ten pick one of the first eight variants at random.
  void SetRandomColor() override;

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void ResetEffect() override;
  void RenderEffectFrame() override;
  bool DrawsWholeFrame() const override;

private:
  void SetSizeN(int32_t size);
  void SetDinamic(bool dinamic);
  void Regenerate();
  // The fixed field held is the one of the drawing's size and "Size".
  bool StaticFieldCurrent() const;
  // The fixed field (the shared one), or the animated field of this step (the plasma's own).
  void GenerateOldMap();
  void GenerateMap();
  // The plasma's own field at the drawing's size (animated plasmas only).
  void SizeOwnField();

  int32_t FSize = 0;
  int32_t FPlasmaColor = 0;
  int32_t FTime = 0;
  int32_t FStep = 1;
  bool FDinamic = false;
  int32_t FDinamicCounter = 0;
  // The field drawn from, (width + 1) x (height + 1), row by row; the maps' values lie
  // within 0 .. 256: the shared fixed one, or the plasma's own animated one.
  const uint16_t *FField = nullptr;
  int32_t FFieldWidth = 0, FFieldHeight = 0;
  TLedShared<TPlasmaField> FStatic;
  std::vector<uint16_t> FOwnField;
};
