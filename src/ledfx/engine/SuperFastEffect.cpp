#include "ledfx/engine/SuperFastEffect.h"

#include "ledfx/engine/LedWorkCanvases.h"
#include "ledfx/engine/SuperFastPixelKernels.h"
#include "model/DMXColors.h"
#include "platform/Rtl.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The colour source options 0..13, in the order of their values.
constexpr const char *kColorSources[] = {
    "Effect color", "Change slow",   "Change fast",   "Global fixed color (PIXMIX)", "Global change slow",
    "Global change fast", "Live color 1", "Live color 2", "Live color 3", "Live color 4",
    "Live color 5", "Live color 6",  "Live color 7",  "Live color 8",
};

} // namespace

TSuperFastEffect::TSuperFastEffect(int32_t width, int32_t height, TSuperFastColorChanger *globalColorChanger)
    : TSuperFastImage(std::max(width, 1), std::max(height, 1), true),
      FRenderBmp(Width(), Height(), true), FCurrentBmp(Width(), Height()), FNextBmp(Width(), Height()),
      FGlobalColorChanger(globalColorChanger) {}

TSuperFastEffect::~TSuperFastEffect() = default;

void TSuperFastEffect::Initialize() {
  if (FInitialized)
    return;
  FInitialized = true;
  TSuperFastEffectFlags flags;
  InitializeEffect(flags);
  FMerge = true;
  FSpeedCount = 0;
  CreateDefaultParameters(flags);
}

void TSuperFastEffect::SetParameterEffect(const QString &, const TSuperFastValue &) {}
void TSuperFastEffect::InitializeEffect(TSuperFastEffectFlags &) {}
void TSuperFastEffect::ResetEffect() {}
void TSuperFastEffect::GetParameters(const QString &, QString &) const {}
void TSuperFastEffect::RenderEffectFrame() {}
void TSuperFastEffect::SetRandomColor() {}

void TSuperFastEffect::DeclareParameters(std::span<const TSuperFastParameterDecl> table) {
  for (const TSuperFastParameterDecl &row : table)
    AddParameter(QLatin1String(row.Name), row.Kind, QLatin1String(row.Range), QString(QLatin1String(row.Default)));
}

void TSuperFastEffect::CreateDefaultParameters(const TSuperFastEffectFlags &flags) {
  const auto hidden = [this](const char *name, TSuperFastEffectValueType kind, const char *value) {
    AddParameterWithVisibility(QLatin1String(name), kind, QString(), QString(QLatin1String(value)), false);
  };
  hidden("PosResEnabled", evtBoolean, "false");
  hidden("PosResResize", evtBoolean, "false");
  hidden("PosResWidth", evtInteger, "100");
  hidden("PosResHeight", evtInteger, "100");
  hidden("PosResPosX", evtInteger, "100");
  hidden("PosResPosY", evtInteger, "100");
  if (flags.UseDefaultTrail) {
    AddParameter(QStringLiteral("Show trail"), evtBoolean, QString(),
                 flags.TrailEnabled ? QStringLiteral("true") : QStringLiteral("false"));
    AddParameter(QStringLiteral("Trail length"), evtInteger, QStringLiteral("1,10"), QStringLiteral("2"));
  }
  if (flags.UseDefaultColorParameters) {
    QString range;
    for (const char *option : kColorSources)
      range += (range.isEmpty() ? QString() : QStringLiteral(",")) + u'"' + QLatin1String(option) + u'"';
    if (flags.RandomColorOption)
      range += QStringLiteral(",\"Random elements\"");
    AddParameter(QStringLiteral("Color source"), evtListOption, range,
                 flags.RandomColorOption ? QStringLiteral("14") : QStringLiteral("0"));
    AddParameter(QStringLiteral("Effect color"), evtComplexColor, QString(),
                 QString::number(ColorToRgb(flags.DefaultFixedColor)));
  }
  AddParameter(QStringLiteral("Horizontal mirror"), evtBoolean, QString(), QStringLiteral("false"));
  AddParameter(QStringLiteral("Vertical mirror"), evtBoolean, QString(), QStringLiteral("false"));
}

void TSuperFastEffect::AddParameter(const QString &name, TSuperFastEffectValueType valueType,
                                    const QString &valueRange, const TSuperFastValue &value) {
  AddParameterWithVisibility(name, valueType, valueRange, value, true);
}

void TSuperFastEffect::AddParameterWithVisibility(const QString &name, TSuperFastEffectValueType valueType,
                                                  const QString &valueRange, const TSuperFastValue &value,
                                                  bool visibleOnEditor) {
  FParameters.AddParameter(name, valueType, valueRange, visibleOnEditor);
  SetParameter(name, value);
}

bool TSuperFastEffect::SetParameter(const QString &name, const TSuperFastValue &value) {
  if (!FParameters.SetValue(name, value)) {
    // (Texts from files may be of any length: the log shows their start.)
    qCWarning(lcLedEffects) << "parameter" << name.left(64) << "cannot take the value"
                            << SuperFastValueText(value).left(64) << "; it keeps"
                            << FParameters.GetFreeTextValue(name).left(64);
    return false;
  }
  const TSuperFastEffectParameters &p = FParameters;
  if (name == QLatin1String("PosResResize")) {
    SetPosResResize(p.GetBooleanValue(name));
  } else if (name == QLatin1String("PosResWidth")) {
    SetPosResWidth(p.GetIntegerValue(name));
  } else if (name == QLatin1String("PosResHeight")) {
    SetPosResHeight(p.GetIntegerValue(name));
  } else if (name == QLatin1String("PosResPosX")) {
    SetPosResPosX(p.GetIntegerValue(name));
  } else if (name == QLatin1String("PosResPosY")) {
    SetPosResPosY(p.GetIntegerValue(name));
  } else if (name == QLatin1String("PosResEnabled")) {
    SetPosResEnabled(p.GetBooleanValue(name));
  } else if (name == QLatin1String("Color mode")) {
    // The older name of the colour source, whose random option had the value 6.
    int32_t mode = StrToIntDef(SuperFastValueText(value), 0);
    SetColorModeIndex(mode == 6 ? csRandomElements : mode);
  } else if (name == QLatin1String("Color source")) {
    SetColorModeIndex(p.GetIntegerValue(name));
  } else if (name == QLatin1String("Effect color")) {
    FColorChanger.SetComplexColor(p.GetComplexColorValue(name));
  } else if (name == QLatin1String("Fixed color")) {
    // The older name of a fixed "r,g,b" effect colour.
    FColorChanger.SetColor(ColorFromRGBText(SuperFastValueText(value)));
  } else if (name == QLatin1String("Show trail")) {
    SetShowTrail(p.GetBooleanValue(name));
  } else if (name == QLatin1String("Trail length")) {
    SetTrailLength(p.GetIntegerValue(name));
  } else if (name == QLatin1String("Vertical mirror")) {
    SetVerticalMirror(p.GetBooleanValue(name));
  } else if (name == QLatin1String("Horizontal mirror")) {
    SetHorizontalMirror(p.GetBooleanValue(name));
  }
  SetParameterEffect(name, value);
  return true;
}

QString TSuperFastEffect::GetParametersAsString(const QString &prefix) const {
  QString text;
  GetParameters(prefix, text);
  for (int32_t i = 0; i < FParameters.Count(); ++i) {
    const TSuperFastEffectParameter *p = FParameters.Items(i);
    if (!text.isEmpty())
      text += u',';
    text += SuperFastParameterItem(prefix, p->Name, p->Value);
  }
  return text;
}

void TSuperFastEffect::SetParametersAsString(const QString &prefix, const QString &text) {
  ForEachSuperFastParameterItem(prefix, text, [this](const QString &name, const QString &value) {
    SetParameter(name, value);
  });
  ChangeNow = true;
}

void TSuperFastEffect::SetMasterSpeed(int32_t value) {
  FMasterSpeed.store(value, std::memory_order_relaxed);
  // The speed faders give -40..40 (about four frames a cycle down to one every four cycles). A
  // stored speed far beyond them would draw millions of frames in one tick; the factor is kept
  // to at most 32 frames a cycle.
  FSpeedFactor.store(std::exp(-0.0347 * std::clamp(value, -100, 100)), std::memory_order_relaxed);
}

void TSuperFastEffect::SetShowTrail(bool value) {
  if (FShowTrail.exchange(value) != value)
    ClearRenderBmp();
}

void TSuperFastEffect::ClearRenderBmp(TColor32 color) {
  RenderBmpRewritten();
  if (FSurfaceLent) {
    FClearPending = true;
    FClearColor = color;
    return;
  }
  FRenderBmp.Clear(color);
}

void TSuperFastEffect::RenderBmpForDrawing() {
  takeSurface(nullptr);
  restoreRenderBmp(FNextBmp);
}

bool TSuperFastEffect::ReleaseDrawingSurface() {
  if (FSurfaceLent)
    return true;
  if (FRenderBmp.Width() != Width() || FRenderBmp.Height() != Height() || !FRenderBmp.HasPixels())
    return false;
  const TColor32 *bits = FRenderBmp.Bits();
  if (!std::all_of(bits, bits + size_t(Width()) * size_t(Height()), [](TColor32 c) { return c == clBlack32; }))
    return false;
  std::vector<TColor32> none;
  FRenderBmp.SwapPixelBlock(none);
  FSurfaceLent = true;
  FClearPending = true;
  FClearColor = clBlack32;
  return true;
}

void TSuperFastEffect::takeSurface(TLedWorkCanvases *work) {
  if (!FSurfaceLent)
    return;
  FSurfaceLent = false;
  const size_t pixels = size_t(FRenderBmp.Width()) * size_t(FRenderBmp.Height());
  if (work && work->Surface().size() == pixels) {
    FRenderBmp.SwapPixelBlock(work->Surface());
  } else {
    // No set of this size on this thread (a window's preview, a test): pixels of its own, which
    // it keeps from now on.
    std::vector<TColor32> own(pixels, clBlack32);
    FRenderBmp.SwapPixelBlock(own);
  }
  if (FClearPending) {
    FClearPending = false;
    FRenderBmp.Clear(FClearColor);
    FRenderBmpTraded = false;
  }
}

void TSuperFastEffect::lendSurface(TLedWorkCanvases *work) {
  // Only pixels that hold an older frame (the last one drawn went on to FNextBmp) are lent.
  if (FSurfaceLent || !work || !FRenderBmpTraded || !work->Surface().empty() || !FRenderBmp.HasPixels() ||
      FRenderBmp.Width() != work->Width() || FRenderBmp.Height() != work->Height())
    return;
  FRenderBmp.SwapPixelBlock(work->Surface());
  FSurfaceLent = true;
}

void TSuperFastEffect::resizeRenderBmp(int32_t width, int32_t height) {
  if (FSurfaceLent) {
    // SetSize makes pixels of the new size (the image has none while they are lent).
    FSurfaceLent = false;
    FClearPending = false;
  }
  FRenderBmp.SetSize(width, height);
  RenderBmpRewritten();
  ResetEffect();
}

void TSuperFastEffect::SetPosResEnabled(bool value) {
  FPosResEnabled = value;
  SetPosResResize(FPosResResize);
}

void TSuperFastEffect::SetPosResWidth(int32_t value) {
  FPosResWidth = value;
  SetPosResResize(FPosResResize);
}

void TSuperFastEffect::SetPosResHeight(int32_t value) {
  FPosResHeight = value;
  SetPosResResize(FPosResResize);
}

QRect TSuperFastEffect::PlacedRect() const {
  const int32_t w = std::clamp(FPosResWidth, 1, Width());
  const int32_t h = std::clamp(FPosResHeight, 1, Height());
  return QRect(std::clamp(FPosResPosX, 0, Width() - 1), std::clamp(FPosResPosY, 0, Height() - 1), w, h);
}

void TSuperFastEffect::SetPosResResize(bool value) {
  FPosResResize = value;
  if (value && FPosResEnabled) {
    const QRect placed = PlacedRect();
    if (FRenderBmp.Width() != placed.width() || FRenderBmp.Height() != placed.height())
      resizeRenderBmp(placed.width(), placed.height());
  } else if (FRenderBmp.Width() != Width() || FRenderBmp.Height() != Height()) {
    resizeRenderBmp(Width(), Height());
  }
}

void TSuperFastEffect::ClearFrame() {
  if (ShowTrail())
    FRenderBmp.FadeOut(uint8_t(32 - 3 * TrailLength()));
  else
    FRenderBmp.Clear();
}

TColor32 TSuperFastEffect::GetColor() {
  const int32_t mode = ColorModeIndex();
  switch (mode) {
  case csChangeSlow:
    return FColorChanger.GetSlowColor();
  case csChangeFast:
    return FColorChanger.GetFastColor();
  case csGlobalFixed:
    return FGlobalColorChanger ? FGlobalColorChanger->GetColor() : clBlack32;
  case csGlobalSlow:
    return FGlobalColorChanger ? FGlobalColorChanger->GetSlowColor() : clBlack32;
  case csGlobalFast:
    return FGlobalColorChanger ? FGlobalColorChanger->GetFastColor() : clBlack32;
  case csRandomElements:
    return TSuperFastColorChanger::GetRandomSolidColor();
  default:
    break;
  }
  if (mode >= csLiveColor1 && mode <= csLiveColor8) {
    int32_t index = ReadSuperFastLiveColorIndex(mode - 5);
    if (index < 0 || index > 23)
      index = 0;
    return ColorToRgb(a24[static_cast<size_t>(index)].c);
  }
  return FColorChanger.GetColor();
}

TRGB TSuperFastEffect::HSVtoRGB(int32_t hue, int32_t saturation, int32_t value) {
  const auto byte = [](int64_t v) { return uint8_t(std::clamp<int64_t>(v, 0, 255)); };
  if (saturation == 0)
    return {byte(value), byte(value), byte(value)};
  const int32_t h6 = hue * 6;
  const int32_t sector = h6 / 360;
  const int32_t f = h6 % 360;
  const uint8_t v = byte(value);
  const uint8_t p = byte(Round(double(value * (255 - saturation)) / 255.0));
  const uint8_t q = byte(Round(value * (255.0 - double(saturation * f) / 360.0) / 255.0));
  const uint8_t t = byte(Round(value * (255.0 - double(saturation * (360 - f)) / 360.0) / 255.0));
  switch (sector) {
  case 0: return {v, t, p};
  case 1: return {q, v, p};
  case 2: return {p, v, t};
  case 3: return {p, q, v};
  case 4: return {t, p, v};
  default: return {v, p, q};
  }
}

void TSuperFastEffect::CrossfadeWeights(double speedCount, int32_t &current, int32_t &next) {
  if (speedCount <= 0.5) {
    current = 255;
    next = int32_t(Trunc(speedCount * 512));
  } else {
    current = 255 - int32_t(Trunc((speedCount - 0.5) * 512));
    next = 255;
  }
  current = std::clamp(current, 0, 255);
  next = std::clamp(next, 0, 255);
}

void TSuperFastEffect::drawPlaced(TSuperFastImage &dest, const TSuperFastImage &source) const {
  if (FPosResEnabled) {
    const QRect placed = PlacedRect();
    dest.Draw(placed.left(), placed.top(), QRect(0, 0, placed.width(), placed.height()), source);
  } else {
    dest.Draw(0, 0, source);
  }
}

void TSuperFastEffect::mirror() {
  if (HorizontalMirror())
    FRenderBmp.MirrorOntoRightHalf();
  if (VerticalMirror())
    FRenderBmp.MirrorOntoBottomHalf();
}

void TSuperFastEffect::restoreRenderBmp(const TSuperFastImage &lastFrame) {
  if (!FRenderBmpTraded)
    return;
  FRenderBmpTraded = false;
  if (DrawsWholeFrame() || lastFrame.Width() != FRenderBmp.Width() || lastFrame.Height() != FRenderBmp.Height())
    return;
  std::copy_n(lastFrame.Bits(), size_t(FRenderBmp.Width()) * size_t(FRenderBmp.Height()), FRenderBmp.Bits());
}

namespace {
// A drawing surface borrowed for one render, given back when it ends (also when it throws).
struct TBorrowedSurface {
  TLedWorkCanvases *Set = nullptr;
  ~TBorrowedSurface() {
    if (Set)
      TLedLentSurfaces::Instance().Give(Set);
  }
};
}  // namespace

void TSuperFastEffect::Render(bool audioLevelOn) {
  TLedWorkCanvases *work = TLedWorkCanvases::Bound();
  // No work set on this thread (a wizard's matrix effect on an LED render thread): an effect that
  // keeps no surface of its own borrows one for this render.
  TBorrowedSurface borrowed;
  if (!work && FSurfaceLent && FRenderBmp.Width() == Width() && FRenderBmp.Height() == Height())
    work = borrowed.Set = TLedLentSurfaces::Instance().Take(Width(), Height());
  takeSurface(work);
  FaudioLevelOn = audioLevelOn;
  // A fresh effect has drawn no frame before this render: it steps at once and shows the first
  // frame it drew, instead of a picture never drawn (a black frame on everything it paints).
  const bool fresh = !FNextRendered;
  if (fresh || ChangeNow) {
    FNextRendered = true;
    // The last frame drawn is still the one to show next.
    restoreRenderBmp(FNextBmp);
    RenderEffectFrame();
    mirror();
    FCurrentBmp.Assign(FRenderBmp);
    RenderEffectFrame();
  }
  FSpeedCount += SpeedFactor();
  if (FSpeedCount > 1.0 || ChangeNow || fresh) {
    ChangeNow = false;
    FColorChanger.Calculate();
    TSuperFastImage &shown = fresh ? FCurrentBmp : FNextBmp;
    shown.SetMasterAlpha(255);
    showFrame(shown);
    // The frame drawn becomes the frame shown; the next one is drawn below and copied over the
    // other buffer, so the two trade places instead of one being copied twice.
    FCurrentBmp.Exchange(FNextBmp);
    // A fresh effect showed its first frame, which stays the current one (the crossfade's start).
    if (fresh)
      FCurrentBmp.Assign(FNextBmp);
    restoreRenderBmp(FCurrentBmp);
    while (FSpeedCount > 1.0) {
      RenderEffectFrame();
      FSpeedCount -= 1.0;
    }
    mirror();
    // The frame drawn goes on to FNextBmp by a trade of pixel blocks: an effect that draws every
    // frame afresh needs nothing of it kept, and one that draws on its last frame finds it again
    // in the frame shown (restoreRenderBmp) when it draws next. Without a work set to lend the
    // surface to, such an effect keeps its frame where it drew it, as it always did.
    if (DrawsWholeFrame() || work)
      FRenderBmpTraded = FNextBmp.AssignTaking(FRenderBmp);
    else
      FNextBmp.Assign(FRenderBmp);
  } else if (Merge()) {
    int32_t current = 0, next = 0;
    CrossfadeWeights(FSpeedCount, current, next);
    crossfade(uint32_t(current), uint32_t(next));
  }
  // Without the crossfade the output keeps the picture of the last step.
  lendSurface(work);
}

bool TSuperFastEffect::wholeCanvas(const TSuperFastImage &frame) const {
  return !FPosResEnabled && frame.Width() == Width() && frame.Height() == Height() &&
         ClipRect() == QRect(0, 0, Width(), Height());
}

void TSuperFastEffect::showFrame(const TSuperFastImage &frame) {
  if (!wholeCanvas(frame)) {
    Clear();
    drawPlaced(*this, frame);
    return;
  }
  // The frame covers the whole output: drawn onto black in one pass, every pixel written.
  const size_t count = size_t(Width()) * size_t(Height());
  if (frame.DrawMode == dmOpaque)
    std::copy_n(frame.Bits(), count, Bits());
  else
    SuperFastOverBlack(frame.Bits(), frame.MasterAlpha(), Bits(), count);
}

template <class Row> void TSuperFastEffect::forPlaced(const TSuperFastImage &source, Row &&row) {
  QRect from(0, 0, source.Width(), source.Height());
  QPoint at(0, 0);
  if (FPosResEnabled) {
    const QRect placed = PlacedRect();
    from = from.intersected(QRect(0, 0, placed.width(), placed.height()));
    at = placed.topLeft();
  }
  // Onto the canvas.
  const QRect landed = QRect(at, from.size()).intersected(QRect(0, 0, Width(), Height()));
  if (landed.isEmpty())
    return;
  const int32_t sx = from.left() + (landed.left() - at.x()), sy = from.top() + (landed.top() - at.y());
  const TColor32 *src = source.Bits();
  for (int32_t y = 0; y < landed.height(); ++y)
    row(src + size_t(sy + y) * size_t(source.Width()) + size_t(sx), ScanLine(landed.top() + y) + landed.left(),
        size_t(landed.width()));
}

void TSuperFastEffect::crossfade(uint32_t currentWeight, uint32_t nextWeight) {
  // The frame shown and the frame drawn, each weighted, meet in their brighter channels.
  if (wholeCanvas(FCurrentBmp) && wholeCanvas(FNextBmp)) {
    SuperFastMaxOverBlack(FCurrentBmp.Bits(), currentWeight, FNextBmp.Bits(), nextWeight, Bits(),
                          size_t(Width()) * size_t(Height()));
    return;
  }
  const TSuperFastOverBlack current(currentWeight), next(nextWeight);
  Clear();
  forPlaced(FCurrentBmp, [&](const TColor32 *s, TColor32 *d, size_t n) {
    for (size_t i = 0; i < n; ++i)
      d[i] = 0xFF000000u | current(s[i]);
  });
  forPlaced(FNextBmp, [&](const TColor32 *s, TColor32 *d, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const TColor32 x = d[i], y = next(s[i]);
      d[i] = 0xFF000000u | std::max(x & 0xFF0000u, y & 0xFF0000u) | std::max(x & 0xFF00u, y & 0xFF00u) |
             std::max(x & 0xFFu, y & 0xFFu);
    }
  });
}
