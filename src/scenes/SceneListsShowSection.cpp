/*
 * Connects the scene lists to the show file and the output cycle, and carries one pending LED
 * change between threads. Set and Take swap the whole atomic word, so each learns what it replaced
 * and keeps the outstanding count in step.
 */
#include "scenes/SceneListsShowSection.h"

#include "ledfx/engine/LedEffectBatch.h"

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
  // Page in the top 16 bits, index in the next 16, the fade-in in the low 32: a page and index
  // below 32768 never make the word of "nothing pending".
  if (page < 0 || index < 0 || page > 0x7FFF || index > 0x7FFF)
    return;
  // Page 2, index 5 and fade-in 10 make 0x000200050000000A. The fade-in is made unsigned first, as
  // a negative one would otherwise sign-extend over page and index.
  const uint64_t word = (uint64_t(uint32_t(page)) << 48) | (uint64_t(uint32_t(index)) << 32) | uint32_t(fadeIn);
  // Replacing a change not yet taken adds nothing, because that one is already counted.
  if (FChange.exchange(word, std::memory_order_acq_rel) == NONE)
    TLedEffectBatch::Count(1);
}

TPendingSceneLedChange::~TPendingSceneLedChange() {
  if (FChange.load(std::memory_order_acquire) != NONE)
    TLedEffectBatch::Count(-1);
}

bool TPendingSceneLedChange::Take(int32_t &page, int32_t &index, int32_t &fadeIn) {
  const uint64_t v = FChange.exchange(NONE, std::memory_order_acq_rel);
  if (v == NONE)
    return false;
  TLedEffectBatch::Count(-1);
  page = static_cast<int32_t>(v >> 48);
  index = static_cast<int32_t>((v >> 32) & 0xFFFFu);
  fadeIn = static_cast<int32_t>(uint32_t(v & 0xFFFFFFFFu));
  return true;
}

bool TPendingSceneLedChange::Pending() const { return FChange.load(std::memory_order_relaxed) != NONE; }
