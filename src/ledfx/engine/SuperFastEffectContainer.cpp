#include "ledfx/engine/SuperFastEffectContainer.h"

#include "ledfx/effects/SuperFastEffectBalls.h"
#include "ledfx/effects/SuperFastEffectChess.h"
#include "ledfx/effects/SuperFastEffectCrossFader.h"
#include "ledfx/effects/SuperFastEffectFire.h"
#include "ledfx/effects/SuperFastEffectFixedColor.h"
#include "ledfx/effects/SuperFastEffectPlasma.h"
#include "ledfx/effects/SuperFastEffectRadar.h"
#include "ledfx/effects/SuperFastEffectScroll.h"
#include "ledfx/effects/SuperFastEffectScrollingText.h"
#include "ledfx/effects/SuperFastEffectShapes.h"
#include "ledfx/effects/SuperFastEffectStarwars.h"
#include "ledfx/effects/SuperFastEffectVU.h"
#include "ledfx/effects/SuperFastEffectWaterfall.h"
#include "ledfx/effects/SuperFastEffectGIF.h"
#include "ledfx/effects/SuperFastEffectScript.h"
#include "ledfx/effects/SuperFastEffectAccumulate.h"
#include "ledfx/effects/SuperFastEffectArrow.h"
#include "ledfx/effects/SuperFastEffectAudioBallsBassMidTreble.h"
#include "ledfx/effects/SuperFastEffectAudioCorners.h"
#include "ledfx/effects/SuperFastEffectEscape.h"
#include "ledfx/effects/SuperFastEffectMosaic.h"
#include "ledfx/effects/SuperFastEffectRotatingCubes.h"
#include "ledfx/effects/SuperFastEffectScreenCapture.h"
#include "ledfx/effects/SuperFastEffectSine.h"
#include "ledfx/effects/SuperFastEffectSpiral.h"
#include "ledfx/effects/SuperFastEffectTriangles.h"
#include "ledfx/effects/SuperFastEffectWalkingPixels.h"
#include "ledfx/effects/SuperFastEffectChars.h"
#include "ledfx/effects/SuperFastEffectOpenClose.h"
#include "ledfx/effects/SuperFastEffectPattern.h"
#include "ledfx/effects/SuperFastEffectPizzaSlice.h"
#include "ledfx/effects/SuperFastEffectScrollBar.h"
#include "ledfx/effects/SuperFastEffectVertices.h"
#include "ledfx/effects/SuperFastEffectWave.h"
#include "ledfx/effects/SuperFastEffectYoYo.h"
#include "ledfx/engine/LedFrameDMXChannels.h"
#include "platform/CommaText.h"
#include "platform/Rtl.h"

#include <algorithm>

namespace {

template <class T>
std::unique_ptr<TSuperFastEffect> make(int32_t width, int32_t height, TSuperFastColorChanger *global, TScripts *) {
  return TSuperFastEffect::Make<T>(width, height, global);
}

// In chooser order. "Off" has no maker: its slot renders nothing.
constexpr TSuperFastEffectKind kKinds[] = {
    {0, nullptr, "Off"},
    {21, make<TSuperFastEffectAccumulate>, "Accumulate"},
    {24, make<TSuperFastEffectAudioBallsBassMidTreble>, "Audio balls"},
    {25, make<TSuperFastEffectAudioCorners>, "Audio corners"},
    {19, make<TSuperFastEffectArrow>, "Arrow"},
    {5, make<TSuperFastEffectBalls>, "Balls"},
    {32, make<TSuperFastEffectChars>, "Chars"},
    {13, make<TSuperFastEffectChess>, "Chessboard"},
    {12, make<TSuperFastEffectCrossFader>, "Crossfader"},
    {15, make<TSuperFastEffectEscape>, "Escape"},
    {4, make<TSuperFastEffectFire>, "Fire"},
    {1, make<TSuperFastEffectFixedColor>, "Fixed color"},
    {14, make<TSuperFastEffectGIF>, "GIF"},
    {27, make<TSuperFastEffectMosaic>, "Mosaic"},
    {31, make<TSuperFastEffectOpenClose>, "Open/close"},
    {26, make<TSuperFastEffectPattern>, "Patterns"},
    {28, make<TSuperFastEffectPizzaSlice>, "Pizza slice"},
    {3, make<TSuperFastEffectPlasma>, "Plasma"},
    {2, make<TSuperFastEffectRadar>, "Radar"},
    {23, make<TSuperFastEffectRotatingCubes>, "Rotating cubes"},
    {18, make<TSuperFastEffectScreenCapture>, "Screen capture"},
    {999, MakeSuperFastEffectScript, "Script"},
    {6, make<TSuperFastEffectScroll>, "Scroll"},
    {29, make<TSuperFastEffectScrollBar>, "Scroll bars"},
    {7, make<TSuperFastEffectScrollingText>, "Scrolling text"},
    {20, make<TSuperFastEffectSine>, "Sine"},
    {8, make<TSuperFastEffectShapes>, "Shapes"},
    {22, make<TSuperFastEffectSpiral>, "Spiral"},
    {9, make<TSuperFastEffectStarwars>, "Starwars"},
    {16, make<TSuperFastEffectTriangles>, "Triangles"},
    {34, make<TSuperFastEffectVertices>, "Vertices"},
    {10, make<TSuperFastEffectVU>, "VU"},
    {17, make<TSuperFastEffectWalkingPixels>, "Walking pixels"},
    {11, make<TSuperFastEffectWaterfall>, "Waterfall"},
    {30, make<TSuperFastEffectWave>, "Waves"},
    {33, make<TSuperFastEffectYoYo>, "YoYo"},
};

} // namespace

std::span<const TSuperFastEffectKind> SuperFastEffectKinds() { return kKinds; }

const TSuperFastEffectKind *FindSuperFastEffectKind(int32_t id) {
  const auto it = std::find_if(std::begin(kKinds), std::end(kKinds), [id](const auto &k) { return k.Id == id; });
  return it == std::end(kKinds) ? nullptr : &*it;
}

TSuperFastEffectContainer::TSuperFastEffectContainer(int32_t width, int32_t height,
                                                     TSuperFastColorChanger *globalColorChanger, TScripts *scripts)
    : FWidth(std::max(width, 1)), FHeight(std::max(height, 1)), FGlobalColorChanger(globalColorChanger),
      FScripts(scripts) {}

namespace {
// The kinds' names and ids, the same for every container: made once, not once per container
// (a wizard controller makes hundreds of containers).
const std::vector<TSuperFastEffectListEntry> &effectList() {
  static const std::vector<TSuperFastEffectListEntry> list = [] {
    std::vector<TSuperFastEffectListEntry> kinds;
    for (const TSuperFastEffectKind &k : kKinds)
      kinds.push_back({QLatin1String(k.Name), k.Id});
    return kinds;
  }();
  return list;
}
}  // namespace

TSuperFastEffectContainer::~TSuperFastEffectContainer() = default;

void TSuperFastEffectContainer::SetEffectId(int32_t id) {
  if (id < 0)
    id = SUPERFAST_EFFECT_SCRIPT;
  if (id == FEffectId)
    return;
  FEffectId = id;
  FKeptItems.clear();
  EffectFactory();
}

void TSuperFastEffectContainer::EffectFactory() {
  FEffect.reset();
  const TSuperFastEffectKind *kind = FEffectId == SUPERFAST_EFFECT_OFF ? nullptr : FindSuperFastEffectKind(FEffectId);
  if (!kind || !kind->Make)
    return;
  FEffect = kind->Make(FWidth, FHeight, FGlobalColorChanger, FEffectId == SUPERFAST_EFFECT_SCRIPT ? FScripts : nullptr);
  FEffect->SetMasterSpeed(MasterSpeed());
  FEffect->SetMerge(MergeFrames());
}

void TSuperFastEffectContainer::Render(bool audioLevelOn) {
  if (FEffect)
    FEffect->Render(audioLevelOn);
}

void TSuperFastEffectContainer::Resize(int32_t width, int32_t height) {
  QString text;
  if (FEffect) {
    text = FEffect->GetParametersAsString(QStringLiteral("temp"));
    FEffect.reset();
  }
  FWidth = std::max(width, 1);
  FHeight = std::max(height, 1);
  EffectFactory();
  if (!text.isEmpty() && FEffect)
    FEffect->SetParametersAsString(QStringLiteral("temp"), text);
}

void TSuperFastEffectContainer::Reset() {
  if (!FEffect)
    return;
  const QString text = FEffect->GetParametersAsString(QString());
  EffectFactory();
  if (FEffect)
    FEffect->SetParametersAsString(QString(), text);
}

void TSuperFastEffectContainer::SetMasterSpeed(int32_t value) {
  FMasterSpeed.store(value, std::memory_order_relaxed);
  if (FEffect)
    FEffect->SetMasterSpeed(value);
}

void TSuperFastEffectContainer::SetMergeFrames(bool value) {
  FMergeFrames.store(value, std::memory_order_relaxed);
  if (FEffect)
    FEffect->SetMerge(value);
}

void TSuperFastEffectContainer::PopulateEffectList(std::vector<TSuperFastEffectListEntry> &list) const {
  list = effectList();
}

QString TSuperFastEffectContainer::GetDescriptionForUI() const {
  for (const auto &entry : effectList())
    if (entry.Id == FEffectId)
      return QStringLiteral(": ") + entry.Name;
  return QStringLiteral(": ") + QString::number(FEffectId);
}

QString TSuperFastEffectContainer::GetParametersAsString(const QString &prefix) const {
  QString text = SuperFastParameterItem(prefix, QStringLiteral("EffectId"), QString::number(FEffectId));
  if (FEffect)
    text += u',' + FEffect->GetParametersAsString(prefix);
  else
    for (const auto &[name, value] : FKeptItems)
      text += u',' + SuperFastParameterItem(prefix, name, value);
  return text;
}

void TSuperFastEffectContainer::keepItems(const QString &prefix, const QStringList &items) {
  FKeptItems.clear();
  if (FEffectId == SUPERFAST_EFFECT_OFF)
    return;
  const QString idKey = prefix + QStringLiteral("EffectId");
  qsizetype dropped = 0;
  for (const QString &item : items) {
    const qsizetype eq = item.indexOf(u'=');
    if (eq < 0 || !item.startsWith(prefix) || QStringView(item).left(eq) == idKey)
      continue;
    if (FKeptItems.size() >= size_t(MAX_KEPT_ITEMS)) {
      ++dropped;
      continue;
    }
    FKeptItems.emplace_back(item.mid(prefix.size(), eq - prefix.size()), item.mid(eq + 1));
  }
  if (dropped > 0)
    qCWarning(lcLedEffects) << "effect slot" << prefix << "of id" << FEffectId << "keeps" << MAX_KEPT_ITEMS
                            << "items and drops" << dropped << "more";
}

void TSuperFastEffectContainer::SetParametersAsString(const QString &prefix, const QString &text) {
  const QString key = prefix + QStringLiteral("EffectId");
  const QStringList items = CommaTextToList(text);
  for (const QString &item : items) {
    const qsizetype eq = item.indexOf(u'=');
    if (eq < 0 || item.left(eq) != key)
      continue;
    int32_t id = 0;
    if (!TryStrToInt(item.mid(eq + 1), id)) {
      qCWarning(lcLedEffects) << "effect id" << item.mid(eq + 1).left(64) << "is not a number; the slot keeps effect"
                              << FEffectId;
      return;
    }
    SetEffectId(id);
    if (FEffect)
      FEffect->SetParametersAsString(prefix, text);
    else
      keepItems(prefix, items);
    return;
  }
}

uint8_t TSuperFastEffectContainer::GetIntensityFromPixel(int32_t x, int32_t y) const {
  if (!FEffect)
    return 0;
  const TColor32 c = FEffect->PixelS(x, y);
  return LedMonoValue(RedComponent(c), GreenComponent(c), BlueComponent(c));
}
