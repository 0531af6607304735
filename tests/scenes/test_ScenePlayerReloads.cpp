// Players reloading the scenes a preset save changed: listed inside one engine pause, their new
// objects prepared while the output runs, exchanged inside another. A player that changed in
// between keeps what it plays and its prepared objects are dropped.
#include <gtest/gtest.h>

#include <functional>

#include "extrafunctions/ScenePlayerReloads.h"
#include "scenes/SceneTestUtil.h"
#include "scenes/classPlayback.h"

namespace {
struct TReloadFixture {
  TSceneShow show;
  TFakePartsFactory factory;
  TStates states{factory};
  TState *a = AddScene(states, 0, 0, {{"Dim_1", 1, 10}});
  TState *b = AddScene(states, 0, 1, {{"Dim_1", 1, 20}});
  std::unique_ptr<TPlayback> NewPlayback(TState *scene) {
    TPlaybackRefs refs;
    refs.Devices = &show.devices;
    refs.Scenes = &states;
    auto p = std::make_unique<TPlayback>(refs, factory);
    p->SetState(scene);
    p->SetDimmer(255);
    return p;
  }
};
}  // namespace

// Scene A changed. What happens to a player of A between the listing and the exchange decides
// whether it takes the prepared objects.
TEST(ScenePlayerReloads, APlayerThatChangedBeforeTheExchangeIsLeftAlone) {
  struct Case {
    const char *name;
    std::function<void(TReloadFixture &, TPlayback &)> between;
    bool swapped;
    bool playsA;
  };
  const Case cases[] = {
      {"nothing", [](TReloadFixture &, TPlayback &) {}, true, true},
      {"switched to B", [](TReloadFixture &f, TPlayback &p) { p.SetState(f.b); }, false, false},
      {"released", [](TReloadFixture &, TPlayback &p) { p.Clear(); }, false, false},
      {"pressed again (A loaded anew)", [](TReloadFixture &f, TPlayback &p) { p.SetState(f.a); }, false, true},
      {"switched to B and back to A", [](TReloadFixture &f, TPlayback &p) {
         p.SetState(f.b);
         p.SetState(f.a);
       }, false, true},
      {"level down and up (a fast reload)", [](TReloadFixture &, TPlayback &p) {
         p.SetDimmer(0);
         p.SetDimmer(255);
       }, false, true},
      {"the canvas resized", [](TReloadFixture &, TPlayback &p) { p.MatrixResize(64, 64); }, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TReloadFixture f;
    auto player = f.NewPlayback(f.a);
    TScenePlayerReloads reloads({f.a});
    reloads.Collect(*player);
    ASSERT_EQ(reloads.Count(), 1);
    reloads.Prepare();
    c.between(f, *player);
    f.factory.log.calls.clear();
    EXPECT_EQ(reloads.Swap(), c.swapped ? 1 : 0);
    EXPECT_EQ(f.factory.log.calls, c.swapped ? QStringList({"swap"}) : QStringList());
    EXPECT_EQ(player->State() == f.a, c.playsA);
  }
}

// Only players of a changed scene are reloaded, each once however often it is listed (a pool
// playback is both in use and the solo one), and none is touched before the exchange.
TEST(ScenePlayerReloads, OnlyPlayersOfTheChangedScenesReloadOnce) {
  TReloadFixture f;
  auto onA = f.NewPlayback(f.a);
  auto onB = f.NewPlayback(f.b);
  auto idle = f.NewPlayback(nullptr);
  TScenePlayerReloads reloads({f.a, f.a});
  for (TPlayback *p : {onA.get(), onB.get(), idle.get(), onA.get()})
    reloads.Collect(*p);
  f.factory.log.calls.clear();
  reloads.Prepare();
  EXPECT_EQ(f.factory.log.calls, QStringList({"prepare", "prepare"}));
  f.factory.log.calls.clear();
  EXPECT_EQ(reloads.Swap(), 1);
  EXPECT_EQ(f.factory.log.calls, QStringList({"swap"}));
  EXPECT_EQ(onB->State(), f.b);

  TScenePlayerReloads none({});
  none.Collect(*onA);
  EXPECT_TRUE(none.Empty());
  EXPECT_EQ(none.Swap(), 0);
}
