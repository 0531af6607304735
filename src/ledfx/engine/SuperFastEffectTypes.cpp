/*
 * Keeps the two installed views in atomic pointers and lets effects read through them, with
 * fallbacks while none is set. Nothing here owns a view, so it must outlive its installation.
 */
#include "ledfx/engine/SuperFastEffectTypes.h"

namespace {
std::atomic<ISuperFastAudioView *> gAudioView{nullptr};
std::atomic<ISuperFastLiveColors *> gLiveColors{nullptr};
constexpr int32_t LIVE_COLOR_OFF_INDEX = 23;
} // namespace

ISuperFastAudioView *SuperFastAudioView() { return gAudioView.load(std::memory_order_acquire); }
// Pairs with the acquire load: a reader that gets the pointer also sees the view's earlier writes.
void SetSuperFastAudioView(ISuperFastAudioView *view) { gAudioView.store(view, std::memory_order_release); }
ISuperFastLiveColors *SuperFastLiveColors() { return gLiveColors.load(std::memory_order_acquire); }
void SetSuperFastLiveColors(ISuperFastLiveColors *view) { gLiveColors.store(view, std::memory_order_release); }

TSuperFastAudio ReadSuperFastAudio() {
  // Loaded once, so the null test and the call use the same pointer.
  const ISuperFastAudioView *view = SuperFastAudioView();
  return view ? view->Read() : TSuperFastAudio{};
}

int32_t ReadSuperFastLiveColorIndex(int32_t n) {
  const ISuperFastLiveColors *view = SuperFastLiveColors();
  return view ? view->LiveColorIndex(n) : LIVE_COLOR_OFF_INDEX;
}
