#include "ledfx/engine/SuperFastMixer.h"

#include "ledfx/engine/LedCanvasResize.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/SuperFastEffectParameter.h"
#include "ledfx/engine/SuperFastPixelKernels.h"
#include "platform/CommaText.h"
#include "platform/Random.h"
#include "platform/Rtl.h"

#include <algorithm>

namespace {

constexpr const char *MIX_MODE_NAMES[] = {"Linear", "Addictive", "OR", "Vertical", "Horizontal", "XOR Right", "XOR Left"};

// Draws source onto dest with its top-left corner at (x, y): each pixel blended over the
// destination with the weight (pixel alpha x master) / 255, a master of 255 or more counting as
// full weight. Parts outside dest are left out.
void drawWeighted(TSuperFastImage &dest, int32_t x, int32_t y, const TSuperFastImage &source, int32_t master) {
  if (master <= 0)
    return;
  const uint32_t m = static_cast<uint32_t>(std::min(master, 255));
  const int32_t fromX = std::max(0, -x), toX = std::min(source.Width(), dest.Width() - x);
  const int32_t fromY = std::max(0, -y), toY = std::min(source.Height(), dest.Height() - y);
  if (fromX >= toX || fromY >= toY)
    return;
  for (int32_t sy = fromY; sy < toY; ++sy) {
    const TColor32 *s = source.Bits() + static_cast<size_t>(sy) * static_cast<size_t>(source.Width());
    TColor32 *d = dest.ScanLine(sy + y) + x;
    for (int32_t sx = fromX; sx < toX; ++sx) {
      const TColor32 c = s[sx];
      const uint32_t alpha = AlphaComponent(c);
      if (alpha == 255 && m == 255)
        d[sx] = c;
      else
        d[sx] = BlendColor32(c, d[sx], (alpha * m + 127) / 255);
    }
  }
}

// The additive mix in one pass: left and right each drawn onto black at their master and added
// byte by byte (limited to 255), fully opaque; the same bytes as drawing both onto cleared work
// images and adding those, without the clears, the work images or a second pass. Both sources
// (when present) have dest's size.
void mixerAddWeighted(TSuperFastImage &dest, const TSuperFastImage *left, int32_t masterLeft,
                      const TSuperFastImage *right, int32_t masterRight) {
  SuperFastAddOverBlack(left ? left->Bits() : nullptr, static_cast<uint32_t>(std::clamp(masterLeft, 0, 255)),
                        right ? right->Bits() : nullptr, static_cast<uint32_t>(std::clamp(masterRight, 0, 255)),
                        dest.Bits(), static_cast<size_t>(dest.Width()) * static_cast<size_t>(dest.Height()));
}

bool mixerSourceFits(const TSuperFastImage *a, const TSuperFastImage &b) {
  return !a || (a->Width() == b.Width() && a->Height() == b.Height());
}

// The merge modes (and the additive mix of sources of another size): each source drawn onto
// black at its master, as work images would hold them, and the two combined pixel by pixel into
// dest, every pixel of which is written; no work image is needed. Each row is worked in up to
// three runs (both sources there, one of them, neither), so that the pixel loops see no edges.
void mixerMergeWeighted(TSuperFastImage &dest, int32_t mode, const TSuperFastImage *left, int32_t masterLeft,
                        const TSuperFastImage *right, int32_t masterRight) {
  const uint32_t ml = static_cast<uint32_t>(std::clamp(masterLeft, 0, 255));
  const uint32_t mr = static_cast<uint32_t>(std::clamp(masterRight, 0, 255));
  const TSuperFastMerge merge = mode == SUPERFAST_MIX_OR          ? smOr
                                : mode == SUPERFAST_MIX_XOR_RIGHT ? smXorRight
                                                                  : smXorLeft;
  const auto run = [&](const TColor32 *l, const TColor32 *r, TColor32 *out, size_t count) {
    if (mode == SUPERFAST_MIX_ADDICTIVE)
      SuperFastAddOverBlack(l, ml, r, mr, out, count);
    else
      SuperFastMergeOverBlack(l, ml, r, mr, merge, out, count);
  };
  // Sources of the mixer's width and height (or none) are each one run over the whole picture.
  if (mixerSourceFits(left, dest) && mixerSourceFits(right, dest)) {
    run(left ? left->Bits() : nullptr, right ? right->Bits() : nullptr, dest.Bits(),
        static_cast<size_t>(dest.Width()) * static_cast<size_t>(dest.Height()));
    return;
  }
  // What each source covers of dest (drawn at the top-left corner); elsewhere it is black.
  const auto extent = [&](const TSuperFastImage *s, uint32_t m) {
    return !s || m == 0 ? QSize(0, 0)
                        : QSize(std::min(s->Width(), dest.Width()), std::min(s->Height(), dest.Height()));
  };
  const QSize el = extent(left, ml), er = extent(right, mr);
  for (int32_t y = 0; y < dest.Height(); ++y) {
    const TColor32 *l = y < el.height() ? left->Bits() + size_t(y) * size_t(left->Width()) : nullptr;
    const TColor32 *r = y < er.height() ? right->Bits() + size_t(y) * size_t(right->Width()) : nullptr;
    const int32_t wl = l ? el.width() : 0, wr = r ? er.width() : 0;
    const int32_t both = std::min(wl, wr), one = std::max(wl, wr);
    TColor32 *out = dest.ScanLine(y);
    run(l, r, out, size_t(both));
    run(wl > wr ? l + both : nullptr, wr > wl ? r + both : nullptr, out + both, size_t(one - both));
    run(nullptr, nullptr, out + one, size_t(dest.Width() - one));
  }
}

// "-1" / "0" as the mixer text writes flags.
QString flagText(bool v) { return v ? QStringLiteral("-1") : QStringLiteral("0"); }

// "-1", "true" and any non-zero number are true; "0" and "false" false; anything else is no flag.
bool readFlag(const QString &text, bool &value) {
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
    value = true;
    return true;
  }
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
    value = false;
    return true;
  }
  int32_t n = 0;
  if (!TryStrToInt(text, n))
    return false;
  value = n != 0;
  return true;
}

} // namespace

std::span<const char *const> SuperFastMixModeNames() { return MIX_MODE_NAMES; }

// ---------------------------------------------------------------------------------------------

QSize SuperFastPreviewSize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const int32_t side = std::max(width, height);
  if (side <= PREVIEW_MAX_SIDE)
    return {width, height};
  const auto scaled = [side](int32_t v) {
    return int32_t(std::max<int64_t>(1, (int64_t(v) * PREVIEW_MAX_SIDE + side - 1) / side));
  };
  return {scaled(width), scaled(height)};
}

void TSuperFastPreviewBuffer::Resize(int32_t width, int32_t height) {
  const QSize size = SuperFastPreviewSize(width, height);
  for (TSuperFastImage &image : FImages)
    image.SetSize(size.width(), size.height());
  FImageBlack.fill(false);
  FWatched.store(WATCHED_CYCLES, std::memory_order_relaxed);
}

void TSuperFastPreviewBuffer::Publish(const TSuperFastImage &frame, bool black) {
  // Nobody looked for a while (the previews hidden, no window): the copy is saved. A reader's
  // call in between wins over the count-down.
  int32_t watched = FWatched.load(std::memory_order_relaxed);
  if (watched <= 0)
    return;
  FWatched.compare_exchange_strong(watched, watched - 1, std::memory_order_relaxed);
  TSuperFastImage &back = FImages[static_cast<size_t>(FBack)];
  const bool whole = back.Width() == frame.Width() && back.Height() == frame.Height();
  if (!whole && QSize(back.Width(), back.Height()) != SuperFastPreviewSize(frame.Width(), frame.Height()))
    return;
  bool &backBlack = FImageBlack[static_cast<size_t>(FBack)];
  if (black && !backBlack)
    std::fill_n(back.Bits(), static_cast<size_t>(back.Width()) * static_cast<size_t>(back.Height()), clBlack32);
  else if (!black && whole)
    std::copy_n(frame.Bits(), static_cast<size_t>(frame.Width()) * static_cast<size_t>(frame.Height()), back.Bits());
  else if (!black)
    // Scaled down: pixel (x, y) of the preview is the frame's (x * W / w, y * H / h).
    for (int32_t y = 0; y < back.Height(); ++y) {
      const TColor32 *row =
          frame.Bits() + size_t(int64_t(y) * frame.Height() / back.Height()) * size_t(frame.Width());
      TColor32 *out = back.ScanLine(y);
      int32_t sx = 0;
      int64_t rx = 0;
      for (int32_t x = 0; x < back.Width(); ++x) {
        out[x] = row[sx];
        for (rx += frame.Width(); rx >= back.Width(); rx -= back.Width())
          ++sx;
      }
    }
  backBlack = black;
  FBack = FMiddle.exchange(FBack | DIRTY, std::memory_order_acq_rel) & 3;
}

void TSuperFastPreviewBuffer::TakePixels(std::array<TSuperFastImage, 3> &fresh) {
  for (size_t i = 0; i < FImages.size(); ++i)
    FImages[i].TakePixels(fresh[i]);
  FImageBlack.fill(false);
  FWatched.store(WATCHED_CYCLES, std::memory_order_relaxed);
}

const TSuperFastImage &TSuperFastPreviewBuffer::Acquire() {
  FWatched.store(WATCHED_CYCLES, std::memory_order_relaxed);
  if (FMiddle.load(std::memory_order_acquire) & DIRTY)
    FFront = FMiddle.exchange(FFront, std::memory_order_acq_rel) & 3;
  return FImages[static_cast<size_t>(FFront)];
}

// ---------------------------------------------------------------------------------------------

// What a resize of the LED area makes for a mixer between its pauses: its picture and the three
// preview copies at the new size. After the swap it holds the old ones until the resize ends.
class TSuperFastMixer::TResizeItem final : public TLedCanvasResize::TItem {
public:
  TResizeItem(int32_t width, int32_t height) : Width(width), Height(height) {}
  void Prepare(TLedCanvasResize &) override {
    Self.SetSize(Width, Height);
    const QSize preview = SuperFastPreviewSize(Width, Height);
    for (TSuperFastImage &image : Preview)
      image.SetSize(preview.width(), preview.height());
    View = Self.AsQImage();
  }
  const int32_t Width, Height;
  TSuperFastImage Self;
  std::array<TSuperFastImage, 3> Preview;
  QImage View;
};

TSuperFastMixer::TSuperFastMixer(int32_t width, int32_t height, TSuperFastColorChanger *colorChanger,
                                 TRandomGenerator *random)
    : TSuperFastImage(width, height, true), FSerial(TLedCanvasResize::NewSerial()), FSuperFastColorChanger(colorChanger),
      FRandom(random ? *random : GlobalRandom()) {
  FImagePreview.Resize(width, height);
  FView = AsQImage();
}

void TSuperFastMixer::Resize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (TLedCanvasResize *resize = TLedCanvasResize::Active()) {
    const bool sameSize = width == Width() && height == Height();
    if (resize->Noting()) {
      if (!sameSize)
        resize->Note(this, FSerial, std::make_unique<TResizeItem>(width, height));
      return;
    }
    if (auto *item = static_cast<TResizeItem *>(resize->Find(this, FSerial))) {
      if (!item->Taken) {
        item->Taken = true;
        TakePixels(item->Self);
        FImagePreview.TakePixels(item->Preview);
        FView.swap(item->View);
        FRenderedBlack = false;
        resize->CountSwapped();
      }
      return;
    }
    if (sameSize)
      return;
    resize->CountResized();
  }
  SetSize(width, height);
  FRenderedBlack = false;
  FImagePreview.Resize(width, height);
  FView = AsQImage();
}

void TSuperFastMixer::SetMixerSpeed(int32_t v) {
  FMixerSpeed.store(v, std::memory_order_relaxed);
  if (FContainerLeft)
    FContainerLeft->SetMasterSpeed(v);
  if (FContainerRight)
    FContainerRight->SetMasterSpeed(v);
}

void TSuperFastMixer::renderBlack() {
  if (!FRenderedBlack)
    Clear();
  FRenderedBlack = true;
  SetMasterAlpha(255);
  FImagePreview.Publish(*this, true);
}

void TSuperFastMixer::Render(bool blackOut, bool audioLevelOn) {
  if (blackOut) {
    renderBlack();
    return;
  }
  if (const int32_t strobe = Strobe(); strobe > 0) {
    ++FStrobeCount;
    if (FStrobeCount <= 12 - strobe) {
      renderBlack();
      return;
    }
    FStrobeCount = -2;
  }

  const TSuperFastImage *left = nullptr;
  const TSuperFastImage *right = nullptr;
  if (FMasterImageLeft && FMasterImageRight) {
    left = FMasterImageLeft;
    right = FMasterImageRight;
  } else if (FContainerLeft && FContainerRight) {
    left = FContainerLeft->Effect();
    right = FContainerRight->Effect();
    FContainerLeft->Render(audioLevelOn);
    FContainerRight->Render(audioLevelOn);
  }
  // Drawn, added or merged, black sources give black in every mode, and colourising, dimming
  // and flipping keep black; a dimmer at 0 blends every pixel down to black. Such a frame is
  // known without a pass over the pixels (the slots above have still drawn theirs).
  const auto adds = [](const TSuperFastImage *image, const TSuperFastMixer *deck) {
    return image && !(deck && deck == image && deck->RenderedBlack());
  };
  const bool leftAdds = adds(left, FMasterMixerLeft), rightAdds = adds(right, FMasterMixerRight);
  if (Dimmer() <= 0 || (!leftAdds && !rightAdds)) {
    renderBlack();
    return;
  }
  FRenderedBlack = false;

  // Any integer may come from a stored text: the weights and offsets are worked out wide and
  // limited to what can be drawn.
  const int64_t p = CrossfaderPosition();
  const auto weight = [](int64_t w) { return static_cast<int32_t>(std::clamp<int64_t>(w, 0, 255)); };
  const int32_t mode = MixModeIndex();
  // The additive and merge modes write every pixel themselves; the others draw onto black.
  const bool additive =
      mode == SUPERFAST_MIX_ADDICTIVE && mixerSourceFits(left, *this) && mixerSourceFits(right, *this);
  const bool merges = mode == SUPERFAST_MIX_ADDICTIVE || mode == SUPERFAST_MIX_OR || mode == SUPERFAST_MIX_XOR_RIGHT ||
                      mode == SUPERFAST_MIX_XOR_LEFT;
  if (!merges)
    Clear();
  switch (mode) {
  case SUPERFAST_MIX_ADDICTIVE:
    if (additive) {
      // A black deck adds nothing: the other one is only drawn onto black.
      mixerAddWeighted(*this, leftAdds ? left : nullptr, weight(2 * (127 - p)), rightAdds ? right : nullptr,
                       weight(2 * (127 + p)));
      break;
    }
    [[fallthrough]];
  case SUPERFAST_MIX_OR:
  case SUPERFAST_MIX_XOR_RIGHT:
  case SUPERFAST_MIX_XOR_LEFT:
    mixerMergeWeighted(*this, mode, left, weight(2 * (127 - p)), right, weight(2 * (127 + p)));
    break;
  case SUPERFAST_MIX_VERTICAL:
  case SUPERFAST_MIX_HORIZONTAL: {
    const int64_t a = p + 127;
    const bool vertical = mode == SUPERFAST_MIX_VERTICAL;
    const int64_t extent = vertical ? Width() : Height();
    const int32_t d = static_cast<int32_t>(std::clamp<int64_t>(-(a * extent) / 254, -2 * extent, 2 * extent));
    const int32_t next = d + static_cast<int32_t>(extent);
    if (left)
      drawWeighted(*this, vertical ? d : 0, vertical ? 0 : d, *left, 255);
    if (right)
      drawWeighted(*this, vertical ? next : 0, vertical ? 0 : next, *right, 255);
    break;
  }
  default: // Linear, and any mode outside the list
    if (left)
      drawWeighted(*this, 0, 0, *left, weight(127 - p));
    if (right)
      drawWeighted(*this, 0, 0, *right, weight(127 + p));
    break;
  }

  if (UseMasterColor() || UsePixMixColor())
    colourise();
  if (const int32_t dimmer = Dimmer(); dimmer != 100)
    dim(dimmer);
  if (InvertVertical())
    FlipVert();
  if (InvertHorizontal())
    FlipHorz();
  SetMasterAlpha(255);
  FImagePreview.Publish(*this);
}

void TSuperFastMixer::colourise() {
  uint32_t r = 0, g = 0, b = 0;
  if (UseMasterColor()) {
    const uint32_t c = MasterColor();
    r = c & 0xFF;
    g = (c >> 8) & 0xFF;
    b = (c >> 16) & 0xFF;
  } else if (FSuperFastColorChanger) {
    const TColor32 c = FSuperFastColorChanger->GetColor();
    r = RedComponent(c);
    g = GreenComponent(c);
    b = BlueComponent(c);
  }
  const size_t count = static_cast<size_t>(Width()) * static_cast<size_t>(Height());
  TColor32 *px = Bits();
  for (size_t i = 0; i < count; ++i) {
    const TColor32 c = px[i];
    const uint32_t m = std::max({RedComponent(c), GreenComponent(c), BlueComponent(c)});
    px[i] = Color32(uint8_t(m * r / 255), uint8_t(m * g / 255), uint8_t(m * b / 255));
  }
}

void TSuperFastMixer::dim(int32_t dimmer) {
  // The picture drawn onto black at the dimmer's weight, then back at full weight: the same as
  // blending every pixel over opaque black in place.
  const uint32_t weight = static_cast<uint32_t>(std::clamp(dimmer * 255.0 / 100.0, 0.0, 255.0));
  const size_t count = static_cast<size_t>(Width()) * static_cast<size_t>(Height());
  TColor32 *px = Bits();
  for (size_t i = 0; i < count; ++i)
    px[i] = BlendColor32(px[i], clBlack32, weight);
}

void TSuperFastMixer::drawZ() {
  // Each flag on with a chance of 4 in 10, in the order X, Y, rotation.
  SetCurrentZX(FRandom.Random(10) > 5);
  SetCurrentZY(FRandom.Random(10) > 5);
  SetCurrentZRotate(FRandom.Random(10) > 5);
}

void TSuperFastMixer::ProcessZTimer() {
  if (ZAuto()) {
    if (FZTimer.fetch_add(1, std::memory_order_relaxed) + 1 > 110) {
      FZTimer.store(0, std::memory_order_relaxed);
      drawZ();
    }
    return;
  }
  SetCurrentZX(ZX());
  SetCurrentZY(ZY());
  SetCurrentZRotate(ZRotate());
}

void TSuperFastMixer::SetZAuto(bool v) {
  if (FZAuto.exchange(v, std::memory_order_relaxed) == v || !v)
    return;
  FZTimer.store(0, std::memory_order_relaxed);
  drawZ();
}

QString TSuperFastMixer::GetDescriptionForUI() const {
  const int32_t mode = MixModeIndex();
  const bool known = mode >= 0 && mode < static_cast<int32_t>(std::size(MIX_MODE_NAMES));
  return QStringLiteral(": ") + QLatin1String(MIX_MODE_NAMES[known ? mode : SUPERFAST_MIX_LINEAR]);
}

void TSuperFastMixer::ResetAll() {
  SetCrossfaderPosition(0);
  SetMixerSpeed(0);
  SetMixModeIndex(SUPERFAST_MIX_ADDICTIVE);
  if (FContainerLeft)
    FContainerLeft->SetEffectId(SUPERFAST_EFFECT_OFF);
  if (FContainerRight)
    FContainerRight->SetEffectId(SUPERFAST_EFFECT_OFF);
  for (auto *flag : {&FRChannel, &FGChannel, &FBChannel, &FAChannel, &FWChannel})
    flag->store(true, std::memory_order_relaxed);
  SetInvertVertical(false);
  SetInvertHorizontal(false);
}

QString TSuperFastMixer::GetParametersAsString(const QString &prefix) const {
  QString s;
  const auto item = [&](const char *key, const QString &value) {
    s += u'"' + prefix + QLatin1String(key) + u'=' + value + QLatin1String("\",");
  };
  item("MixerCrossfaderPosition", QString::number(CrossfaderPosition()));
  item("MixerMixMode", QString::number(MixModeIndex()));
  item("MixerSpeed", QString::number(MixerSpeed()));
  item("MixerUsePixMixColor", UsePixMixColor() ? QStringLiteral("true") : QStringLiteral("false"));
  item("MixerStrobe", QString::number(Strobe()));
  item("MixerRChannel", flagText(RChannel()));
  item("MixerGChannel", flagText(GChannel()));
  item("MixerBChannel", flagText(BChannel()));
  item("MixerAChannel", flagText(AChannel()));
  item("MixerWChannel", flagText(WChannel()));
  item("MixerIVert", flagText(InvertVertical()));
  item("MixerIHorz", flagText(InvertHorizontal()));
  if (ZAuto())
    item("ZAuto", flagText(true));
  if (ZRotate())
    item("ZRotate", flagText(true));
  if (ZX())
    item("ZX", flagText(true));
  if (ZY())
    item("ZY", flagText(true));
  if (FContainerRight)
    s += FContainerRight->GetParametersAsString(prefix + u'R') + u',';
  if (FContainerLeft)
    s += FContainerLeft->GetParametersAsString(prefix + u'L') + u',';
  return s;
}

void TSuperFastMixer::SetParametersAsString(const QString &prefix, const QString &value) {
  if (value.isEmpty())
    return;
  const QStringList items = CommaTextToList(value);
  ApplySettings(ReadSettings(prefix, value, items));
  if (FContainerRight)
    FContainerRight->SetParametersAsString(prefix + u'R', value);
  if (FContainerLeft)
    FContainerLeft->SetParametersAsString(prefix + u'L', value);
}

TSuperFastMixerSettings TSuperFastMixer::ReadSettings(const QString &prefix, const QString &text,
                                                       const QStringList &items) {
  TSuperFastMixerSettings s;
  s.Given = !text.isEmpty();
  if (!s.Given)
    return s;
  for (const QString &item : items) {
    const qsizetype eq = item.indexOf(u'=');
    if (eq < 0 || !item.startsWith(prefix))
      continue;
    const QStringView key = QStringView(item).mid(prefix.size(), eq - prefix.size());
    const QString value = item.mid(eq + 1);
    // A value that is not a number (or flag) is skipped with a warning and counts as absent.
    const auto integer = [&](int32_t &field) {
      int32_t n = 0;
      if (TryStrToInt(value, n))
        field = n;
      else
        qCWarning(lcLedEffects) << "mixer value" << key.toString() << "=" << value.left(32) << "is not a number";
    };
    const auto flag = [&](bool &field) {
      bool b = false;
      if (readFlag(value, b))
        field = b;
      else
        qCWarning(lcLedEffects) << "mixer flag" << key.toString() << "=" << value.left(32) << "is not a flag";
    };
    if (key == QLatin1String("MixerCrossfaderPosition"))
      integer(s.Crossfader);
    else if (key == QLatin1String("MixerMixMode"))
      integer(s.Mode);
    else if (key == QLatin1String("MixerSpeed"))
      integer(s.Speed);
    else if (key == QLatin1String("MixerStrobe"))
      integer(s.Strobe);
    else if (key == QLatin1String("MixerUsePixMixColor"))
      s.PixMix = value == QLatin1String("true");
    else if (key == QLatin1String("MixerRChannel"))
      flag(s.RChannel);
    else if (key == QLatin1String("MixerGChannel"))
      flag(s.GChannel);
    else if (key == QLatin1String("MixerBChannel"))
      flag(s.BChannel);
    else if (key == QLatin1String("MixerAChannel"))
      flag(s.AChannel);
    else if (key == QLatin1String("MixerWChannel"))
      flag(s.WChannel);
    else if (key == QLatin1String("MixerIVert"))
      flag(s.InvertVertical);
    else if (key == QLatin1String("MixerIHorz"))
      flag(s.InvertHorizontal);
    else if (key == QLatin1String("ZAuto"))
      flag(s.ZAuto);
    else if (key == QLatin1String("ZRotate"))
      flag(s.ZRotate);
    else if (key == QLatin1String("ZX"))
      flag(s.ZX);
    else if (key == QLatin1String("ZY"))
      flag(s.ZY);
  }
  return s;
}

void TSuperFastMixer::ApplySettings(const TSuperFastMixerSettings &s) {
  if (!s.Given)
    return;
  SetCrossfaderPosition(s.Crossfader);
  SetMixModeIndex(s.Mode);
  SetMixerSpeed(s.Speed);
  SetUsePixMixColor(s.PixMix);
  SetStrobe(s.Strobe);
  SetRChannel(s.RChannel);
  SetGChannel(s.GChannel);
  SetBChannel(s.BChannel);
  SetAChannel(s.AChannel);
  SetWChannel(s.WChannel);
  SetInvertVertical(s.InvertVertical);
  SetInvertHorizontal(s.InvertHorizontal);
  SetZRotate(s.ZRotate);
  SetZX(s.ZX);
  SetZY(s.ZY);
  // Off without a draw; switched on, new current flags are drawn at once.
  FZAuto.store(false, std::memory_order_relaxed);
  SetZAuto(s.ZAuto);
}
