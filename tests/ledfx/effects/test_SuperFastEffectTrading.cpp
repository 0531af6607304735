// The effects that draw every frame afresh hand a drawn frame on by trading pixel blocks instead
// of copying it, and get their last frame back before they draw one that reads it. Each case
// runs the effect twice from the same seed through the same cycles (speeds that draw several
// frames a cycle, one, or crossfade; a reset that redraws at once; settings that stop the
// drawing of whole frames and start it again): once as it is, once as a copy that always copies.
// Every output frame must be the same.
#include "ledfx/effects/SuperFastEffectFire.h"
#include "ledfx/effects/SuperFastEffectPlasma.h"
#include "ledfx/effects/SuperFastEffectScript.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "platform/Random.h"
#include "script/classScriptLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The effect with the frame hand-over of any other effect: always copied.
template <class T> class TCopyingEffect final : public T {
public:
  using T::T;

protected:
  bool DrawsWholeFrame() const override { return false; }
};

// Trails on and off in the script's own parameter list; each frame draws a moving disc.
const char *const kTradingScript = R"(
var t: integer;
procedure OnRegister;
begin
  RegisterDefaultTrailOption(true);
  RegisterDefaultTrailEnabled(false);
end;
procedure OnExecute(w, h: integer);
begin
  t := t + 1;
  SetColorRGB((t * 40) mod 256, 255 - (t * 16) mod 256, 90);
  DoCircle(t mod w, (t * 3) mod h, 3, true);
end;
)";

using TTradingMake = std::function<std::unique_ptr<TSuperFastEffect>(bool copying)>;

// What happens before the render of a cycle.
struct TTradingStep {
  int32_t Cycle;
  std::function<void(TSuperFastEffect &)> Apply;
};

struct TTradingCase {
  const char *Name;
  TTradingMake Make;
  std::vector<TTradingStep> Steps;
};

constexpr int32_t TRADING_WIDTH = 24, TRADING_HEIGHT = 12;
constexpr int32_t TRADING_CYCLES = 60;

const auto atSpeed = [](int32_t value) { return [value](TSuperFastEffect &e) { e.SetMasterSpeed(value); }; };
const auto setTo = [](const char *name, const char *value) {
  return [name, value](TSuperFastEffect &e) {
    EXPECT_TRUE(e.SetParameter(QLatin1String(name), QString(QLatin1String(value))));
  };
};
const auto readOwnText = [](TSuperFastEffect &e) {
  // Reading its own text starts the effect afresh (two frames drawn in that cycle).
  e.SetParametersAsString(QStringLiteral("X"), e.GetParametersAsString(QStringLiteral("X")));
};

template <class T> TTradingMake tradingMaker(const char *settings = "") {
  return [settings](bool copying) {
    std::unique_ptr<TSuperFastEffect> e;
    if (copying)
      e = std::make_unique<TCopyingEffect<T>>(TRADING_WIDTH, TRADING_HEIGHT, nullptr);
    else
      e = std::make_unique<T>(TRADING_WIDTH, TRADING_HEIGHT, nullptr);
    e->Initialize();
    if (*settings)
      e->SetParametersAsString(QString(), QString::fromLatin1(settings));
    return e;
  };
}

std::vector<std::vector<TColor32>> runCycles(const TTradingCase &c, bool copying) {
  GlobalRandom().SetSeed(4711);
  std::unique_ptr<TSuperFastEffect> e = c.Make(copying);
  // One frame a cycle, as a slot's speed fader in the middle gives.
  e->SetMasterSpeed(0);
  std::vector<std::vector<TColor32>> frames;
  for (int32_t cycle = 0; cycle < TRADING_CYCLES; ++cycle) {
    for (const TTradingStep &step : c.Steps)
      if (step.Cycle == cycle)
        step.Apply(*e);
    e->Render(false);
    frames.emplace_back(e->Bits(), e->Bits() + size_t(TRADING_WIDTH) * size_t(TRADING_HEIGHT));
  }
  return frames;
}

TEST(SuperFastEffectTrading, TradedFramesShowWhatCopiedFramesShow) {
  TScripts scripts{SCGENScriptOnUses};
  TScript &script = scripts.Add();
  script.ScriptName = QStringLiteral("Discs");
  script.SetSourcecode(QString::fromLatin1(kTradingScript));
  ASSERT_TRUE(script.CanRun);
  const TTradingMake scriptMaker = [&scripts](bool copying) {
    std::unique_ptr<TSuperFastEffect> e;
    if (copying)
      e = std::make_unique<TCopyingEffect<TSuperFastEffectScript>>(TRADING_WIDTH, TRADING_HEIGHT, nullptr, &scripts);
    else
      e = std::make_unique<TSuperFastEffectScript>(TRADING_WIDTH, TRADING_HEIGHT, nullptr, &scripts);
    e->Initialize();
    e->SetParameter(QStringLiteral("Script"), QStringLiteral("Discs"));
    return e;
  };

  const std::vector<TTradingCase> cases = {
      {"plasma, one frame a cycle", tradingMaker<TSuperFastEffectPlasma>(), {}},
      {"plasma animated, speeds and a reset",
       tradingMaker<TSuperFastEffectPlasma>("\"Dinamic=true\",\"Size=7\""),
       {{5, atSpeed(-40)}, {15, atSpeed(40)}, {30, readOwnText}, {40, atSpeed(0)}}},
      // A variant beyond the list draws nothing: the picture stays the last one drawn.
      {"plasma stopping and starting to draw",
       tradingMaker<TSuperFastEffectPlasma>(),
       {{4, setTo("Plasma color", "11")}, {4, readOwnText}, {12, atSpeed(-40)}, {20, setTo("Plasma color", "8")},
        {33, setTo("Plasma color", "12")}, {45, setTo("Plasma color", "2")}}},
      {"fire, speeds and a reset", tradingMaker<TSuperFastEffectFire>("\"Fire count=60\""),
       {{3, atSpeed(-40)}, {10, atSpeed(25)}, {25, readOwnText}, {30, setTo("Direction", "1")}, {40, atSpeed(0)}}},
      {"script without a trail", scriptMaker, {{10, atSpeed(-40)}, {20, atSpeed(40)}, {35, readOwnText}}},
      // With the trail the script fades its last frame: it must be there again.
      {"script with the trail switched on and off",
       scriptMaker,
       {{6, setTo("Show trail", "true")}, {14, atSpeed(-40)}, {22, setTo("Show trail", "false")},
        {30, setTo("Show trail", "true")}, {31, readOwnText}, {40, atSpeed(40)}, {50, setTo("Show trail", "false")}}},
  };
  for (const TTradingCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto traded = runCycles(c, false);
    const auto copied = runCycles(c, true);
    ASSERT_EQ(traded.size(), copied.size());
    for (size_t cycle = 0; cycle < traded.size(); ++cycle)
      ASSERT_EQ(traded[cycle], copied[cycle]) << "cycle " << cycle;
    // The frames moved: a case that showed one picture throughout would prove nothing.
    EXPECT_NE(traded[10], traded[TRADING_CYCLES - 1]);
  }
}

} // namespace
