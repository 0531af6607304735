#include "scenes/SceneListsShowSection.h"

#include "scenes/classSceneListController.h"
#include "scenes/classSceneLists.h"

void TSceneListsShowSection::ReadSection(TXMLNode node) { FLists.Define(node); }

void TSceneListsShowSection::WriteSection(TXMLNode root) { FLists.getXML(AddChild(root, "scenesLists")); }

void TSceneListsShowSection::NewShow() { FLists.Clear(); }

void TSceneListSource::Render(TSourceContext &ctx) {
  if (ctx.master)
    FPlayer.Execute(*ctx.master, ctx.audio, ctx.blackout);
}

void TPendingSceneLedChange::Set(int32_t page, int32_t index, int32_t fadeIn) {
  // Only a slot with page and index of 0 or more is a change.
  if (page < 0 || index < 0)
    return;
  FFadeIn.store(fadeIn, std::memory_order_relaxed);
  FPageIndex.store((uint64_t(uint32_t(page)) << 32) | uint32_t(index), std::memory_order_release);
}

bool TPendingSceneLedChange::Take(int32_t &page, int32_t &index, int32_t &fadeIn) {
  const uint64_t v = FPageIndex.exchange(NONE, std::memory_order_acquire);
  if (v == NONE)
    return false;
  page = static_cast<int32_t>(v >> 32);
  index = static_cast<int32_t>(v & 0xFFFFFFFFu);
  fadeIn = FFadeIn.load(std::memory_order_relaxed);
  return true;
}

bool TPendingSceneLedChange::Pending() const { return FPageIndex.load(std::memory_order_relaxed) != NONE; }
