/*
 * Hands LED panel requests from the output cycle over to the user-interface thread. Request fills
 * a ring slot and then advances FHead; Drain, run by the wake-up event, empties the slot and then
 * advances FTail, so each counter has a single writer. Both the requests and PresetNames ask
 * FPanel for the panel at the moment they need it.
 */
#include "extrafunctions/ExtraFunctionLedPanel.h"

#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/SuperLEDPanelModel.h"
#include "ledfx/panel/frameSuperLED.h"
#include "ui/sListBox.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
const QEvent::Type WakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
}

TExtraFunctionLedPanel::TExtraFunctionLedPanel(std::function<TfrmSuperLED *()> panel, QObject *parent)
    : QObject(parent), FPanel(std::move(panel)) {}

TExtraFunctionLedPanel::~TExtraFunctionLedPanel() = default;

void TExtraFunctionLedPanel::Request(TRequest request, std::shared_ptr<const QString> name) {
  const uint32_t head = FHead.load(std::memory_order_relaxed);
  // The counters keep rising and are reduced to a slot only when indexing. With head 70 and tail
  // 6, 64 requests wait and the ring is full; the unsigned difference also holds when head has
  // wrapped past zero.
  if (head - FTail.load(std::memory_order_acquire) >= RING_SIZE) {
    FDropped.fetch_add(1);
    return;
  }
  TSlot &slot = FRing[head % RING_SIZE];
  slot.Request = request;
  slot.Name = std::move(name);
  FHead.store(head + 1, std::memory_order_release);
  if (!FWakePosted.exchange(true))
    QCoreApplication::postEvent(this, new QEvent(WakeEvent));
}

void TExtraFunctionLedPanel::customEvent(QEvent *event) {
  if (event->type() == WakeEvent)
    Drain();
}

void TExtraFunctionLedPanel::Drain() {
  // Cleared before the ring is read. Cleared after the loop, a request stored behind the last look
  // at FHead would find the flag still true and wait with no event on its way.
  FWakePosted.store(false);
  for (;;) {
    const uint32_t tail = FTail.load(std::memory_order_relaxed);
    if (tail == FHead.load(std::memory_order_acquire))
      break;
    TSlot &slot = FRing[tail % RING_SIZE];
    const TRequest request = slot.Request;
    // The name leaves the slot here, so the output cycle never frees it when it reuses the slot.
    const std::shared_ptr<const QString> name = std::move(slot.Name);
    // From here the output cycle may refill the slot, so a slow preset load below does not hold
    // it.
    FTail.store(tail + 1, std::memory_order_release);
    perform(request, name ? *name : QString());
  }
}

void TExtraFunctionLedPanel::perform(TRequest request, const QString &name) {
  TfrmSuperLED *panel = FPanel ? FPanel() : nullptr;
  // Without a panel the request is used up, not kept for later.
  if (!panel)
    return;
  switch (request) {
  case lprNextLeft:
  case lprNextRight: {
    // The panel's one next-preset counter: it wraps past the end, the preset at it is selected
    // and loaded into the deck, and it moves on.
    TSuperLEDPanelModel &model = panel->Model();
    int32_t index = model.NextPresetIndex();
    const int count = panel->lstLEDList->count();
    // With 3 presets, a counter of 3 becomes 0: row 0 is loaded and 1 is stored.
    if (index >= count || index < 0)
      index = 0;
    if (count > 0) {
      panel->lstLEDList->setCurrentRow(index);
      panel->Load(request == lprNextLeft, false);
    }
    model.SetNextPresetIndex(index + 1);
    break;
  }
  case lprByName:
    panel->LoadPresetByName(name);
    break;
  }
}

QStringList TExtraFunctionLedPanel::PresetNames() const {
  if (TfrmSuperLED *panel = FPanel ? FPanel() : nullptr)
    return panel->SuperFastEffectController().LEDPresetsNames();
  return {};
}
