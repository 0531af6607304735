/*
 * Plays a sequence of scenes as one extra function. Each entry names a scene by page and index,
 * with a duration in output cycles, and the scene is looked up again at each use. Execute loads
 * the current entry into one private playback, merges its output into the caller's buffer at a
 * level made of dimmer and fade, then advances the position. EnsurePlayback has to come first, as
 * Execute draws nothing without a playback. XML and Assign carry settings and list, not the
 * playing position.
 */
#include "extrafunctions/classExtraFunctionExecuteScene.h"

#include "model/classProcessOutput.h"
#include "extrafunctions/classExtraFunction.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "scenes/classPlayback.h"
#include "scenes/classState.h"

#include <algorithm>
#include <cmath>

namespace {

// A new entry plays for 30 s at the output clock in force.
int32_t defaultSceneTime() {
  // The clock is the length of a cycle in milliseconds: 40 gives 750 cycles. Zero or less counts
  // as 40, so the division cannot fail.
  const int32_t clock = CLOCK_TIME.load(std::memory_order_relaxed);
  return 30000 / (clock > 0 ? clock : 40);
}

} // namespace

TExtraFunctionExecuteScene::TExtraFunctionExecuteScene(const TExtraFunctionContext &context) : FContext(context) {}

TExtraFunctionExecuteScene::~TExtraFunctionExecuteScene() = default;

void TExtraFunctionExecuteScene::FreePlayback() { FCurrentPlayback.reset(); }

// A playback that exists already is kept; a new one takes the matrix size last stored by
// MatrixResize.
void TExtraFunctionExecuteScene::EnsurePlayback() {
  if (FCurrentPlayback || !FContext.Scenes)
    return;
  const TPlaybackRefs refs = ExtraFunctionPlaybackRefs(FContext, FMatrixWidth, FMatrixHeight);
  // The show's factory, so that the scene's wizards and own functions play inside the function.
  FCurrentPlayback = std::make_unique<TPlayback>(refs, FContext.Scenes->Factory());
}

void TExtraFunctionExecuteScene::Reset() {
  FCurrentSceneIndex = 0;
  SceneTimeCount = 0;
  FSceneList.Clear();
  FDimmer = 100;
  FSceneFadeTime = 25;
  FLoop = true;
  if (FCurrentPlayback)
    FCurrentPlayback->Clear();
}

void TExtraFunctionExecuteScene::Assign(const TExtraFunctionExecuteScene &from) {
  // Without this test Reset would empty the list before it was copied.
  if (&from == this)
    return;
  Reset();
  FDimmer = from.FDimmer;
  FSceneFadeTime = from.FSceneFadeTime;
  FLoop = from.FLoop;
  FSceneList = from.FSceneList;
}

bool TExtraFunctionExecuteScene::AddToSceneList(int32_t page, int32_t index) {
  if (FSceneList.Count() >= MAX_SCENES)
    return false;
  FSceneList.Add({page, index, defaultSceneTime()});
  return true;
}

// The playing position is left alone: after deleting an earlier entry the same index names the
// next one, and Execute loads its different scene.
void TExtraFunctionExecuteScene::DeleteFromSceneList(int i) {
  if (i >= 0 && i < FSceneList.Count())
    FSceneList.Delete(i);
}

void TExtraFunctionExecuteScene::MoveUpSceneList(int i) {
  if (i > 0 && i < FSceneList.Count())
    FSceneList.Exchange(i, i - 1);
}

void TExtraFunctionExecuteScene::MoveDownSceneList(int i) {
  if (i >= 0 && i + 1 < FSceneList.Count())
    FSceneList.Exchange(i, i + 1);
}

void TExtraFunctionExecuteScene::SetSceneTime(int i, int32_t cycles) {
  if (i >= 0 && i < FSceneList.Count())
    FSceneList.Get(i).time = cycles;
}

int32_t TExtraFunctionExecuteScene::GetSceneTime(int i) const {
  return i >= 0 && i < FSceneList.Count() ? FSceneList.Get(i).time : 0;
}

int64_t TExtraFunctionExecuteScene::GetTotalTime() const {
  int64_t total = 0;
  for (int i = 0; i < FSceneList.Count(); ++i)
    total += FSceneList.Get(i).time;
  return total;
}

TState *TExtraFunctionExecuteScene::locate(const TExecuteSceneListItem &item) const {
  return FContext.Scenes ? FContext.Scenes->Locate(item.pageIndex, item.sceneIndex) : nullptr;
}

uint32_t TExtraFunctionExecuteScene::GetUIColor() const {
  const TState *s = FSceneList.Count() > 0 ? locate(FSceneList.Get(0)) : nullptr;
  return s ? static_cast<uint32_t>(s->FUIColor) : 0;
}

QString TExtraFunctionExecuteScene::GetImage() const {
  const TState *s = FSceneList.Count() > 0 ? locate(FSceneList.Get(0)) : nullptr;
  return s ? s->Image : QString();
}

// Every matching entry changes. Two scenes cannot trade places by two direct calls: after the
// first, the entries of both name the same address.
void TExtraFunctionExecuteScene::ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage,
                                                      int32_t newIndex) {
  for (int i = 0; i < FSceneList.Count(); ++i) {
    TExecuteSceneListItem &item = FSceneList.Get(i);
    if (item.pageIndex == oldPage && item.sceneIndex == oldIndex) {
      item.pageIndex = newPage;
      item.sceneIndex = newIndex;
    }
  }
}

void TExtraFunctionExecuteScene::MatrixResize(uint32_t width, uint32_t height) {
  FMatrixWidth = width;
  FMatrixHeight = height;
  if (FCurrentPlayback)
    FCurrentPlayback->MatrixResize(static_cast<int32_t>(width), static_cast<int32_t>(height));
}

// ---------------------------------------------------------------------------------------------
// Output cycle

int32_t TExtraFunctionExecuteScene::FadeLevel(int32_t count, int32_t time, int32_t fadeTime, bool fadeOut) {
  // Half of fadeTime goes to each end: 25 gives h = 12, so count 0 yields 0, count 3 yields 25 and
  // count 12 yields 100.
  int32_t f = 100;
  const int32_t h = fadeTime >= 1 ? fadeTime / 2 : 0;
  if (h <= 0)
    return f;
  // Truncated toward zero after a floating-point division, as the level curve was always drawn.
  if (count < h)
    f = 100 + static_cast<int32_t>(std::trunc(100.0 * (count - h) / h));
  // The fade-out replaces the fade-in where a short entry makes them overlap: with time 10 and h =
  // 12, count 8 gives 67 and then 17.
  if (fadeOut) {
    // 64 bits keep a strongly negative time from overflowing here, and the bound of -1000 keeps
    // the later conversion to int32_t in range.
    const int64_t d = static_cast<int64_t>(time) - count;
    if (d < h)
      f = 100 + static_cast<int32_t>(std::max(-1000.0, std::trunc(100.0 * static_cast<double>(d - h) / h)));
  }
  // An entry of zero or negative time would dip below nothing.
  return std::clamp(f, 0, 100);
}

void TExtraFunctionExecuteScene::load(const TExecuteSceneListItem &item) {
  FCurrentPlayback->SetState(locate(item));
  FCurrentPlayback->SetDimmer(255);
}

void TExtraFunctionExecuteScene::run(TProcessOutput &buffer, int32_t nesting, bool audio,
                                     const TChannelFadePriority &table, bool blackout, int32_t level) {
  TPlayback &playback = *FCurrentPlayback;
  if (!playback.State())
    return;
  // The raised nesting lets a scene that contains itself reach the limit tested in Execute. The
  // playback is told of a blackout only when the table applies it to the LED panel.
  playback.Execute(nesting + 1, audio, blackout && table.Blackout[CHANNEL_LEDPANEL]);
  buffer.MergeWithDimmer(playback.FPOScene, table, std::clamp(level, 0, 255), false, blackout);
}

// Past the nesting test finished is always false: a sequence that does not loop holds its last
// entry until its run is ended elsewhere.
void TExtraFunctionExecuteScene::Execute(TProcessOutput &buffer, int32_t nesting, bool /*executing*/, bool audio,
                                         bool &finished, const TChannelFadePriority &table, bool blackout) {
  // A scene that plays itself again, directly or through others, stops here.
  if (nesting > MAX_NESTING)
    return;
  finished = false;
  const int n = FSceneList.Count();
  if (n == 0 || !FCurrentPlayback)
    return;
  // Entries removed while the function ran can leave the position beyond the sequence.
  if (FCurrentSceneIndex < 0 || FCurrentSceneIndex >= n) {
    FCurrentSceneIndex = 0;
    SceneTimeCount = 0;
  }
  const TExecuteSceneListItem &item = FSceneList.Get(FCurrentSceneIndex);
  TPlayback &playback = *FCurrentPlayback;
  // Read and cleared in one step, so a request made later in this cycle stays for the next one.
  const bool reload = FReloadNow.exchange(false, std::memory_order_relaxed);
  // A new run, a reload or a missing scene: the entry's scene is loaded afresh.
  if (reload || !playback.State()) {
    load(item);
    // Keeps the index test further down from loading the entry twice in this cycle. SceneTimeCount
    // is untouched, so a reload keeps its timing.
    FLastCurrentSceneIndex = FCurrentSceneIndex;
  }

  // The held scene is compared with the one the entry names now: a scene moved, freed or created
  // meanwhile is followed without touching the pointer the playback held.
  TState *const scene = locate(item);
  if (n == 1) {
    if (playback.State() != scene)
      playback.SetState(scene);
    run(buffer, nesting, audio, table, blackout, FDimmer * 255 / 100);
    return;
  }

  const bool last = FCurrentSceneIndex == n - 1;
  const int32_t f = FadeLevel(SceneTimeCount, item.time, FSceneFadeTime, FLoop || !last);
  // The index test reloads a scene that two neighbouring entries share. A state still null was
  // already tried above.
  if (FLastCurrentSceneIndex != FCurrentSceneIndex || (playback.State() && playback.State() != scene)) {
    FLastCurrentSceneIndex = FCurrentSceneIndex;
    load(item);
  }
  // Fade 50 with dimmer 80 gives 40 percent, which becomes level 102.
  run(buffer, nesting, audio, table, blackout, ((f * FDimmer) / 100) * 255 / 100);

  if (FLoop || !last) {
    // An entry of zero or negative time plays for one cycle.
    if (++SceneTimeCount >= item.time) {
      // With time 3 the counts 0, 1 and 2 are drawn before the position moves on.
      SceneTimeCount = 0;
      FCurrentSceneIndex = (FCurrentSceneIndex + 1) % n;
    }
  } else if (SceneTimeCount < item.time) {
    // Stops at the entry's time, so holding the last entry cannot overflow the count.
    ++SceneTimeCount;
  }
}

// ---------------------------------------------------------------------------------------------
// XML

QString TExtraFunctionExecuteScene::Check(TXMLNode function) {
  // Counts every element, even one that Define would skip for a missing attribute. An empty result
  // means the node is accepted.
  const TXMLNode list = FindNode(FindNode(function, "extraFunctionExecuteScene"), "sceneList");
  int n = 0;
  for (TXMLNode item = list.first_child(); item; item = item.next_sibling())
    if (item.type() == pugi::node_element && ++n > MAX_SCENES)
      return QStringLiteral("\"extraFunctionExecuteScene\" holds more than %1 scenes").arg(MAX_SCENES);
  return {};
}

void TExtraFunctionExecuteScene::Define(TXMLNode function) {
  // Starting from the defaults lets a missing attribute keep its default, and a missing node
  // leaves an empty sequence.
  Reset();
  const TXMLNode part = FindNode(function, "extraFunctionExecuteScene");
  if (!part)
    return;
  if (part.attribute("dimmer"))
    FDimmer = getAttributeInteger(part, "dimmer", FDimmer);
  if (part.attribute("fadeTime"))
    FSceneFadeTime = getAttributeInteger(part, "fadeTime", FSceneFadeTime);
  if (part.attribute("loop"))
    FLoop = getAttributeBoolean(part, "loop", FLoop);
  const int32_t time = defaultSceneTime();
  for (TXMLNode item = FindNode(part, "sceneList").first_child(); item; item = item.next_sibling()) {
    if (item.type() != pugi::node_element)
      continue;
    // An entry that names no scene cannot play; one without a time plays the time a new one gets.
    if (!item.attribute("pageIndex") || !item.attribute("sceneIndex"))
      continue;
    if (FSceneList.Count() >= MAX_SCENES)
      break;
    FSceneList.Add({getAttributeInteger(item, "pageIndex", 0), getAttributeInteger(item, "sceneIndex", 0),
                    getAttributeInteger(item, "time", time)});
  }
}

// Times are written in cycles, as held: 750 lasts 30 s at a clock of 40 but 15 s at 20.
void TExtraFunctionExecuteScene::getXML(TXMLNode function) const {
  TXMLNode part = AddChild(function, "extraFunctionExecuteScene");
  addAttributeInteger(part, "dimmer", FDimmer);
  addAttributeInteger(part, "fadeTime", FSceneFadeTime);
  addAttributeBoolLower(part, "loop", FLoop);
  TXMLNode list = AddChild(part, "sceneList");
  for (int i = 0; i < FSceneList.Count(); ++i) {
    const TExecuteSceneListItem &item = FSceneList.Get(i);
    TXMLNode node = AddChild(list, "sceneListItem");
    addAttributeInteger(node, "pageIndex", item.pageIndex);
    addAttributeInteger(node, "sceneIndex", item.sceneIndex);
    addAttributeInteger(node, "time", item.time);
  }
}
